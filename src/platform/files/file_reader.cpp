#include "platform/files/file_reader.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
constexpr std::size_t read_block = 4096;
}

bool file_reader::fill(std::size_t need) {
  if (pos_ > end_) pos_ = end_;
  if (need > buffer_size) return false;
  while (end_ - pos_ < need) {
    if (at_end_) return false;
    // Whole blocks of 4 KiB: a stream reads those straight into our buffer
    // with one system call, where an odd rest would take a second call and
    // a copy through its own buffer, and leave bytes there for the next
    // read to copy. The unread bytes move to the front when no whole block
    // fits after them.
    if (end_ + need > buffer_size || buffer_size - end_ < read_block) {
      std::memmove(buf_, buf_ + pos_, end_ - pos_);
      dropped_ += pos_;
      end_ -= pos_;
      pos_ = 0;
    }
    const std::size_t room = buffer_size - end_;
    const std::size_t want = room >= read_block ? room - room % read_block : room;
    errno = 0;
    std::size_t got = std::fread(buf_ + end_, 1, want, file_);
    if (got < want && error_ == 0 && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    end_ += got;
  }
  return true;
}

}  // namespace platform
