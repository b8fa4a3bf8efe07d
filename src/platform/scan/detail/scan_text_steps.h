// The steps of the in-place scan of one number from bytes in memory (see
// scan_decimal_text in decimal_scan.h for what it decides and what it
// leaves); platform/scan/decimal_scan_text.h puts them together. Inline, and forced so: it runs once for every number of every
// input file, and inside the reader's loop it keeps its state in registers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/decimal/decimal_scale.h"
#include "platform/scan/decimal_scan.h"

#if defined(__GNUC__)
#define VANTOR_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define VANTOR_ALWAYS_INLINE __forceinline
#else
#define VANTOR_ALWAYS_INLINE inline
#endif

namespace platform {

namespace scan_text_detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Eight bytes as one word with the first byte lowest, on either byte order,
// each byte XORed with '0': a digit byte becomes its value 0..9, every other
// byte something else (a value from 10 up).
inline std::uint64_t digit_word(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    v = ((v & 0x00000000FFFFFFFFu) << 32) | (v >> 32);
    v = ((v & 0x0000FFFF0000FFFFu) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFu);
    v = ((v & 0x00FF00FF00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFu);
  }
  return v ^ 0x3030303030303030u;
}

// A high bit in the first byte of a digit word that is no digit, and none
// below it: x + 0x76 reaches 0x80 from 10 on, and x itself has it from 0x80
// on. Only a byte from 0x8A on carries into the byte above it, so the bytes
// above the first non-digit may be marked whatever they hold: callers use
// the lowest mark alone (a count of leading digits, all digits or not, a
// run of digits that one mark ends).
inline std::uint64_t non_digit_bytes(std::uint64_t x) {
  return ((x + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

// The number of digits a digit word starts with, given its non-digit bytes
// (not all digits).
inline int leading_digit_count(std::uint64_t non_digits) { return std::countr_zero(non_digits) >> 3; }

// The value of a digit word of eight digits: pairs, then fours, then the
// eight, each step one multiplication that adds a lane times 10, 100 or 10^4
// into the lane above it, and a shift that brings the sums down (no lane
// carries: 9 x 10 + 9, 99 x 100 + 99 and 9999 x 10^4 + 9999 fit their
// lanes; the last sum lands in the top half, what spills above it is cut).
inline std::uint64_t eight_digit_value(std::uint64_t x) {
  x = ((x * (1 + (10 << 8))) >> 8) & 0x00FF00FF00FF00FFu;
  x = ((x * (1 + (100 << 16))) >> 16) & 0x0000FFFF0000FFFFu;
  return (x * (1 + (std::uint64_t{10000} << 32))) >> 32;
}

// The value of the first n (0..8) digits of a digit word: they are moved to
// the top, where zero digits fill in below them (in two shifts, as n = 0
// moves all 64 bits out).
inline std::uint64_t leading_digits_value(std::uint64_t x, int n) {
  return eight_digit_value((x << 1) << (63 - 8 * n));
}

// The same for a count known when compiling, with fewer steps for short
// runs: one digit as it is, two as a pair, up to four in the low half.
template <int n>
inline std::uint64_t leading_digits_value(std::uint64_t x) {
  if constexpr (n == 0) {
    return 0;
  } else if constexpr (n == 1) {
    return x & 0xFF;
  } else if constexpr (n == 2) {
    return (x & 0xFF) * 10 + ((x >> 8) & 0xFF);
  } else if constexpr (n <= 4) {
    std::uint64_t y = (x << (32 - 8 * n)) & 0xFFFFFFFFu;
    y = (y * 10 + (y >> 8)) & 0x00FF00FFu;
    return (y * 100 + (y >> 16)) & 0xFFFFu;
  } else {
    return eight_digit_value(x << (64 - 8 * n));
  }
}

inline constexpr std::uint64_t powers_of_ten_to_8[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Appends the digits at s to m (modulo 2^64; the caller counts them) and
// returns the first byte that is no digit, or end: a word at a time while
// eight bytes are left, then one by one.
VANTOR_ALWAYS_INLINE const char* take_digits(const char* s, const char* end, std::uint64_t& m) {
  while (end - s >= 8) {
    const std::uint64_t x = digit_word(s);
    const std::uint64_t non_digits = non_digit_bytes(x);
    if (non_digits != 0) {
      const int n = leading_digit_count(non_digits);
      m = m * powers_of_ten_to_8[n] + leading_digits_value(x, n);
      return s + n;
    }
    m = m * 100000000 + eight_digit_value(x);
    s += 8;
  }
  while (s < end && is_digit(*s)) {
    m = m * 10 + static_cast<std::uint64_t>(*s - '0');
    ++s;
  }
  return s;
}

// The digits of [first, point) less its leading zeros, then fraction more.
inline std::ptrdiff_t significant_digits(const char* first, const char* point, std::ptrdiff_t fraction) {
  while (first < point && *first == '0') ++first;
  return (point - first) + fraction;
}

// f(count) with count as a constant of 0..7, one branch of a switch for
// each value: where the scan goes on after a run of digits is then known
// from the branch taken, which the processor predicts and runs ahead on,
// rather than from a count worked out of the bytes, which it would wait for
// at every number.
template <class F>
VANTOR_ALWAYS_INLINE void by_count(int n, F&& f) {
  switch (n) {
    case 0: f(std::integral_constant<int, 0>{}); break;
    case 1: f(std::integral_constant<int, 1>{}); break;
    case 2: f(std::integral_constant<int, 2>{}); break;
    case 3: f(std::integral_constant<int, 3>{}); break;
    case 4: f(std::integral_constant<int, 4>{}); break;
    case 5: f(std::integral_constant<int, 5>{}); break;
    case 6: f(std::integral_constant<int, 6>{}); break;
    default: f(std::integral_constant<int, 7>{}); break;
  }
}

// What scan_quick returns for a token it leaves to scan_bounded.
inline constexpr std::ptrdiff_t not_quick = -2;

// The largest m for which m x 10^k + (10^k - 1) still fits 64 bits, k 0..7.
constexpr std::uint64_t scaled_fit(int k) {
  return (~std::uint64_t{0} - (powers_of_ten_to_8[k] - 1)) / powers_of_ten_to_8[k];
}
inline constexpr std::uint64_t scaled_fits[] = {scaled_fit(0), scaled_fit(1), scaled_fit(2), scaled_fit(3),
                                                scaled_fit(4), scaled_fit(5), scaled_fit(6), scaled_fit(7)};

// The two forms that programs print most, one digit and a point first, read
// with fixed words and no count per run of digits:
// - "d.dddddde+dd" ("%.6e": six decimals, a two-digit exponent, either sign,
//   e or E), 12 bytes;
// - "d." and 16 to 23 more digits, no exponent (the 17 significant digits
//   of "%.17g" between 1e-4 and 10, that keep every bit of a double).
// Both start with a digit, the point and six digits: one word, checked at
// once, and the word after it tells the two apart. The token's length with
// its value in out, or not_quick for every other token (out untouched),
// which scan_quick's general steps then read. Reads the 26 bytes from p,
// which quick_reach covers.
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_printed_forms(const char* p, double& out) {
  // The point's byte (0x1E as digit words hold it) is marked and no other:
  // a non-digit byte is always marked, and the point carries into nothing.
  const std::uint64_t head = digit_word(p);
  if (non_digit_bytes(head) != 0x8000 || ((head >> 8) & 0xFF) != ('.' ^ '0')) return not_quick;
  const std::uint64_t next = digit_word(p + 8);
  const std::uint64_t next_non_digits = non_digit_bytes(next);
  if ((next_non_digits & 0x80) == 0) {
    // 16 digits after the point at least (the six, two more in `next`, and
    // a whole word), then up to seven more and a byte that ends the number
    // (an exponent letter is left to the general steps).
    if ((next_non_digits & 0x8000) != 0) return not_quick;
    const std::uint64_t b = digit_word(p + 10);
    if (non_digit_bytes(b) != 0) return not_quick;
    const std::uint64_t c = digit_word(p + 18);
    const std::uint64_t c_non_digits = non_digit_bytes(c);
    if (c_non_digits == 0) return not_quick;
    const int k = leading_digit_count(c_non_digits);
    if (((c >> (8 * k)) & 0xDF) == ('e' ^ '0')) return not_quick;  // e or E, as digit words hold them
    const std::uint64_t lead = head & 0xFF;
    const std::uint64_t first = lead * std::uint64_t{10000000000000000} +
                                eight_digit_value(digit_word(p + 2)) * 100000000 + eight_digit_value(b);
    // More digits than 64 bits hold can only come with k of 3 and more.
    if (first > scaled_fits[k]) return not_quick;
    const std::uint64_t m = first * powers_of_ten_to_8[k] + leading_digits_value(c, k);
    // 1 <= m < 2^64 times 10^-16 to 10^-23 is a normal double.
    double v = 0;
    if (m != 0 && !scale_decimal_normal(m, -16 - k, v) && !scale_decimal_wide(m, -16 - k, v)) return not_quick;
    out = v;
    return 18 + k;
  }
  // "e+" or "e-" (with e's bit 0x20 set: 0x1B75 or 0x1D75 as digit words
  // hold them, told apart by 0x200), then two exponent digits and a byte
  // that is no digit.
  const std::uint64_t letter_sign = (next & 0xFFFF) | 0x20;
  if (((letter_sign - 0x1B75) & ~std::uint64_t{0x200}) != 0) return not_quick;
  if ((next_non_digits & 0xFFFFFF0000) != 0x8000000000) return not_quick;
  const int written = static_cast<int>(((next >> 16) & 0xFF) * 10 + ((next >> 24) & 0xFF));
  const int q = ((letter_sign & 0x200) != 0 ? written : -written) - 6;
  // The seven digits as one word of eight with a zero first: the lead
  // digit moved over the point.
  const std::uint64_t m = eight_digit_value(head ^ ((head ^ (head << 8)) & 0xFFFF));
  double v;
  if (q >= -22 && q <= 22) {
    // m < 2^53 and 10^|q| are exact doubles: one rounding.
    const double dm = static_cast<double>(m);
    v = q >= 0 ? dm * exact_powers_of_ten[q] : dm / exact_powers_of_ten[-q];
  } else {
    v = 0;
    if (m != 0 && !scale_decimal(m, q, v)) return not_quick;
  }
  out = v;
  return 12;
}

// Bytes that scan_quick may read from its start, 50 at most: a sign, up to
// seven integer digits and the point (9 bytes), three whole words of
// fraction digits and the word that ends them (32), the exponent letter and
// its sign, and one word of exponent digits (the last one read ends 49 bytes
// past the start).
inline constexpr std::ptrdiff_t quick_reach = 50;

// The scan of the tokens files are made of, with every byte it reads known
// to be there (quick_reach of them): at most 7 digits before the point, at
// most 19 digits in all (not counting the zeros that only place the point of
// a number below 1, when there are fewer than eight) and at most 7 in the
// exponent. Each run of digits is read a word at a time, its length found
// from the word's first non-digit byte, without a branch per digit. The
// length, 0 when no number starts at p, or not_quick for any other token.
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_quick(const char* p, double& out) {
  if (const std::ptrdiff_t n = scan_printed_forms(p, out); n > 0) return n;
  const char* s = p;
  const char* first = p;  // the first integer digit's place
  std::uint64_t x = digit_word(s);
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
      x = digit_word(s);
      non_digits = non_digit_bytes(x);
    }
    if (non_digits == 0) return not_quick;  // eight integer digits or more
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
    const std::uint64_t first_word = x = digit_word(s);
    non_digits = non_digit_bytes(x);
    // Whole words of digits, three at most, each step its own branch so that
    // no count is kept: a whole word is taken, and the next one looked at.
    const auto take_whole_word = [&] {
      m = m * 100000000 + eight_digit_value(x);
      s += 8;
      x = digit_word(s);
      non_digits = non_digit_bytes(x);
      return non_digits == 0;
    };
    if (non_digits == 0 && take_whole_word() && take_whole_word() && take_whole_word()) return not_quick;
    // The last digits, up to seven, through a branch for each count (see
    // by_count).
    by_count(leading_digit_count(non_digits), [&](auto count) {
      m = m * powers_of_ten_to_8[count] + leading_digits_value<decltype(count)::value>(x);
      s += count;
    });
    fraction = static_cast<int>(s - point - 1);
    const int digits = below_one ? fraction : static_cast<int>(point - first) + fraction;
    if (digits > 19) {
      if (!below_one || first_word == 0) return not_quick;
      if (digits - (std::countr_zero(first_word) >> 3) > 19) return not_quick;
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
    x = digit_word(e);
    non_digits = non_digit_bytes(x);
    int written = -1;
    if ((non_digits & 0x808080) == 0x800000) {
      // Two digits, as most files write them (a branch again, as above).
      written = static_cast<int>((x & 0xFF) * 10 + ((x >> 8) & 0xFF));
      s = e + 2;
    } else {
      if (non_digits == 0) return not_quick;  // eight exponent digits or more
      const int n = leading_digit_count(non_digits);
      if (n != 0) {
        written = static_cast<int>(leading_digits_value(x, n));
        s = e + n;
      }
    }
    if (written >= 0) exponent = exponent_negative ? -written : written;
  }

  double v = 0;
  if (m != 0 && !scale_decimal(m, exponent - fraction, v)) return not_quick;
  out = negative ? -v : v;
  return s - p;
}

// The scan of any token on [p, end), reading nothing past end.
inline std::ptrdiff_t scan_bounded(const char* p, const char* end, double& out) {
  const char* s = p;
  if (s == end) return scan_undecided;
  const bool negative = *s == '-';
  if (negative || *s == '+') ++s;

  std::uint64_t m = 0;
  const char* const first = s;
  s = take_digits(s, end, m);
  const char* const point = s;
  if (s == end) return scan_undecided;
  // Significant digits: those after the point when the integer part is
  // zero (their leading zeros skipped first, so that they are not counted).
  // m is exact for up to 19 integer digits, so m == 0 then means zeros.
  const char* significant_from = first;
  if (*s == '.') {
    const char* f = s + 1;
    if (m == 0 && point - first <= 19) {
      while (f < end && *f == '0') ++f;
      significant_from = f;
    }
    s = take_digits(f, end, m);
  }
  if (s == end) return scan_undecided;
  const std::ptrdiff_t fraction = s > point ? s - point - 1 : 0;
  if ((point - first) + fraction == 0) return 0;
  std::ptrdiff_t significant = significant_from == first ? (point - first) + fraction : s - significant_from;
  if (significant > 19 && significant_from == first) significant = significant_digits(first, point, fraction);

  long long exponent = 0;
  if (*s == 'e' || *s == 'E') {
    const char* x = s + 1;
    if (x == end) return scan_undecided;
    const bool exponent_negative = *x == '-';
    if (exponent_negative || *x == '+') {
      if (++x == end) return scan_undecided;
    }
    if (is_digit(*x)) {
      constexpr long long cap = 1'000'000'000'000LL;  // far past any double
      for (; x < end && is_digit(*x); ++x) {
        if (exponent < cap) exponent = exponent * 10 + (*x - '0');
      }
      if (x == end) return scan_undecided;
      if (exponent_negative) exponent = -exponent;
      s = x;
    }
  }

  if (significant > 19) return scan_undecided;
  double v = 0;
  if (m != 0 && !scale_decimal(m, exponent - fraction, v)) return scan_undecided;
  out = negative ? -v : v;
  return s - p;
}

}  // namespace scan_text_detail

}  // namespace platform
