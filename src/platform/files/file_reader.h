// A byte reader over an open input file, through one fixed buffer: the file
// is read in large blocks and never further than the scanner asks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace platform {

class file_reader {
 public:
  static constexpr std::size_t buffer_size = 1 << 16;

  file_reader() = default;
  // Starts reading f from its current position.
  void reset(std::FILE* f) {
    file_ = f;
    pos_ = end_ = 0;
    dropped_ = 0;
    at_end_ = false;
    error_ = 0;
  }

  int peek(std::size_t ahead = 0) {
    if (pos_ + ahead >= end_ && !fill(ahead + 1)) return -1;
    return static_cast<unsigned char>(buf_[pos_ + ahead]);
  }
  void advance(std::size_t n = 1) { pos_ += n; }

  // The unread bytes in the buffer, at least `want` (<= buffer_size) of them
  // unless the file ends first; for scanning in place, then advance().
  std::string_view window(std::size_t want) {
    if (end_ - pos_ < want) fill(want);
    return {buf_ + pos_, end_ - pos_};
  }

  // The system's error number of the first read that failed since reset
  // (0 when none did): errno taken right at the failed read.
  int error() const { return error_; }

  // The bytes consumed since reset: the offset, from where the reading
  // started, of the first byte not yet consumed.
  std::size_t consumed() const { return dropped_ + (pos_ < end_ ? pos_ : end_); }

 private:
  // Makes at least `need` bytes available past pos_, unless the file ends
  // first; a read error counts as the end of the file.
  bool fill(std::size_t need);

  std::FILE* file_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t dropped_ = 0;  // consumed bytes moved out of the buffer
  bool at_end_ = false;
  int error_ = 0;
  char buf_[buffer_size];
};

}  // namespace platform
