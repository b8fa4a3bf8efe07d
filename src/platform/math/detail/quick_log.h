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

namespace platform::fast {

// Error bounds: relative next to 1, where the result is z + O(z^2); absolute
// elsewhere, where |result| > 2^-10.
// Next to 1, |z| < 2^-9, ln: the tail z^2 P has a relative error below 2^-51
// (z^2 and the product each 2^-53, P ~ -1/2 to 2^-53 absolute from its two
// sums), so below 2^-52 z^2, 2^-61 relative to the result; with the
// truncation (2^-66) and the rounding of lo +- err (2^-63), below 2^-60.6.
constexpr double quick_ln_near1_bound = 0x1p-60;  // worst measured: 2^-61.8
constexpr double quick_near1_bound = 0x1p-59;     // lg; relative; worst measured: 2^-60.8
// Elsewhere hi is exact and the error is lo's; |z| <= 2^-9 (1 + 2^-8):
// - the tail polynomial: 2^-69.7 (ln) and 2^-71 (lg), from the generator;
// - its argument, z.hi + z.lo rounded (2^-62), times the tail's slope, at
//   most 2^-8.99 (ln; lg 2^-10.2): 2^-71 (lg 2^-72.2);
// - its evaluation: |tail| < 2^-18.99 (lg 2^-20.2), with the roundings of
//   z^2, of c0 + c1 z, of the sum before the last product and of that
//   product each a relative 2^-53 of the whole, the others far smaller:
//   4.1 2^-53 |tail|, 2^-69.95 (lg 2^-71.15);
// - the sums of lo: |lo| < 2^-18.9, the last rounding 2^-72, those of the
//   smaller parts (|z.lo| < 2^-28, e ln2.lo < 2^-34) below 2^-80; e ln2.lo
//   and ln(r).lo themselves, 2^-86;
// - lg: z.hi log10e_short.lo (< 2^-19.4) and its constant, 2^-73 each;
//   z.lo log10e (< 2^-21.2), 2^-75; their sum and its addition, 2^-73 each;
//   the last rounding, |lo| < 2^-18.7, 2^-72.
// In all below 2^-68.3 (ln) and 2^-69 (lg). The rounding test also needs the
// rounding of lo +- err, below 2^-71.8: 2^-67 covers both.
constexpr double quick_abs_bound = 0x1p-67;  // worst measured: ln 2^-69.0, lg 2^-69.8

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

// log(1 + z) - z from the five coefficients of ln_tail or lg_tail, fitted to
// the quick tables' range of z: two fewer operations than the series.
inline double short_tail(const double* c, double z) {
  const double z2 = z * z;
  return z2 * ((c[0] + z * c[1]) + z2 * ((c[2] + z * c[3]) + z2 * c[4]));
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

// ln x = e ln2 - ln r + ln(1 + z), z = m r - 1, as hi + lo. m.hi has 29
// bits and r 14, so m.hi r is exact and a multiple of 2^-42, and so is
// z.hi = m.hi r - 1 (|z.hi| < 2^-8); z.lo = m.lo r is exact (|z.lo| < 2^-28).
// e ln2.hi (11 bits times 42) is exact; it, ln(r).hi and z.hi are all
// multiples of 2^-42 and their sums stay below 2^10: hi is exact, with no
// two-sum. lo gathers the small parts and the tail.
inline dd::pair quick_ln_pair(double x) {
  const split_significand s = split_of<29>(x);
  const tables::quick_log_entry& t = tables::quick_log_table[s.j];
  const double zh = s.mh * t.r - 1.0;
  const double zl = (s.m - s.mh) * t.r;
  const double e = tables::exponents.e[s.field];
  const double hi = (e * tables::ln2.hi + t.neg_log_hi.ln) + zh;
  const double lo = ((e * tables::ln2.lo + t.neg_log_lo.ln) + zl) + short_tail(tables::ln_tail, zh + zl);
  return {hi, lo};
}

// The same in base 10. m.hi has 21 bits, so z.hi is a multiple of 2^-34 and
// z.hi log10e_short.hi (8 bits) an exact multiple of 2^-43, the grid of
// e log10_2.hi and log10(r).hi: hi is exact. The rest of z log10(e) goes into
// lo (|z.lo| < 2^-20).
inline dd::pair quick_lg_pair(double x) {
  const split_significand s = split_of<21>(x);
  const tables::quick_log_entry& t = tables::quick_log_table[s.j];
  const double zh = s.mh * t.r - 1.0;
  const double zl = (s.m - s.mh) * t.r;
  const double e = tables::exponents.e[s.field];
  const double hi = (e * tables::log10_2.hi + t.neg_log_hi.lg) + zh * tables::log10e_short.hi;
  const double lo = ((e * tables::log10_2.lo + t.neg_log_lo.lg) +
                     (zh * tables::log10e_short.lo + zl * tables::log10e.hi)) +
                    short_tail(tables::lg_tail, zh + zl);
  return {hi, lo};
}

// ln x and lg x of one argument at once: one split, one lookup, z.hi and
// z.lo once, then the two sums side by side, ln in lane 0 and lg in lane 1.
// The lg lane is quick_lg_pair's, operation for operation (in the ln lane,
// z.hi times 1 and z.hi times 0 plus z.lo times 1 are z.hi and z.lo, exact).
// The ln lane differs from quick_ln_pair only in the split: m.hi of 21 bits,
// so z.hi is a multiple of 2^-34 and hi is still exact; z.lo = m.lo r (32
// bits times 14, exact) is up to 2^-20 in place of 2^-28, and the rounding
// of (e ln2.lo + ln(r).lo) + z.lo, below 2^-19.9, grows from under 2^-80 to
// 2^-73. The ln error is then below 2^-69.7 + 2^-71 + 2^-69.95 + 2^-72 +
// 2^-73 + 3 2^-86 < 2^-68.1, and the rounding of lo +- err adds 2^-71.8:
// quick_abs_bound covers both lanes.
struct ln_lg_pair {
  lanes::two hi;
  lanes::two lo;
};

inline ln_lg_pair quick_ln_lg_pair(double x) {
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

// round_within for both lanes at once, with quick_abs_bound in each: true
// when both round. (The bounds are read from memory: a constant in the code
// would be built from one double, two instructions, every time.)
extern const tables::lane_pair quick_abs_bounds;

inline bool round_within(const ln_lg_pair& v, lanes::two& out) {
  const lanes::two err = lanes::load(quick_abs_bounds);
  const lanes::two a = v.hi + (v.lo + err);
  const lanes::two b = v.hi + (v.lo - err);
  out = a;
  return lanes::both_equal(a, b);
}

// Next to 1 (1 - 2^-10 <= x < 1 + 2^-9) the absolute bound would fail every
// small result, and ratios of close values are common arguments: z = x - 1
// is exact there, and the bound relative.
inline bool quick_ln_near1(double x, double& out) {
  const double z1 = x - 1.0;
  return round_checked({z1, tail(ln_coef, z1)}, quick_ln_near1_bound, out);
}

inline bool quick_lg_near1(double x, double& out) {
  const double z1 = x - 1.0;
  return round_checked({z1 * tables::log10e_short.hi, z1 * tables::log10e_short.lo + tail(lg_coef, z1)},
                       quick_near1_bound, out);
}

// ln x rounded when the rounding test can tell (true), else false; any x.
inline bool quick_ln(double x, double& out) {
  return next_to_1(x) ? quick_ln_near1(x, out) : round_within(quick_ln_pair(x), quick_abs_bound, out);
}

inline bool quick_lg(double x, double& out) {
  return next_to_1(x) ? quick_lg_near1(x, out) : round_within(quick_lg_pair(x), quick_abs_bound, out);
}

}  // namespace platform::fast
