// The rounding test of the fast paths: v = hi + lo, |lo| < 2^-9 |hi|, carries
// a relative error below `bound` (which also covers the rounding of lo +- err,
// at most 2^-62 |hi|); when every value within it rounds to the same double, that
// double goes to out and the answer is true. Otherwise the exact value may lie
// on either side of a rounding boundary, and only more precision can tell.
#pragma once

#include <cmath>

#include "platform/math/detail/double_double.h"

namespace platform::fast {

// The test with v's error given as an absolute bound err (which must also
// cover the rounding of lo +- err); round_checked below takes the relative
// bound. When the two ends agree, hi + lo rounded (which lies between them) is that
// same double: the answer is one end, one addition fewer than rounding
// hi + lo apart, and the quick phases are bound by the number of additions
// and products, not by their chain.
inline bool round_within(dd::pair v, double err, double& out) {
  const double a = v.hi + (v.lo + err);
  const double b = v.hi + (v.lo - err);
  out = a;
  return a == b;
}

// (std::fabs clears the sign bit, one operation, where a comparison and a
// selection take four.)
inline bool round_checked(dd::pair v, double bound, double& out) {
  return round_within(v, std::fabs(v.hi) * bound, out);
}

}  // namespace platform::fast
