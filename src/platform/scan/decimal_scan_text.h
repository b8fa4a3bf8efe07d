// The quick path of the decimal scanner: one number read in place from
// bytes in memory, a word of eight bytes at a time. It decides the tokens
// files are made of and leaves every other one, undecided, to scan_decimal
// (decimal_scan.h), which reads the whole grammar and rounds exactly.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/scan/decimal_scan.h"
#include "platform/scan/detail/scan_text_steps.h"

namespace platform {

// The one "not decided" outcome of the quick path. A caller that gets it
// has consumed nothing and has nothing in out (the quick path never writes
// it then); it reads the same token from the same place with scan_decimal,
// which gives the value and where the token ends.
inline constexpr std::ptrdiff_t scan_undecided = -1;

// The tokens the quick path decides: at most 7 digits before the point
// (they and the byte that ends them are one word), at most three whole words
// of digits after it and up to 7 more, at most 19 significant digits in all
// (the zeros that only place the point of a number below 1 are not counted
// when there are fewer than eight), at most 7 exponent digits (one word with
// the byte that ends them), and a value that the scaling rounds with
// certainty: a normal double or a zero.
inline constexpr std::ptrdiff_t quick_integer_digits = 7;
inline constexpr std::ptrdiff_t quick_fraction_words = 3;
inline constexpr std::ptrdiff_t quick_exponent_digits = 7;

// The bytes the quick path may read from where it starts: a sign, the
// integer digits, the point, the whole words of fraction digits, the last
// ones (the word that holds them ends at the exponent letter at most), the
// letter and its sign, and the word of exponent digits. A caller that has
// them all in its buffer need not check where the buffer ends.
inline constexpr std::ptrdiff_t common_token_reach = 1 + quick_integer_digits + 1 + 8 * quick_fraction_words +
                                                     7 + 1 + 1 + quick_exponent_digits + 1;
static_assert(common_token_reach == 50);

// The word at `at` for a quick scan that started at `start`: every word the
// quick path reads comes through here, where the reach is checked (in builds
// with assertions). The looks at single bytes fall inside words read before
// them.
VANTOR_ALWAYS_INLINE std::uint64_t quick_word(const char* start, const char* at) {
  assert(at >= start && at - start + 8 <= common_token_reach);
  (void)start;
  return scan_text_detail::digit_word(at);
}

// The first case of the quick path: the two shapes that programs print
// most, one digit, the point and six digits first (one word, with the
// point's byte its only non-digit):
// - "d.dddddde+dd" ("%.6e": six decimals, a two-digit exponent, either sign,
//   e or E), 12 bytes;
// - "d." and 16 to 23 more digits, no exponent (the 17 significant digits
//   of "%.17g" between 1e-4 and 10, that keep every bit of a double), as
//   long as the digits fit 64 bits (up to 23 digits then, past the 19 that
//   the general steps take).
// Fixed words are checked for each, with no count per run of digits. The
// token's length with its value in out, or scan_undecided (out untouched)
// for any other token, which the general steps of scan_common_token then
// read. Reads the 26 bytes from p. Without this case the reader runs 40 %
// ("%.17g") to 75 % ("%.6e") more instructions on files of these shapes
// (read_table_bench).
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_printed_shape(const char* p, double& out) {
  using namespace scan_text_detail;
  // The point's byte (0x1E as digit words hold it) is marked and no other:
  // a non-digit byte is always marked, and the point carries into nothing.
  const std::uint64_t head = quick_word(p, p);
  if (non_digit_bytes(head) != 0x8000 || ((head >> 8) & 0xFF) != ('.' ^ '0')) return scan_undecided;
  const std::uint64_t next = quick_word(p, p + 8);
  const std::uint64_t next_non_digits = non_digit_bytes(next);
  if ((next_non_digits & 0x80) == 0) {
    // 16 digits after the point at least (the six, two more in `next`, and
    // a whole word), then up to seven more and a byte that ends the number
    // (an exponent letter is left to the general steps).
    if ((next_non_digits & 0x8000) != 0) return scan_undecided;
    const std::uint64_t b = quick_word(p, p + 10);
    if (non_digit_bytes(b) != 0) return scan_undecided;
    const std::uint64_t c = quick_word(p, p + 18);
    const std::uint64_t c_non_digits = non_digit_bytes(c);
    if (c_non_digits == 0) return scan_undecided;
    const int k = leading_digit_count(c_non_digits);
    if (((c >> (8 * k)) & 0xDF) == ('e' ^ '0')) return scan_undecided;  // e or E, as digit words hold them
    const std::uint64_t lead = head & 0xFF;
    const std::uint64_t first = lead * std::uint64_t{10000000000000000} +
                                eight_digit_value(quick_word(p, p + 2)) * 100000000 + eight_digit_value(b);
    // More digits than 64 bits hold can only come with k of 3 and more.
    if (first > scaled_fits[k]) return scan_undecided;
    const std::uint64_t m = first * powers_of_ten_to_8[k] + leading_digits_value(c, k);
    // 1 <= m < 2^64 times 10^-16 to 10^-23 is a normal double.
    if (!scale_significand<known_normal>(m, -16 - k, false, out)) return scan_undecided;
    return 18 + k;
  }
  // "e+" or "e-" (with e's bit 0x20 set: 0x1B75 or 0x1D75 as digit words
  // hold them, told apart by 0x200), then two exponent digits and a byte
  // that is no digit.
  const std::uint64_t letter_sign = (next & 0xFFFF) | 0x20;
  if (((letter_sign - 0x1B75) & ~std::uint64_t{0x200}) != 0) return scan_undecided;
  if ((next_non_digits & 0xFFFFFF0000) != 0x8000000000) return scan_undecided;
  const int written = static_cast<int>(((next >> 16) & 0xFF) * 10 + ((next >> 24) & 0xFF));
  const int q = ((letter_sign & 0x200) != 0 ? written : -written) - 6;
  // The seven digits as one word of eight with a zero first: the lead
  // digit moved over the point.
  const std::uint64_t m = eight_digit_value(head ^ ((head ^ (head << 8)) & 0xFFFF));
  if (!scale_significand<short_significand>(m, q, false, out)) return scan_undecided;
  return 12;
}

// The quick path at p, with common_token_reach bytes there: the printed
// shapes, then the general steps. The token's length with its value in out,
// 0 when no number starts at p, or scan_undecided for a token outside the
// set above.
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_common_token(const char* p, double& out) {
  using namespace scan_text_detail;
  if (const std::ptrdiff_t n = scan_printed_shape(p, out); n > 0) return n;
  const char* s = p;
  const char* first = p;  // the first integer digit's place
  std::uint64_t x = quick_word(p, s);
  std::uint64_t non_digits = non_digit_bytes(x);
  std::uint64_t m = x & 0xFF;
  bool negative = false;
  if ((non_digits & 0x8080) == 0x8000) {
    // One digit and no sign, the common case, told apart by a branch: where
    // the number goes on is then known without waiting for a count.
    ++s;
  } else {
    negative = *s == '-';
    if (negative || *s == '+') {
      first = ++s;
      x = quick_word(p, s);
      non_digits = non_digit_bytes(x);
    }
    if (non_digits == 0) return scan_undecided;  // more than quick_integer_digits
    by_count(leading_digit_count(non_digits), [&](auto count) {
      m = leading_digits_value<decltype(count)::value>(x);
      s += count;
    });
  }
  int fraction = 0;  // digits after the point
  if (*s == '.') {
    const char* const point = s++;
    // The fraction's zeros are read as digits: ahead of the first nonzero
    // digit of a number below 1 they add nothing to m, and they are taken
    // off the count of significant digits only when it passes 19.
    const bool below_one = m == 0;
    const std::uint64_t first_word = x = quick_word(p, s);
    non_digits = non_digit_bytes(x);
    // Whole words of digits, quick_fraction_words at most, each step its own
    // branch so that no count is kept: a whole word is taken, and the next
    // one looked at. The start is copied in, not referred to: a reference
    // would keep p in memory, stored at every number of the reader's loop.
    const auto take_whole_word = [&, p] {
      m = m * 100000000 + eight_digit_value(x);
      s += 8;
      x = quick_word(p, s);
      non_digits = non_digit_bytes(x);
      return non_digits == 0;
    };
    static_assert(quick_fraction_words == 3);
    if (non_digits == 0 && take_whole_word() && take_whole_word() && take_whole_word()) return scan_undecided;
    // The last digits, up to seven, through a branch for each count (see
    // by_count).
    by_count(leading_digit_count(non_digits), [&](auto count) {
      m = m * powers_of_ten_to_8[count] + leading_digits_value<decltype(count)::value>(x);
      s += count;
    });
    fraction = static_cast<int>(s - point - 1);
    const int digits = below_one ? fraction : static_cast<int>(point - first) + fraction;
    if (digits > 19) {
      if (!below_one || first_word == 0) return scan_undecided;
      if (digits - (std::countr_zero(first_word) >> 3) > 19) return scan_undecided;
    }
    if (point == first && fraction == 0) return 0;  // a point without a digit
  } else if (s == first) {
    return 0;
  }

  int exponent = 0;
  if ((*s | 0x20) == 'e') {
    // The letter with a sign or not and then a digit begins the exponent;
    // else the number ends before the letter.
    const char* e = s + 1;
    const bool exponent_negative = *e == '-';
    if (exponent_negative || *e == '+') ++e;
    x = quick_word(p, e);
    non_digits = non_digit_bytes(x);
    int written = -1;
    if ((non_digits & 0x808080) == 0x800000) {
      // Two digits, as most files write them (a branch again, as above).
      written = static_cast<int>((x & 0xFF) * 10 + ((x >> 8) & 0xFF));
      s = e + 2;
    } else {
      if (non_digits == 0) return scan_undecided;  // more than quick_exponent_digits
      const int n = leading_digit_count(non_digits);
      if (n != 0) {
        written = static_cast<int>(leading_digits_value(x, n));
        s = e + n;
      }
    }
    if (written >= 0) exponent = exponent_negative ? -written : written;
  }

  if (!scale_significand(m, exponent - fraction, negative, out)) return scan_undecided;
  return s - p;
}

// One number at the start of [p, end), no white space skipped: the quick
// path where common_token_reach bytes are there, else scan_undecided (the
// last tokens of a buffer are few, and scan_decimal reads them).
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_decimal_text(const char* p, const char* end, double& out) {
  if (end - p < common_token_reach) return scan_undecided;
  return scan_common_token(p, out);
}

}  // namespace platform
