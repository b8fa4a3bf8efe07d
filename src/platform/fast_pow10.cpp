#include "fast_pow10.h"

#include <bit>
#include <cstdint>

#include "double_double.h"
#include "ieee_tables.h"
#include "rounding_test.h"

namespace platform::fast {

namespace {

// Relative error bounds, with room to spare over the worst errors measured:
// the quick phase (plain doubles) and the accurate one (double-double).
constexpr double quick_bound = 0x1p-59;     // measured: 2^-60.3
constexpr double accurate_bound = 0x1p-73;  // measured: 2^-76.9

// 2^(j/256) exp(r) to double-double, |r| <= ln2/512 + 2^-40, where
// r = y ln 10 - n ln2/256.
dd::pair accurate(double y, double nd, const dd::pair& two_j) {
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

// Quick phase: u = y - n log10(2)/256 is exact (34-bit constant times n,
// then a difference of nearby numbers), r = u ln 10 in doubles, and
// exp(r) - 1 = r + r^2/2 + ... + r^5/120 (the rest below 2^-66).
dd::pair quick(double y, double nd, const dd::pair& two_j) {
  const double u = y - nd * tables::log10_2_256.hi;
  const double r = (u - nd * tables::log10_2_256.lo) * tables::ln10.hi;
  const double r2 = r * r;
  const double em1 = r + r2 * ((0.5 + r * 0x1.5555555555555p-3) +
                               r2 * (0x1.5555555555555p-5 + r * 0x1.1111111111111p-7));
  return {two_j.hi, two_j.lo + two_j.hi * em1};  // |lo| < 2^-9 |hi|
}

}  // namespace

bool pow10(double y, double& out) {
  // 10^y = 2^(n/256) exp(r), n the integer nearest y log2(10) 256.
  const double t = y * 0x1.a934f0979a371p+9;  // 256 log2(10)
  const double shifter = 0x1.8p52;             // rounds t to an integer
  const double nd = (t + shifter) - shifter;
  const auto n = static_cast<std::int64_t>(nd);
  const std::int64_t k = n >> 8;  // floor(n / 256)
  if (k < -1020 || k > 1023) return false;
  const dd::pair& two_j = tables::exp2_table[n & 255];
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);

  double m;
  if (!round_checked(quick(y, nd, two_j), quick_bound, m) &&
      !round_checked(accurate(y, nd, two_j), accurate_bound, m))
    return false;
  out = m * scale;
  return true;
}

}  // namespace platform::fast
