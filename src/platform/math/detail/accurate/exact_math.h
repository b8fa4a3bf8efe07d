// The slow exact path of the logarithms and the power: the value to a few
// hundred bits in fixed point, rounded once to the nearest double. Used when
// the fast path cannot decide the rounding, and for results the fast path
// does not cover (subnormal and overflowing powers). The precision goes up,
// 160, then 512, then 1024 bits, until the rounding is decided.
// Arguments are finite; x > 0 for the logarithms, and none of the exact cases
// (ln 1, lg of a power of ten, 10 to a small integer) reach here.
#pragma once

namespace platform::exact {

double ln(double x);
double lg(double x);
double pow10(double y);  // |y| >= 2^-60 and |y| < 400

}  // namespace platform::exact
