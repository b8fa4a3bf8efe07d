// The double-double phase of the logarithms, for the few arguments whose
// quick result is too close to the middle between two doubles: the rounded
// result and true, or false when even this precision cannot tell.
#pragma once

#include "platform/math/detail/double_double.h"

namespace platform::double_double {

// ln x as hi + lo, relative error about 2^-70, for positive finite x.
dd::pair ln_pair(double x);

// For positive finite x other than 1.
bool ln(double x, double& out);
bool lg(double x, double& out);

}  // namespace platform::double_double
