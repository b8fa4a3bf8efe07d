// Logarithms and powers with the IEEE special values of the legacy platform:
// every invalid operation gives the indefinite NaN (sign bit set, quiet, no
// payload), a NaN operand passes through quieted, log of 0 is -infinity.
// Every result is the exact value rounded to the nearest double, computed
// with integer and plain double arithmetic only, so that every compiler,
// C library and processor gives the same bits.
//
// ln, lg and pow10 are inline: the quick phase answers almost every call
// inside the caller's loop; everything else (special values, subnormals,
// results out of the normal range, the rare undecided roundings) goes out of
// line. The logarithms' quick phase takes any argument and fails on the
// special ones; 10^y's takes the ordinary exponents, told by one integer
// comparison.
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
inline bool next_to_one(double x) { return fast::next_to_1(x); }

#if defined(VANTOR_MATH_ON_C_LIBRARY)

// The benchmarks' comparison build (target vantor_math_on_c_library, defined
// with the benchmarks): the same calls answered by the C library, from a
// header that only that build can find. Never used by the program.
#include "math_on_c_library.h"

#else

namespace rare {  // every argument, the ordinary ones included
double ln(double x);
double lg(double x);
double pow10(double y);
ln_lg ln_and_lg(double x);  // ln(x) and lg(x) apart
}  // namespace rare

namespace fast {

// 2^-60 <= |y| < 307: 10^y is not within rounding of 1 and 2^k is normal
// (k from -1020 to 1019), so the quick phase's result needs only scaling.
inline bool ordinary_exponent(double y) {
  constexpr std::uint64_t low = 0x3C30000000000000u;   // 2^-60
  constexpr std::uint64_t high = 0x4073300000000000u;  // 307
  return (std::bit_cast<std::uint64_t>(y) & 0x7FFFFFFFFFFFFFFFu) - low < high - low;
}

}  // namespace fast

// natural logarithm
// (The quick phase spelled out, so that the rounding test branches straight
// to the return.)
inline double ln(double x) {
  double out;
  if (!fast::next_to_1(x)) [[likely]] {
    if (fast::round_within(fast::quick_ln_pair(x), fast::quick_abs_bound, out)) return out;
  } else if (fast::quick_ln_near1(x, out)) {
    return out;
  }
  return rare::ln(x);
}

// base-10 logarithm
inline double lg(double x) {
  double out;
  if (!fast::next_to_1(x)) [[likely]] {
    if (fast::round_within(fast::quick_lg_pair(x), fast::quick_abs_bound, out)) return out;
  } else if (fast::quick_lg_near1(x, out)) {
    return out;
  }
  return rare::lg(x);
}

// ln x and lg x, with the bits that ln(x) and lg(x) give, from one shared
// quick phase; arguments next to 1 and the ones it leaves undecided take the
// two functions apart, out of line.
inline ln_lg ln_and_lg(double x) {
  lanes::two out;
  if (!fast::next_to_1(x) && fast::round_within(fast::quick_ln_lg_pair(x), out)) [[likely]]
    return {out[0], out[1]};
  return rare::ln_and_lg(x);
}

// 10 to the power y
inline double pow10(double y) {
  if (fast::ordinary_exponent(y)) {
    const fast::pow10_reduced a = fast::reduce_pow10(y);
    double m;
    const dd::pair p = fast::quick_pow10(y, a.nd, *a.two_j);
    if (fast::round_within(p, p.hi * fast::quick_pow10_bound, m))  // p.hi = 2^(j/256).hi > 0
      return m * fast::scale_of(a.k);
  }
  return rare::pow10(y);
}

#endif  // VANTOR_MATH_ON_C_LIBRARY

}  // namespace platform
