// A decimal significand times a power of ten, rounded once to the nearest
// double (ties to even), without going through text.
#pragma once

#include <cstdint>

namespace platform {

// scale_decimal for what its short case leaves: one exact product with a
// 128-bit power of five.
bool scale_decimal_wide(std::uint64_t w, long long q, double& out);

inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// w x 10^q for w < 2^64. True with the value in out when the rounding is
// certain; false, out untouched, for what is left to the exact long path: a
// result below the normal range or beyond the largest double, a power of ten
// outside the table, and a product too close to a halfway point to decide.
// The short case is inline, as the scanner calls this for every number: a
// significand up to 2^53 and a power of ten up to 10^22 are both exact
// doubles, so one multiplication or division rounds once.
inline bool scale_decimal(std::uint64_t w, long long q, double& out) {
  if (w <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
    const double dw = static_cast<double>(w);
    out = q >= 0 ? dw * exact_powers_of_ten[q] : dw / exact_powers_of_ten[-q];
    return true;
  }
  return scale_decimal_wide(w, q, out);
}

}  // namespace platform
