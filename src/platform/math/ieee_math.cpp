#include "platform/math/ieee_math.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/math/detail/accurate/accurate_log.h"
#include "platform/math/detail/accurate/accurate_pow10.h"
#include "platform/math/detail/accurate/exact_math.h"
#include "platform/math/detail/pow10_reduction.h"
#include "platform/math/detail/quick_log.h"
#include "platform/math/detail/quick_pow10.h"
#include "platform/math/detail/rounding_test.h"
#include "platform/math/invalid_result.h"

namespace platform {

double indefinite() { return std::bit_cast<double>(indefinite_bits); }

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A NaN operand comes back quiet with its sign and payload, as the hardware
// passes it through an arithmetic operation.
double quiet(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) | 0x0008000000000000u);
}

// 10^0 .. 10^22 are doubles; 10^23 lies exactly midway between two, and the
// literal is rounded to the even one as the function must.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23};
constexpr int exact_powers = 23;  // of which exactly representable

// The rare arguments the quick phase cannot decide: the double-double phase,
// then the exact cases, then the exact path.
double ln_rest(double x) {
  double out;
  if (fast::ln_accurate(x, out)) return out;
  if (x == 1) return 0;
  return exact::ln(x);
}

double lg_rest(double x) {
  double out;
  if (fast::lg_accurate(x, out)) return out;
  // The only doubles with a rational base-10 logarithm are 10^0 .. 10^22.
  for (int k = 0; k < exact_powers; ++k)
    if (x == powers_of_ten[k]) return k;
  return exact::lg(x);
}

double pow10_rest(double y) {
  double out;
  if (fast::pow10_accurate(y, out)) return out;
  // The only exact powers: 10 to a non-negative integer. Up to 22 the power is
  // a double, 10^23 a tie; beyond, it needs more than 54 bits.
  if (y >= 0 && y <= exact_powers && y == static_cast<double>(static_cast<int>(y)))
    return powers_of_ten[static_cast<int>(y)];
  return exact::pow10(y);
}

}  // namespace

namespace fast {
const tables::lane_pair quick_abs_bounds = {quick_abs_bound, quick_abs_bound};
}  // namespace fast

namespace rare {

double ln(double x) {
  if (x != x) return quiet(x);
  if (x <= 0) return x == 0 ? -infinity : indefinite();
  if (x == infinity) return infinity;
  double out;
  if (fast::quick_ln(x, out)) return out;
  return ln_rest(x);
}

double lg(double x) {
  if (x != x) return quiet(x);
  if (x <= 0) return x == 0 ? -infinity : indefinite();
  if (x == infinity) return infinity;
  double out;
  if (fast::quick_lg(x, out)) return out;
  return lg_rest(x);
}

double pow10(double y) {
  if (y != y) return quiet(y);
  // Beyond these, the power rounds to infinity or to 0.
  if (y > 308.3) return infinity;
  if (y < -323.7) return 0;
  // 10^y within 2^-58 of 1 rounds to 1.
  if (y < 0x1p-60 && y > -0x1p-60) return 1;
  const fast::pow10_reduced a = fast::reduce_pow10(y);
  double m;
  if (fast::normal_scale(a.k) && fast::round_checked(fast::quick_pow10(y, a.nd, *a.two_j), fast::quick_pow10_bound, m))
    return m * fast::scale_of(a.k);
  return pow10_rest(y);
}

ln_lg ln_and_lg(double x) { return {platform::ln(x), platform::lg(x)}; }

}  // namespace rare

}  // namespace platform
