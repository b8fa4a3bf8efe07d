#include "platform/files/file_reader.h"
#include "platform/scan/decimal_scan.h"
#include "platform/scan/decimal_scan_text.h"
#include "tables/tables.h"

namespace {
// One reader for the whole run: its buffer is large, and the files are read
// one after the other.
platform::file_reader reader;

// Enough look-ahead for the numbers of a pair as files write them; a longer
// token is read through the byte-by-byte scan.
constexpr std::ptrdiff_t look_ahead = 128;

// One white-space byte at p, and then the first byte of an item (two bytes
// must be there).
VANTOR_ALWAYS_INLINE bool one_space(const char* p) {
  return static_cast<unsigned char>(p[1]) > ' ' && platform::is_space(static_cast<unsigned char>(p[0]));
}

// The in-place part of "%lf" on [p, end): skips white space and scans one
// number. The scan's result (see scan_decimal_text), p moved past the white
// space, and past the number when one was read.
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_in_place(const char*& p, const char* end, double& v) {
  // Numbers are mostly one blank or line feed apart: that byte is passed
  // at once. Else byte by byte; every white-space byte is at most a blank,
  // so one comparison passes the first byte of a number.
  if (end - p >= 2 && one_space(p)) {
    ++p;
  } else {
    while (p < end && static_cast<unsigned char>(*p) <= ' ' && platform::is_space(static_cast<unsigned char>(*p))) ++p;
  }
  const std::ptrdiff_t n = platform::scan_decimal_text(p, end, v);
  if (n > 0) p += n;
  return n;
}

// "%lf" at the reader's position: in place in the reader's buffer when the
// scan there can decide the token, else byte by byte.
bool read_number(platform::file_reader& in, double& v) {
  const std::string_view w = in.window(static_cast<std::size_t>(look_ahead));
  const char* p = w.data();
  const std::ptrdiff_t n = scan_in_place(p, w.data() + w.size(), v);
  in.advance(static_cast<std::size_t>(p - w.data()));
  if (n != platform::scan_undecided) return n > 0;
  platform::skip_space(in);
  return platform::scan_decimal(in, v);
}

// The most bytes one pair takes on the quick path: a white-space byte and a
// token the quick scan reads for each number.
constexpr std::ptrdiff_t pair_reach = 2 * (1 + platform::common_token_reach);
static_assert(look_ahead >= pair_reach);

// Where the quick pairs stopped.
enum class quick_stop { block_done, at_frequency, at_amplitude };

// Pairs in their common form, one white-space byte before each number and
// both decided by the quick scan, up to pair number `last` (excluded), with
// nothing else checked on the way: the caller gives no more pairs than keep
// a full look-ahead before their frequency. A token that the quick scan
// decides starts with no white space, so one white-space byte and the scan
// after it are the whole test. p and n are moved past the pairs read.
VANTOR_ALWAYS_INLINE quick_stop quick_pairs(const char*& p, std::int32_t& n, std::int32_t last, func_table& t) {
  using platform::is_space;
  using platform::scan_common_token;
  while (n < last) {
    if (!is_space(static_cast<unsigned char>(p[0]))) return quick_stop::at_frequency;
    const std::ptrdiff_t freq = scan_common_token(p + 1, t.freq[n]);
    if (freq <= 0) return quick_stop::at_frequency;
    const char* const amplitude = p + 1 + freq;
    if (!is_space(static_cast<unsigned char>(amplitude[0]))) {
      p = amplitude;
      return quick_stop::at_amplitude;
    }
    const std::ptrdiff_t amp = scan_common_token(amplitude + 1, t.amp[n]);
    if (amp <= 0) {
      p = amplitude;
      return quick_stop::at_amplitude;
    }
    p = amplitude + 1 + amp;
    ++n;
  }
  return quick_stop::block_done;
}

}  // namespace

// Pairs are scanned straight from the buffer while a full look-ahead is left
// in it before the frequency: the frequency then sees the bytes read_number
// would (its window is all the buffered bytes), and an amplitude running into
// the buffer's end is left undecided and read by read_number, so the values
// and where the reading stops are the same, without a call and the reader's
// bookkeeping per number. Near the buffer's end, read_number refills it.
void read_table(std::FILE* f, func_table& t) {
  platform::file_reader& in = reader;
  in.reset(f);
  std::int32_t n = 0;
  while (n < max_points) {
    const std::string_view w = in.window(static_cast<std::size_t>(look_ahead));
    const char* const begin = w.data();
    const char* const end = begin + w.size();
    const char* p = begin;
    bool stop = false;
    while (n < max_points && end - p >= look_ahead) {
      // As many quick pairs as surely keep the look-ahead before their
      // frequency, with one bound test per pair.
      const std::ptrdiff_t sure = (end - p - look_ahead) / pair_reach + 1;
      const std::int32_t last = max_points - n < sure ? max_points : n + static_cast<std::int32_t>(sure);
      const quick_stop at = quick_pairs(p, n, last, t);
      if (at == quick_stop::block_done) continue;
      if (at == quick_stop::at_frequency) {
        const char* const pair = p;
        const std::ptrdiff_t freq = scan_in_place(p, end, t.freq[n]);
        if (freq == 0) {
          stop = true;  // no frequency: the table ends here
          break;
        }
        if (freq < 0) {
          p = pair;  // read_number takes the pair over
          break;
        }
      }
      const char* const amplitude = p;
      if (scan_in_place(p, end, t.amp[n]) < 0) {
        // A token the in-place scan leaves (one running into the buffer's
        // end, or a long one): read_number takes it over, with the same value.
        in.advance(static_cast<std::size_t>(amplitude - begin));
        read_number(in, t.amp[n]);
        ++n;
        p = nullptr;
        break;
      }
      ++n;  // a missing amplitude keeps its 0
    }
    if (p == nullptr) continue;
    in.advance(static_cast<std::size_t>(p - begin));
    if (stop || n >= max_points) break;
    // Fewer than look_ahead bytes left in the buffer, or a token for the slow
    // path: one pair through read_number, whose scan over the reader refills
    // the buffer.
    if (!read_number(in, t.freq[n])) break;
    read_number(in, t.amp[n]);
    ++n;
  }
  t.last = n - 1;
}

int read_table_error() { return reader.error(); }

std::size_t read_table_consumed() { return reader.consumed(); }
