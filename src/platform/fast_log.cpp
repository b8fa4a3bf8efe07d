#include "fast_log.h"

#include <bit>
#include <cstdint>

#include "ieee_tables.h"
#include "rounding_test.h"

namespace platform::fast {

namespace {
// Relative error bound of ln_pair and of lg, with room to spare.
constexpr double log_bound = 0x1p-67;
}  // namespace

dd::pair ln_pair(double x) {
  // x = 2^e m; j is m's first 8 fraction bits rounded, so that each table
  // interval is centred on 1 + j/256 and 1 is a centre. From j = 128 on, m is
  // halved: the reduced m lies in [0.748, 1.5) and e ln 2 never cancels
  // against ln m.
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int e = -1023;
  if ((bits >> 52) == 0) {
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
    e -= 54;
  }
  e += static_cast<int>(bits >> 52);
  const std::uint64_t frac = bits & 0x000FFFFFFFFFFFFFu;
  const unsigned j = static_cast<unsigned>((frac + (std::uint64_t{1} << 43)) >> 44);
  std::uint64_t biased = 1023;
  if (j >= 128) {
    biased = 1022;
    ++e;
  }
  const double m = std::bit_cast<double>(frac | (biased << 52));
  const tables::log_entry& t = tables::log_table[j];

  // z = m r - 1 exactly, |z| <= 2^-9 + 2^-24; r has 24 bits, so it is its
  // own upper half. At j = 0 and 256, r = 1 and z = m - 1.
  const dd::pair p = dd::two_prod(m, dd::pair{t.r, 0.0});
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
  const double de = static_cast<double>(e);
  const dd::pair s1 = dd::two_sum(de * tables::ln2.hi, t.neg_ln.hi);
  const dd::pair s2 = dd::two_sum(s1.hi, z.hi);
  const dd::pair s3 = dd::two_sum(s2.hi, -0.5 * sq.hi);
  const double lo = de * tables::ln2.lo + t.neg_ln.lo + s1.lo + s2.lo + s3.lo + z.lo -
                    (0.5 * sq.lo + zh * z.lo) + q;
  return dd::fast_two_sum(s3.hi, lo);
}

bool ln(double x, double& out) { return round_checked(ln_pair(x), log_bound, out); }

bool lg(double x, double& out) {
  const dd::pair v = ln_pair(x);
  const dd::pair p = dd::two_prod(v.hi, tables::log10e.hi);
  const double lo = p.lo + (v.hi * tables::log10e.lo + v.lo * tables::log10e.hi);
  return round_checked(dd::fast_two_sum(p.hi, lo), log_bound, out);
}

}  // namespace platform::fast
