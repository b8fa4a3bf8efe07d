// The quick phase of 10^y, in plain doubles: inline, since it answers almost
// every call. 2^(j/256) exp(r) as hi + lo with a relative error below
// quick_pow10_bound.
#pragma once

#include "platform/math/detail/double_double.h"
#include "platform/math/detail/ieee_tables.h"

namespace platform::fast {

constexpr double quick_pow10_bound = 0x1p-59;  // worst measured: 2^-60.3

// Quick phase: u = y - n log10(2)/256 is exact (34-bit constant times n,
// then a difference of nearby numbers), r = u ln 10 in doubles, and
// exp(r) - 1 = r + r^2/2 + ... + r^5/120 (the rest below 2^-66).
inline dd::pair quick_pow10(double y, double nd, const dd::pair& two_j) {
  const double u = y - nd * tables::log10_2_256.hi;
  const double r = (u - nd * tables::log10_2_256.lo) * tables::ln10.hi;
  const double r2 = r * r;
  const double em1 = r + r2 * ((0.5 + r * 0x1.5555555555555p-3) +
                               r2 * (0x1.5555555555555p-5 + r * 0x1.1111111111111p-7));
  return {two_j.hi, two_j.lo + two_j.hi * em1};  // |lo| < 2^-9 |hi|
}

}  // namespace platform::fast
