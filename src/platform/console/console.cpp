/*
 * Writes console text to standard output and builds messages in text_line's fixed buffer: text
 * copies literal bytes and stops at capacity, while each number method formats straight into the
 * buffer only when number_text_max bytes remain, else drops that number whole, and moves used_ to
 * the end pointer the formatter returns.
 */
#include "platform/console/console.h"

#include <cstdio>

#include "platform/text/number_text.h"

namespace platform {

void say(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// ferror also reports a write that failed before this flush, which fflush's own result would miss.
bool console_written() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

text_line& text_line::text(std::string_view s) {
  for (char c : s) {
    if (used_ == capacity) break;
    buf_[used_++] = c;
  }
  return *this;
}

char* text_line::room() { return capacity - used_ >= number_text_max ? buf_ + used_ : nullptr; }

text_line& text_line::exp(double v, int width, int precision) {
  if (char* p = room()) used_ = static_cast<std::size_t>(put_exp(p, v, width, precision) - buf_);
  return *this;
}

text_line& text_line::fixed(double v, int width, int precision) {
  if (char* p = room()) used_ = static_cast<std::size_t>(put_fixed(p, v, width, precision) - buf_);
  return *this;
}

text_line& text_line::general(double v, int width, int precision) {
  if (char* p = room()) used_ = static_cast<std::size_t>(put_general(p, v, width, precision) - buf_);
  return *this;
}

text_line& text_line::integer(long long v) {
  if (char* p = room()) used_ = static_cast<std::size_t>(put_int(p, v) - buf_);
  return *this;
}

}  // namespace platform
