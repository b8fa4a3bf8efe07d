#include "platform/math/detail/accurate/accurate_pow10.h"

#include "platform/math/detail/double_double.h"
#include "platform/math/detail/ieee_tables.h"
#include "platform/math/detail/pow10_reduction.h"
#include "platform/math/detail/rounding_test.h"

namespace platform::double_double {

namespace {

constexpr double bound = 0x1p-73;  // worst measured: 2^-76.9

// 2^(j/256) exp(r) to double-double, |r| <= ln2/512 + 2^-40, where
// r = y ln 10 - n ln2/256.
dd::pair pow10_pair(double y, double nd, const dd::pair& two_j) {
  // n ln2_256.hi is exact (34 bits times 19), and so is its difference with
  // the nearby y ln10.hi.
  const dd::pair yl = dd::two_prod(y, tables::ln10.hi);
  const double rh = yl.hi - nd * tables::ln2_256.hi;
  const double rl = yl.lo + (y * tables::ln10.lo - nd * tables::ln2_256.lo);
  const dd::pair r = dd::two_sum(rh, rl);

  // exp(r) = 1 + r + r^2/2 + r^3 (1/6 + r/24 + r^2/120 + r^3/720); the rest
  // is below 2^-78.
  const double x = r.hi;
  const dd::pair sq = dd::two_prod(x, x);
  const double q = x * x * x *
                   (0x1.5555555555555p-3 + x * (0x1.5555555555555p-5 + x * (0x1.1111111111111p-7 + x * 0x1.6c16c16c16c17p-10)));
  const dd::pair s1 = dd::fast_two_sum(1.0, x);
  const dd::pair s2 = dd::fast_two_sum(s1.hi, 0.5 * sq.hi);
  const double lo = r.lo + s1.lo + s2.lo + (0.5 * sq.lo + x * r.lo) + q;

  const dd::pair p = dd::two_prod(s2.hi, two_j.hi);
  const double plo = p.lo + (s2.hi * two_j.lo + lo * two_j.hi);
  return dd::fast_two_sum(p.hi, plo);
}

}  // namespace

bool pow10(double y, double& out) {
  const reduction::pow10_reduced a = reduction::pow10(y);
  double m;
  if (!reduction::normal_scale(a.k) || !rounding_test::checked(pow10_pair(y, a.nd, *a.two_j), bound, m)) return false;
  out = m * reduction::scale_of(a.k);
  return true;
}

}  // namespace platform::double_double
