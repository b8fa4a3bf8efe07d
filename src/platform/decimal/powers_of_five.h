// Powers of five as 128-bit binary significands, for converting between
// decimal and binary with one rounding: w x 10^q = w x 5^q x 2^q.
#pragma once

#include <cstdint>

namespace platform {

// 5^q = (hi 2^64 + lo + f) 2^e2 with 0 <= f < 1 and hi >= 2^63: the 128
// leading bits, truncated; f = 0 exactly when power_of_five_exact(q).
struct power_of_five {
  std::uint64_t hi;
  std::uint64_t lo;
  int e2;
};

inline constexpr int power_of_five_min = -342;
inline constexpr int power_of_five_max = 342;

struct power_of_five_table {
  power_of_five at[power_of_five_max - power_of_five_min + 1];
};
extern const power_of_five_table powers_of_five;

// q in power_of_five_min..power_of_five_max.
inline const power_of_five& power_of_five_at(int q) { return powers_of_five.at[q - power_of_five_min]; }

// Whether the table holds 5^q exactly (f = 0): 5^55 < 2^128 < 5^56, and a
// negative power is never a whole number.
constexpr bool power_of_five_exact(long long q) { return q >= 0 && q <= 55; }

// floor(b log10 2), the decimal exponent of 2^b, for |b| <= 1100: 78913 /
// 2^18 is log10 2 to within 2^-22, too little to reach the next integer
// over that range.
constexpr int decimal_exponent_of_binary(int b) { return (b * 78913) >> 18; }

}  // namespace platform
