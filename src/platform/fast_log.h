// The fast path of the logarithms: table-driven, double-double, with a
// rounding test. It answers for most positive finite x; when the result lies
// too close to the middle between two doubles to tell, it returns false and
// the caller takes the exact path.
#pragma once

#include "double_double.h"

namespace platform::fast {

// ln x as hi + lo, relative error about 2^-70, for positive finite x (the
// double-double phase).
dd::pair ln_pair(double x);

bool ln(double x, double& out);
bool lg(double x, double& out);

}  // namespace platform::fast
