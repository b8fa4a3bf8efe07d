// The slow exact path of the logarithms and the power: the value to a few
// hundred bits in fixed point, rounded once to the nearest double. Used when
// the fast path cannot decide the rounding, and for results the fast path
// does not cover (subnormal and overflowing powers).
// Arguments are finite; x > 0 for the logarithms, and none of the exact cases
// (ln 1, lg of a power of ten, 10 to a small integer) reach here.
#pragma once

namespace platform::exact {

double ln(double x);
double lg(double x);
double pow10(double y);  // |y| >= 2^-60 and |y| < 400

// The functions above try the precision levels in turn, the same method at
// each, until one decides the rounding: 160, 512, then 1024 bits of fraction
// (5, 16 and 32 limbs of 32 bits). The first decides all but a few
// logarithms next to 1, the second those; the third is reached by no known
// double. Proof: docs/numerics.md, The exact path.
constexpr int levels = 3;
constexpr int precision_limbs[levels] = {5, 16, 32};

// One level alone, for the tests that force each level: whether it decides
// the rounding and, if it does, the result in out.
bool ln_at(int level, double x, double& out);
bool lg_at(int level, double x, double& out);
bool pow10_at(int level, double y, double& out);

}  // namespace platform::exact
