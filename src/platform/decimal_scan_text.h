// The in-place scan of one number from bytes in memory (see
// scan_decimal_text in decimal_scan.h for what it decides and what it
// leaves). Inline, and forced so: it runs once for every number of every
// input file, and inside the reader's loop it keeps its state in registers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decimal_scale.h"
#include "decimal_scan.h"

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

// Eight digits at a time where the bytes are in little-endian order (the
// first character in the lowest byte); elsewhere one at a time.
inline constexpr bool swar_digits = std::endian::native == std::endian::little;

inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A high bit in every byte that is no digit: a byte x ^ 0x30 below 10 is a
// digit, and (x & 0x7F) + 0x76 reaches 0x80 from 10 on, without a carry out.
inline std::uint64_t non_digit_bytes(std::uint64_t v) {
  const std::uint64_t x = v ^ 0x3030303030303030u;
  return (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

// The value of eight digits: pairs, then fours, then the eight.
inline std::uint64_t eight_digit_value(std::uint64_t v) {
  v -= 0x3030303030303030u;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
}

// Appends the digits at s to m (modulo 2^64; the caller counts them) and
// returns the first byte that is no digit, or end. Whole runs of eight go at
// once; the last few one by one, where the branch predictor learns the
// lengths a file repeats.
VANTOR_ALWAYS_INLINE const char* take_digits(const char* s, const char* end, std::uint64_t& m) {
  if constexpr (swar_digits) {
    while (end - s >= 8) {
      const std::uint64_t v = load8(s);
      if (non_digit_bytes(v) != 0) break;
      m = m * 100000000 + eight_digit_value(v);
      s += 8;
    }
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

}  // namespace scan_text_detail

VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_decimal_text(const char* p, const char* end, double& out) {
  using namespace scan_text_detail;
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
      // The two digits files nearly always have, at once.
      if (end - x >= 3 && is_digit(x[1]) && !is_digit(x[2])) {
        exponent = (x[0] - '0') * 10 + (x[1] - '0');
        x += 2;
      }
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

}  // namespace platform
