// The printer's tables, built at compile time from the same exact powers of
// five as powers_of_five (powers_of_five.cpp): whether a value has reached a
// power of ten, and the scales that take a double's significand to its kept
// digits in the exponent form. Apart from powers_of_five.h, which the
// scanner also uses.
#pragma once

#include <cstdint>

namespace platform {

// 10^k for k in decade_min..decade_max (those one above a normal double's
// decimal exponent floor(b log10 2)) as the smallest double at or above it,
// its bits shifted left by one: a value's bits without their sign, compared
// with them, tell whether its decimal exponent has reached k.
inline constexpr int decade_min = -307;
inline constexpr int decade_max = 308;
struct decade_table {
  std::uint64_t at[decade_max - decade_min + 1];
};
extern const decade_table decades;

// For the exponent form of the doubles whose binary exponent b lies in
// binade_b_min..binade_b_max (every normal double), one entry per binade
// [2^b, 2^(b + 1)): x0 = floor(b log10 2), the decimal exponent of 2^b;
// the decade entry of 10^(x0 + 1), which tells whether a value's decimal
// exponent x is x0 or x0 + 1; and the scales 10^q 2^(b + 1 + k) truncated to
// integers, which take a value's 64-bit significand (2^63 <= wn < 2^64) to
// a 10^q with k bits of fraction in the upper word of their product: for 6
// kept digits (k = 53) q = 2 - x, for 5 (k = 56) q = 1 - x, each for x = x0
// and x0 + 1. Every scale a value of the binade takes lies in [2^59, 2^64).
inline constexpr int binade_b_min = -1022;
inline constexpr int binade_b_max = 1023;
struct binade_scale {
  std::uint64_t decade;
  std::int64_t x0;
  std::uint64_t scale[4];  // 6 digits below and at or above 10^(x0 + 1), then 5 digits
};
struct binade_scale_table {
  binade_scale at[binade_b_max - binade_b_min + 1];
};
extern const binade_scale_table binade_scales;

}  // namespace platform
