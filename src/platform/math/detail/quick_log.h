// The quick phase of the logarithms, in plain doubles: inline, since it
// answers almost every call. ln x and lg x for any x, rounded when the
// rounding test can tell (true), else false (always for zero, negative,
// subnormal, infinite and NaN arguments).
#pragma once

#include <bit>
#include <cstdint>

#include "platform/math/detail/double_double.h"
#include "platform/math/detail/ieee_tables.h"
#include "platform/math/detail/rounding_test.h"
#include "platform/math/detail/two_lanes.h"

namespace platform::quick {

// Error bounds of the quick phase, with the rounding of lo +- err: relative
// next to 1, where the result is about z; absolute elsewhere, where
// |result| > 2^-10 and hi is exact, so the error is lo's.
// Proof: docs/numerics.md, The quick logarithms.
constexpr double ln_near1_bound = 0x1p-60;  // relative
constexpr double lg_near1_bound = 0x1p-59;  // relative
constexpr double abs_bound = 0x1p-67;

// ln(1 + z) - z = z^2 (-1/2 + z/3 - ... + z^5/7), and the same in base 10,
// in plain doubles, for the short path next to 1. The rest is below 2^-66 |z|.
inline constexpr double ln_coef[] = {-0.5, 0x1.5555555555555p-2, -0.25, 0.2, -0x1.5555555555555p-3, 0x1.2492492492492p-3};
// The same times log10(e).
inline constexpr double lg_coef[] = {-0x1.bcb7b1526e50ep-3, 0x1.287a7636f435fp-3, -0x1.bcb7b1526e50ep-4,
                                     0x1.63c62775250d8p-4, -0x1.287a7636f435fp-4, 0x1.fc3fa615105c7p-5};

inline double tail(const double* c, double z) {
  const double z2 = z * z;
  const double z4 = z2 * z2;  // in pairs, for a shorter chain of dependent operations
  return z2 * (((c[0] + z * c[1]) + z2 * (c[2] + z * c[3])) + z4 * (c[4] + z * c[5]));
}

// log(1 + z) - z from the five coefficients of one lane of ln_lg_tail
// (tables::lane_pair::ln or ::lg), fitted to the quick tables' range of z:
// two fewer operations than the series.
template <double tables::lane_pair::*lane>
inline double short_tail(double z) {
  const tables::lane_pair* c = tables::ln_lg_tail;
  const double z2 = z * z;
  return z2 * ((c[0].*lane + z * c[1].*lane) + z2 * ((c[2].*lane + z * c[3].*lane) + z2 * c[4].*lane));
}

// 1 - 2^-10 <= x < 1 + 2^-9 (x positive): one unsigned comparison of the
// bits, which order positive doubles as their values.
inline bool next_to_1(double x) {
  constexpr std::uint64_t low = 0x3FEFF80000000000u;   // 1 - 2^-10
  constexpr std::uint64_t high = 0x3FF0080000000000u;  // 1 + 2^-9
  return std::bit_cast<std::uint64_t>(x) - low < high - low;
}

// x = 2^e m, m in [1, 2): the index of e in tables::exponents (x's upper
// 12 bits, NaN there unless x is positive and normal), j, m's
// first 8 fraction bits rounded (m is within 2^-9 of 1 + j/256), and m with
// its upper `bits` bits apart.
struct split_significand {
  unsigned field;
  unsigned j;
  double m;
  double mh;
};

template <int bits>
inline split_significand split_of(double x) {
  const std::uint64_t b = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t frac = b & 0x000FFFFFFFFFFFFFu;
  const std::uint64_t m = frac | 0x3FF0000000000000u;
  return {static_cast<unsigned>(b >> 52), static_cast<unsigned>((frac + (std::uint64_t{1} << 43)) >> 44),
          std::bit_cast<double>(m), std::bit_cast<double>(m & ~((std::uint64_t{1} << (53 - bits)) - 1))};
}

// ln x = e ln2 - ln r + ln(1 + z), z = m r - 1, as hi + lo. With m.hi of 29
// bits, hi's parts are exact multiples of 2^-42 and hi is exact with no
// two-sum; lo gathers the small parts and the tail.
// Proof: docs/numerics.md, The quick logarithms.
inline dd::pair ln_pair(double x) {
  const split_significand s = split_of<29>(x);
  const tables::quick_log_entry& t = tables::quick_log_table[s.j];
  const double zh = s.mh * t.r - 1.0;
  const double zl = (s.m - s.mh) * t.r;
  const double e = tables::exponents.e[s.field];
  const double hi = (e * tables::ln_lg_log2_hi.ln + t.neg_log_hi.ln) + zh;
  const double lo = ((e * tables::ln_lg_log2_lo.ln + t.neg_log_lo.ln) + zl) + short_tail<&tables::lane_pair::ln>(zh + zl);
  return {hi, lo};
}

// The same in base 10. m.hi has 21 bits, so z.hi is a multiple of 2^-34 and
// z.hi log10e_short.hi (8 bits) an exact multiple of 2^-43, the grid of
// e log10_2.hi and log10(r).hi: hi is exact. The rest of z log10(e) goes into
// lo (|z.lo| < 2^-20).
inline dd::pair lg_pair(double x) {
  const split_significand s = split_of<21>(x);
  const tables::quick_log_entry& t = tables::quick_log_table[s.j];
  const double zh = s.mh * t.r - 1.0;
  const double zl = (s.m - s.mh) * t.r;
  const double e = tables::exponents.e[s.field];
  const double hi = (e * tables::ln_lg_log2_hi.lg + t.neg_log_hi.lg) + zh * tables::log10e_short.hi;
  const double lo = ((e * tables::ln_lg_log2_lo.lg + t.neg_log_lo.lg) +
                     (zh * tables::log10e_short.lo + zl * tables::log10e.hi)) +
                    short_tail<&tables::lane_pair::lg>(zh + zl);
  return {hi, lo};
}

// ln x and lg x of one argument at once: one split, one lookup, z.hi and
// z.lo once, then the two sums side by side, ln in lane 0 and lg in lane 1.
// The lg lane is lg_pair's; the ln lane takes lg's 21-bit split, and
// abs_bound still covers it.
// Proof: docs/numerics.md, The quick logarithms.
struct ln_lg_lanes {
  lanes::two hi;
  lanes::two lo;
};

inline ln_lg_lanes ln_lg_pair(double x) {
  using lanes::both;
  using lanes::load;
  const split_significand s = split_of<21>(x);
  const tables::quick_log_entry& t = tables::quick_log_table[s.j];
  const double zh = s.mh * t.r - 1.0;
  const double zl = (s.m - s.mh) * t.r;
  const lanes::two e = both(tables::exponents.e[s.field]);
  const lanes::two zhs = both(zh);
  const lanes::two zls = both(zl);
  const lanes::two hi = (e * load(tables::ln_lg_log2_hi) + load(t.neg_log_hi)) + zhs * load(tables::ln_lg_zh);
  const lanes::two zs = zhs + zls;
  const lanes::two z2s = zs * zs;
  const tables::lane_pair* c = tables::ln_lg_tail;  // short_tail, lane by lane
  const lanes::two tail =
      z2s * ((load(c[0]) + zs * load(c[1])) + z2s * ((load(c[2]) + zs * load(c[3])) + z2s * load(c[4])));
  const lanes::two lo = ((e * load(tables::ln_lg_log2_lo) + load(t.neg_log_lo)) +
                         (zhs * load(tables::ln_lg_zh_lo) + zls * load(tables::ln_lg_zl))) +
                        tail;
  return {hi, lo};
}

// The rounding test for both lanes at once, with abs_bound in each: true when
// both round. (The bounds are read from memory: a constant in the code would
// be built from one double, two instructions, every time.)
extern const tables::lane_pair abs_bounds;

inline bool round(const ln_lg_lanes& v, lanes::two& out) {
  return rounding_test::within(v.hi, v.lo, lanes::load(abs_bounds), out);
}

// Next to 1 (1 - 2^-10 <= x < 1 + 2^-9) the absolute bound would fail every
// small result, and ratios of close values are common arguments: z = x - 1
// is exact there, and the bound relative.
// Proof: docs/numerics.md, The quick logarithms.
inline bool ln_near1(double x, double& out) {
  const double z1 = x - 1.0;
  return rounding_test::checked({z1, tail(ln_coef, z1)}, ln_near1_bound, out);
}

inline bool lg_near1(double x, double& out) {
  const double z1 = x - 1.0;
  return rounding_test::checked({z1 * tables::log10e_short.hi, z1 * tables::log10e_short.lo + tail(lg_coef, z1)},
                                lg_near1_bound, out);
}

// ln x rounded when the rounding test can tell (true), else false; any x.
// For the tests, which check the quick phase on its own: ieee_math.h spells
// the same steps out (see there why).
inline bool ln(double x, double& out) {
  return next_to_1(x) ? ln_near1(x, out) : rounding_test::within(ln_pair(x), abs_bound, out);
}

inline bool lg(double x, double& out) {
  return next_to_1(x) ? lg_near1(x, out) : rounding_test::within(lg_pair(x), abs_bound, out);
}

}  // namespace platform::quick
