// Logarithms and powers with the IEEE special values of the legacy platform:
// every invalid operation gives the indefinite NaN (sign bit set, quiet, no
// payload), a NaN operand passes through quieted, log of 0 is -infinity.
// Every result is the exact value rounded to the nearest double, computed
// with integer and plain double arithmetic only, so that every compiler,
// C library and processor gives the same bits.
//
// ln, lg and pow10 are inline: the quick phase answers almost every call
// inside the caller's loop; what it leaves (special values, subnormals,
// results out of the normal range, the rare undecided roundings) goes out of
// line to after_quick, which goes on from the double-double phase and never
// runs the quick phase again. The logarithms' quick phase takes any argument
// and fails on the special ones; 10^y's takes the ordinary exponents, told by
// one integer comparison.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/math/detail/pow10_reduction.h"
#include "platform/math/detail/quick_log.h"
#include "platform/math/detail/quick_pow10.h"
#include "platform/math/detail/rounding_test.h"

namespace platform {

double indefinite();  // the indefinite NaN, bits 0xFFF8000000000000

struct ln_lg {
  double ln;
  double lg;
};

// 1 - 2^-10 <= x < 1 + 2^-9 for a positive x: the range where ln and lg take
// their series about 1 instead of the tables, for callers that take a
// shortcut of their own there (the breakpoints' slope estimate).
inline bool next_to_one(double x) { return quick::next_to_1(x); }

#if defined(VANTOR_MATH_ON_C_LIBRARY)

// The benchmarks' comparison build (target vantor_math_on_c_library, defined
// with the benchmarks): the same calls answered by the C library, from a
// header that only that build can find. Never used by the program.
#include "math_on_c_library.h"

#else

// The arguments that the inline quick phase leaves, from the phase after it:
// special values, then the double-double phase, the exact cases and the exact
// path (detail/after_quick.h). ln_and_lg also takes the arguments next to 1,
// which its shared quick phase does not.
namespace after_quick {
double ln(double x);
double lg(double x);
double pow10(double y);
ln_lg ln_and_lg(double x);
}  // namespace after_quick

// natural logarithm
// (The quick phases are spelled out here, their only place in the program, so
// that the rounding test branches straight to the return: a bool function in
// between changes how the compiler inlines the callers.)
inline double ln(double x) {
  double out;
  if (!quick::next_to_1(x)) [[likely]] {
    if (rounding_test::within(quick::ln_pair(x), quick::abs_bound, out)) return out;
  } else if (quick::ln_near1(x, out)) {
    return out;
  }
  return after_quick::ln(x);
}

// base-10 logarithm
inline double lg(double x) {
  double out;
  if (!quick::next_to_1(x)) [[likely]] {
    if (rounding_test::within(quick::lg_pair(x), quick::abs_bound, out)) return out;
  } else if (quick::lg_near1(x, out)) {
    return out;
  }
  return after_quick::lg(x);
}

// ln x and lg x, with the bits that ln(x) and lg(x) give, from one shared
// quick phase.
inline ln_lg ln_and_lg(double x) {
  lanes::two out;
  if (!quick::next_to_1(x) && quick::round(quick::ln_lg_pair(x), out)) [[likely]]
    return {out[0], out[1]};
  return after_quick::ln_and_lg(x);
}

// 10 to the power y
inline double pow10(double y) {
  if (quick::ordinary_exponent(y)) {
    const reduction::pow10_reduced a = reduction::pow10(y);
    const dd::pair p = quick::pow10_pair(y, a.nd, *a.two_j);
    double m;
    if (rounding_test::within(p, p.hi * quick::pow10_bound, m))  // p.hi = 2^(j/256).hi > 0
      return m * reduction::scale_of(a.k);
  }
  return after_quick::pow10(y);
}

#endif  // VANTOR_MATH_ON_C_LIBRARY

}  // namespace platform
