// The steps of the scanner's quick path (decimal_scan_text.h): digits read a
// word of eight bytes at a time, and the scaling step that both paths share.
// Inline, and forced so: the quick path runs once for every number of every
// input file, and inside the reader's loop it keeps its state in registers.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/decimal/decimal_scale.h"

#if defined(__GNUC__)
#define VANTOR_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define VANTOR_ALWAYS_INLINE __forceinline
#else
#define VANTOR_ALWAYS_INLINE inline
#endif

namespace platform {

namespace scan_text_detail {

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

// The largest m for which m x 10^k + (10^k - 1) still fits 64 bits, k 0..7.
constexpr std::uint64_t scaled_fit(int k) {
  return (~std::uint64_t{0} - (powers_of_ten_to_8[k] - 1)) / powers_of_ten_to_8[k];
}
inline constexpr std::uint64_t scaled_fits[] = {scaled_fit(0), scaled_fit(1), scaled_fit(2), scaled_fit(3),
                                                scaled_fit(4), scaled_fit(5), scaled_fit(6), scaled_fit(7)};

// What a caller of scale_significand knows: nothing; that the significand
// is below 2^53 (an exact double, so that a power of ten up to 10^22 needs
// one multiplication or division and no test of w); or that the power is in
// decimal_scale's table and the value, when w is not 0, a normal double (no
// range tests are then made).
enum scale_knowledge { any_range, short_significand, known_normal };

// The scanner's one scaling step, for both paths: the nearest double to
// w x 10^q, with the sign, into out and true; or false, out untouched, when
// decimal_scale leaves the case (a result outside the normal range, a power
// outside its table, a product too close to a halfway point) to the exact
// conversion. A zero significand gives a zero of the sign whatever the power.
template <scale_knowledge known = any_range, std::integral Power>
VANTOR_ALWAYS_INLINE bool scale_significand(std::uint64_t w, Power q, bool negative, double& out) {
  // The power keeps the caller's type (int for the quick path, long long for
  // scan_decimal's capped exponents): no widening in the reader's loop. v is
  // given its value in each branch, not before them: the long branches pass
  // it by address, and a value set ahead of the branch would be stored to
  // memory on the short one too.
  double v;
  if (known == short_significand && q >= -22 && q <= 22) {
    const double dw = static_cast<double>(w);
    v = q >= 0 ? dw * exact_powers_of_ten[q] : dw / exact_powers_of_ten[-q];
  } else {
    v = 0;
    if constexpr (known == known_normal) {
      const int qi = static_cast<int>(q);
      if (w != 0 && !scale_decimal_normal(w, qi, v) && !scale_decimal_wide(w, qi, v)) return false;
    } else if (w != 0 && !scale_decimal(w, q, v)) {
      return false;
    }
  }
  out = negative ? -v : v;
  return true;
}

}  // namespace scan_text_detail

}  // namespace platform
