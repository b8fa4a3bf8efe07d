// The rounding test of the fast paths: when every value within v's error
// bound rounds to the same double, that double goes to out and the answer is
// true; otherwise only more precision can tell.
// Proof: docs/numerics.md, The rounding test.
#pragma once

#include <cmath>

#include "platform/math/detail/double_double.h"

namespace platform::fast {

// The test with v's error given as an absolute bound err (which must also
// cover the rounding of lo +- err); round_checked below takes the relative
// bound. When the two ends agree, the answer is one end, which saves an
// addition. Proof: docs/numerics.md, The rounding test.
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
