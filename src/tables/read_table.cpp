#include "platform/decimal_scan.h"
#include "platform/decimal_scan_text.h"
#include "platform/file_reader.h"
#include "tables/tables.h"

namespace {
// One reader for the whole run: its buffer is large, and the files are read
// one after the other.
platform::file_reader reader;

// Enough look-ahead for the numbers of a pair as files write them; a longer
// token is read through the byte-by-byte scan.
constexpr std::size_t look_ahead = 128;

// "%lf": skips white space and reads one number, in place in the reader's
// buffer when the scan there can decide the token, else byte by byte.
bool read_number(platform::file_reader& in, double& v) {
  const std::string_view w = in.window(look_ahead);
  const char* const begin = w.data();
  const char* const end = begin + w.size();
  const char* p = begin;
  while (p < end && platform::is_space(static_cast<unsigned char>(*p))) ++p;
  const std::ptrdiff_t n = platform::scan_decimal_text(p, end, v);
  if (n != platform::scan_undecided) {
    in.advance(static_cast<std::size_t>(p - begin + n));
    return n > 0;
  }
  in.advance(static_cast<std::size_t>(p - begin));
  platform::skip_space(in);
  return platform::scan_decimal(in, v);
}

}  // namespace

void read_table(std::FILE* f, func_table& t) {
  platform::file_reader& in = reader;
  in.reset(f);
  std::int32_t n = 0;
  while (n < max_points) {
    if (!read_number(in, t.freq[n])) break;
    read_number(in, t.amp[n]);  // a missing amplitude keeps its 0
    ++n;
  }
  t.last = n - 1;
}

int read_table_error() { return reader.error(); }
