// The double-double phase of 10^y, for the few exponents whose quick result
// is too close to the middle between two doubles, or that the quick phase
// does not take: the rounded result and true, or false when this precision
// cannot tell (or the result is subnormal or near the overflow).
#pragma once

namespace platform::double_double {

bool pow10(double y, double& out);  // 2^-60 <= |y| <= 309

}  // namespace platform::double_double
