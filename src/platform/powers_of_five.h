// Powers of five as 128-bit binary significands, for converting between
// decimal and binary with one rounding: w x 10^q = w x 5^q x 2^q.
#pragma once

#include <cstdint>

namespace platform {

// 5^q = (hi 2^64 + lo + f) 2^e2 with 0 <= f < 1 and hi >= 2^63: the 128
// leading bits, truncated. f = 0 exactly for q in 0..55 (5^55 < 2^128).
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

// For the exponent form of a normal double, one entry per biased exponent
// (b = biased - 1023, values in [2^b, 2^(b + 1))): x0 = floor(b log10 2),
// the decimal exponent of 2^b; the bits, shifted left by one, of the
// smallest double at or above 10^(x0 + 1), so that a value's bits without
// their sign, compared with them, tell whether its decimal exponent is x0 or
// x0 + 1; and for q = 5 - x0, 4 - x0 and 3 - x0 the scale 10^q 2^(b + 108),
// truncated to an integer (below 2^128 and at least 2^120 wherever a value
// of the binade is scaled to 5 or 6 integer digits with it).
struct binade_scale {
  std::uint64_t decade;
  std::int32_t x0;
  struct {
    std::uint64_t hi;
    std::uint64_t lo;
  } scale[3];
};
struct binade_scale_table {
  binade_scale at[2047];  // entries 1..2046; 0 and 2047 unused
};
extern const binade_scale_table binade_scales;

// q in power_of_five_min..power_of_five_max.
inline const power_of_five& power_of_five_at(int q) { return powers_of_five.at[q - power_of_five_min]; }

}  // namespace platform
