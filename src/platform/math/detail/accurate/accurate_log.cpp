#include "platform/math/detail/accurate/accurate_log.h"

#include <bit>
#include <cstdint>

#include "platform/math/detail/ieee_tables.h"
#include "platform/math/detail/quick_log.h"
#include "platform/math/detail/rounding_test.h"

namespace platform::double_double {

namespace {
constexpr double bound = 0x1p-68;  // worst measured: 2^-70.5
}  // namespace

// The reduction and the table of the quick phase (quick_log.h): x = 2^e m,
// m in [1, 2), r about 1 / (1 + j/256) to 14 bits, -ln r as hi + lo with hi
// on the grid of e ln2.hi. Next to 1 the table's terms vanish exactly (r = 1
// for j = 0; for j = 256, e = -1 and -ln r = ln 2 to the bit), so the
// relative error stays the series' there.
// Proof: docs/numerics.md, The double-double phases.
dd::pair ln_pair(double x) {
  const bool subnormal = (std::bit_cast<std::uint64_t>(x) >> 52) == 0;  // scaled into the normal range first
  const quick::split_significand a = quick::split_of<53>(subnormal ? x * 0x1p54 : x);
  const double de = tables::exponents.e[a.field] - (subnormal ? 54 : 0);
  const tables::quick_log_entry& t = tables::quick_log_table[a.j];

  // z = m r - 1 exactly, normalised (r's 14 bits are their own halves).
  const dd::pair p = dd::two_prod(a.m, dd::pair{t.r, 0.0});
  const dd::pair z = dd::two_sum(p.hi - 1.0, p.lo);  // p.hi - 1 is exact

  // ln(1 + z) = z - z^2/2 + z^3 (1/3 - z/4 + ... - z^5/8); the rest is below
  // 2^-75 relative.
  const dd::pair sq = dd::two_prod(z.hi, z.hi);
  const double zh = z.hi;
  const double q =
      zh * zh * zh *
      (0x1.5555555555555p-2 +
       zh * (-0.25 + zh * (0.2 + zh * (-0x1.5555555555555p-3 + zh * (0x1.2492492492492p-3 + zh * -0.125)))));

  // e ln 2 + ln(1/r) + ln(1 + z): the large parts summed exactly, the small
  // ones in one double.
  const dd::pair s1 = dd::two_sum(de * tables::ln_lg_log2_hi.ln, t.neg_log_hi.ln);
  const dd::pair s2 = dd::two_sum(s1.hi, z.hi);
  const dd::pair s3 = dd::two_sum(s2.hi, -0.5 * sq.hi);
  const double lo = de * tables::ln_lg_log2_lo.ln + t.neg_log_lo.ln + s1.lo + s2.lo + s3.lo + z.lo -
                    (0.5 * sq.lo + zh * z.lo) + q;
  return dd::fast_two_sum(s3.hi, lo);
}

namespace {

dd::pair lg_pair(double x) {
  const dd::pair v = ln_pair(x);
  const dd::pair p = dd::two_prod(v.hi, tables::log10e.hi);
  const double plo = p.lo + (v.hi * tables::log10e.lo + v.lo * tables::log10e.hi);
  return dd::fast_two_sum(p.hi, plo);
}

}  // namespace

bool ln(double x, double& out) { return rounding_test::checked(ln_pair(x), bound, out); }

bool lg(double x, double& out) { return rounding_test::checked(lg_pair(x), bound, out); }

}  // namespace platform::double_double
