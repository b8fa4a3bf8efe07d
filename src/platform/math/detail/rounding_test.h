// The rounding test of every phase: when every value within v's error bound
// rounds to the same double, that double goes to out and the answer is true;
// otherwise only more precision can tell.
// Proof: docs/numerics.md, The rounding test.
#pragma once

#include <cmath>

#include "platform/math/detail/double_double.h"
#include "platform/math/detail/two_lanes.h"

namespace platform::rounding_test {

inline bool same(double a, double b) { return a == b; }
inline bool same(lanes::two a, lanes::two b) { return lanes::both_equal(a, b); }

// The test on hi + lo with an absolute bound err (which must also cover the
// rounding of lo +- err), for one double or for two lanes at once (true when
// both round). When the two ends agree, the answer is one end, which saves an
// addition.
template <class V>
inline bool within(V hi, V lo, V err, V& out) {
  const V a = hi + (lo + err);
  const V b = hi + (lo - err);
  out = a;
  return same(a, b);
}

inline bool within(dd::pair v, double err, double& out) { return within(v.hi, v.lo, err, out); }

// The same with the bound relative to |hi|. (std::fabs clears the sign bit,
// one operation, where a comparison and a selection take four.)
inline bool checked(dd::pair v, double bound, double& out) { return within(v, std::fabs(v.hi) * bound, out); }

}  // namespace platform::rounding_test
