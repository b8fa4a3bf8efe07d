// Console text: everything the program says goes to standard output.
// text_line assembles one message from literal text and number text in a
// fixed buffer, so a message is formatted without any allocation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

void say(std::string_view text);

// From this call on, what the calling thread says is appended to `kept`
// instead of shown, until it calls again with nullptr. Another thread's text
// is not affected: a task on a second thread holds its text back, and the
// caller shows it later, in the order of the run.
void hold_console_text(std::string* kept);

// Flushes standard output; false when any of the console text could not be
// written (a full disk, a closed pipe, /dev/full), which the run's exit
// status then shows.
bool console_written();

class text_line {
 public:
  static constexpr std::size_t capacity = 2048;

  text_line& text(std::string_view s);
  text_line& exp(double v, int width, int precision);      // "%W.Pe"
  text_line& fixed(double v, int width, int precision);    // "%W.Pf"
  text_line& general(double v, int width, int precision);  // "%W.Pg"
  text_line& integer(long long v);                         // "%ld"

  std::string_view view() const { return {buf_, used_}; }
  void say() const { platform::say(view()); }

 private:
  char* room();  // nullptr when a number no longer fits
  char buf_[capacity];
  std::size_t used_ = 0;
};

}  // namespace platform
