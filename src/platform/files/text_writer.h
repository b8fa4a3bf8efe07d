// An output text file written through one fixed buffer, with every error
// remembered: a failed open, a failed write and a failed close are all seen
// by the caller, and nothing is written to a file that did not open.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

namespace platform {

class text_writer {
 public:
  // The file is written in whole blocks of buffer_size bytes, which fall on
  // block boundaries of the file, and the rest at the close: the system then
  // takes each block into its file cache at once, not page by page. Lines
  // run on past a block's end into room of max_reserve bytes behind it.
  static constexpr std::size_t buffer_size = 1 << 16;
  static constexpr std::size_t max_reserve = buffer_size / 4;

  // Creates or empties the file (mode "w", text). False when it cannot be
  // created; error() then tells why.
  bool open(const char* name);
  bool is_open() const { return file_ != nullptr; }

  void write(std::string_view text) {
    if (text.size() > max_reserve) {
      flush_buffer();
      write_through(text);
      return;
    }
    char* at = reserve(text.size());
    for (char c : text) *at++ = c;
    commit(text.size());
  }
  // Room for n more bytes, to format into directly; then commit(n_used),
  // n_used at most n, before the next call. Up to max_reserve bytes are
  // always free behind the buffer's contents; a larger request is served out
  // of line (see reserve_large). Callers ask for a constant, so the test
  // folds away.
  char* reserve(std::size_t n) {
    if (used_ >= buffer_size) write_block();
    if (n > max_reserve) return reserve_large(n);
    return buf_ + used_;  // used_ < buffer_size: max_reserve bytes or more are free
  }
  void commit(std::size_t n) { used_ += n; }

  // Flushes and closes. False when any write or the close failed.
  bool close();

  // The system's error number of the first failure (0 when none).
  int error() const { return error_; }

 private:
  void flush_buffer();
  char* reserve_large(std::size_t n);
  void write_block();  // the first buffer_size bytes, the rest moved to the front
  void write_through(std::string_view text);
  bool write_spill();

  std::FILE* file_ = nullptr;
  std::size_t used_ = 0;
  int error_ = 0;
  bool failed_ = false;
  // Room for one request larger than the whole buffer; while it is in use,
  // used_ counts from buffer_size (see reserve_large).
  std::vector<char> spill_;
  char buf_[buffer_size + max_reserve];
};

}  // namespace platform
