// A decimal significand times a power of ten, rounded once to the nearest
// double (ties to even), without going through text.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/decimal/powers_of_five.h"
#include "platform/decimal/wide_product.h"

namespace platform {

// Powers of ten whose products with a 64-bit significand can be normal
// doubles: 10^-326 times the largest significand is still below 2^-1022,
// and 10^309 times 1 is above the largest double.
inline constexpr int scale_q_min = -326;
inline constexpr int scale_q_max = 308;
static_assert(scale_q_min >= power_of_five_min && scale_q_max <= power_of_five_max);

// scale_decimal for what its short cases and the upper word leave: the
// exact product with the 128-bit power of five (scaled_product.h), both of
// its halves when the rounding needs them. False, out untouched, for a
// result outside the normal range, q outside the table, and a product in
// doubt.
bool scale_decimal_wide(std::uint64_t w, long long q, double& out);

inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// w x 10^q from the upper word of the scaled product alone, for 0 < w <
// 2^64, q in the table and w x 10^q a normal double (no range tests): true
// with the value in out when the bits under the rounding bit leave no doubt.
// The top word is first moved up to bit 63, so that the 53 bits kept, the
// rounding bit and the 10 bits under it are always in the same places (the
// last of them 0 when the move was needed). The true product lies less than
// one unit of that word's last bit above it: all ones under the rounding
// bit (0x3FF, or 0x3FE after the move) may take a carry, and all zeros may
// be a tie; those three leave the case to scale_decimal_wide, in one test.
inline bool scale_decimal_normal(std::uint64_t w, int q, double& out) {
  const power_of_five& t = power_of_five_at(q);
  const int s = std::countl_zero(w);
  const std::uint64_t top = wide_product(w << s, t.hi).hi;  // at least 2^62
  const std::uint64_t high = top >> 63;
  const std::uint64_t top_at_63 = high != 0 ? top : top << 1;
  if (((top_at_63 + 2) & 0x3FF) <= 2) return false;
  const std::uint64_t biased = static_cast<std::uint64_t>(62 + 128 + 1022 + t.e2 + q - s) + high;
  out = std::bit_cast<double>((biased << 52) + (((top_at_63 >> 10) + 1) >> 1));
  return true;
}

// w x 10^q for w < 2^64. True with the value in out when the rounding is
// certain; false, out untouched, for what is left to the exact long path: a
// result below the normal range or beyond the largest double, a power of ten
// outside the table, and a product too close to a halfway point to decide.
// The short cases are inline, as the scanner calls this for every number: a
// significand up to 2^53 and a power of ten up to 10^22 are both exact
// doubles, so one multiplication or division rounds once; else the upper
// word of the scaled product mostly decides, for results well inside the
// normal range.
inline bool scale_decimal(std::uint64_t w, long long q, double& out) {
  if (w <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
    const double dw = static_cast<double>(w);
    out = q >= 0 ? dw * exact_powers_of_ten[q] : dw / exact_powers_of_ten[-q];
    return true;
  }
  if (w != 0 && q >= scale_q_min && q <= scale_q_max) {
    // The product lies in [2^e, 2^(e + 2)): normal, and finite even when
    // rounded up, for e in -1022..1021.
    const long long e = 62 + 128 + power_of_five_at(static_cast<int>(q)).e2 + q - std::countl_zero(w);
    if (e >= -1022 && e <= 1021 && scale_decimal_normal(w, static_cast<int>(q), out)) return true;
  }
  return scale_decimal_wide(w, q, out);
}

}  // namespace platform
