// The quick phase of 10^y, in plain doubles: inline, since it answers almost
// every call. 2^(j/256) exp(r) as hi + lo with a relative error below
// pow10_bound, for the ordinary exponents.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/math/detail/double_double.h"
#include "platform/math/detail/ieee_tables.h"

namespace platform::quick {

constexpr double pow10_bound = 0x1p-59;  // worst measured: 2^-60.3

// 2^-60 <= |y| < 307: 10^y is not within rounding of 1 and 2^k is normal
// (k from -1020 to 1019), so the quick phase's result needs only scaling.
inline bool ordinary_exponent(double y) {
  constexpr std::uint64_t low = 0x3C30000000000000u;   // 2^-60
  constexpr std::uint64_t high = 0x4073300000000000u;  // 307
  return (std::bit_cast<std::uint64_t>(y) & 0x7FFFFFFFFFFFFFFFu) - low < high - low;
}

// u = y - n log10(2)/256 is exact (34-bit constant times n, then a difference
// of nearby numbers), r = u ln 10 in doubles, and
// exp(r) - 1 = r + r^2/2 + ... + r^5/120 (the rest below 2^-66).
inline dd::pair pow10_pair(double y, double nd, const dd::pair& two_j) {
  const double u = y - nd * tables::log10_2_256.hi;
  const double r = (u - nd * tables::log10_2_256.lo) * tables::ln10.hi;
  const double r2 = r * r;
  const double em1 = r + r2 * ((0.5 + r * 0x1.5555555555555p-3) +
                               r2 * (0x1.5555555555555p-5 + r * 0x1.1111111111111p-7));
  return {two_j.hi, two_j.lo + two_j.hi * em1};  // |lo| < 2^-9 |hi|
}

}  // namespace platform::quick
