#include "platform/files/text_writer.h"

#include <cerrno>
#include <cstring>

#include "platform/files/file_identity.h"
#include "platform/files/file_name.h"

namespace platform {

bool text_writer::open(const char* name) {
  used_ = 0;
  spill_ = std::vector<char>();
  error_ = 0;
  failed_ = false;
  // A folder cannot be created over; Windows would call it a denied access.
  if (is_directory(name)) {
    error_ = EISDIR;
    failed_ = true;
    return false;
  }
  errno = 0;
  file_ = open_named_file(name, "w");
  if (file_ == nullptr) {
    error_ = errno != 0 ? errno : EINVAL;
    failed_ = true;
    return false;
  }
  // Our own buffer does the buffering; the stream writes straight through.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void text_writer::write_through(std::string_view text) {
  if (file_ == nullptr || text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && !failed_) {
    failed_ = true;
    error_ = errno != 0 ? errno : EIO;
  }
}

// A request that fits behind the buffer's contents gets that room; else the
// contents are written first, and the request gets the whole buffer or, when
// it is larger still, room of its own. Then used_ stands at buffer_size, so
// that the next reserve, write or close passes through write_block or
// flush_buffer, which write the committed part of that room first. Either way
// used_ stays at most buffer_size + max_reserve in the buffer, which
// write_block's move relies on.
char* text_writer::reserve_large(std::size_t n) {
  constexpr std::size_t whole = buffer_size + max_reserve;
  if (n <= whole - used_) return buf_ + used_;
  flush_buffer();
  if (n <= whole) return buf_;
  spill_.resize(n);
  used_ = buffer_size;
  return spill_.data();
}

// Writes and drops the room of a large request, if one is in use.
bool text_writer::write_spill() {
  if (spill_.empty()) return false;
  write_through(std::string_view(spill_.data(), used_ - buffer_size));
  spill_ = std::vector<char>();
  used_ = 0;
  return true;
}

void text_writer::write_block() {
  if (write_spill()) return;
  write_through(std::string_view(buf_, buffer_size));
  used_ -= buffer_size;
  std::memcpy(buf_, buf_ + buffer_size, used_);  // used_ <= max_reserve <= buffer_size: no overlap
}

void text_writer::flush_buffer() {
  if (write_spill()) return;
  write_through(std::string_view(buf_, used_));
  used_ = 0;
}

bool text_writer::close() {
  if (file_ == nullptr) return false;
  flush_buffer();
  errno = 0;
  if (std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    error_ = errno != 0 ? errno : EIO;
  }
  file_ = nullptr;
  return !failed_;
}

}  // namespace platform
