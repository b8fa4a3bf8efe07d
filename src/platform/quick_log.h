// The quick phase of the logarithms, in plain doubles: inline, since it
// answers almost every call. ln x and lg x for positive normal finite x, rounded
// when the rounding test can tell (true), else false.
#pragma once

#include <bit>
#include <cstdint>

#include "double_double.h"
#include "ieee_tables.h"
#include "log_reduction.h"
#include "rounding_test.h"

namespace platform::fast {

// Error bounds: relative next to 1, where the result is z + O(z^2); absolute
// elsewhere, where |result| > 2^-10 and the error comes from the small parts.
// The roundings that scale with the result (of lo +- err) stay below 2^-100
// |result|, and |result| < 745 < 2^10 for every double: 2^-90 covers them, so
// the bound is one constant.
// Next to 1, |z| < 2^-9, ln: the tail z^2 P has a relative error below 2^-51
// (z^2 and the product each 2^-53, P ~ -1/2 to 2^-53 absolute from its two
// sums), so below 2^-52 z^2, 2^-61 relative to the result; with the
// truncation (2^-66) and the rounding of lo +- err (2^-63), below 2^-60.6.
constexpr double quick_ln_near1_bound = 0x1p-60;          // worst measured: 2^-61.8
constexpr double quick_near1_bound = 0x1p-59;             // lg; relative; worst measured: 2^-60.8
constexpr double quick_abs_bound = 0x1p-67 + 0x1p-90;     // worst measured: 2^-70.1

// z = m r - 1 as hi + lo exactly, |z| < 2^-9, without a full product: m's
// upper 29 bits times r (24 bits) is exact and close to 1, so subtracting 1 is
// exact; the lower 24 bits times r are exact too. hi is a multiple of 2^-53,
// so it has at most 45 significant bits. At j = 0 and 256, r = 1 and the
// whole of m - 1 goes into hi: split, its halves could cancel each other.
inline dd::pair z_of(double m, double r, unsigned j) {
  const std::uint64_t keep = (j & 255) == 0 ? ~std::uint64_t{0} : ~std::uint64_t{0xFFFFFF};
  const double mh = std::bit_cast<double>(std::bit_cast<std::uint64_t>(m) & keep);
  return {mh * r - 1.0, (m - mh) * r};
}

// ln(1 + z) - z = z^2 (-1/2 + z/3 - ... + z^5/7), and the same in base 10,
// in plain doubles. The rest is below 2^-66 |z|.
inline constexpr double ln_coef[] = {-0.5, 0x1.5555555555555p-2, -0.25, 0.2, -0x1.5555555555555p-3, 0x1.2492492492492p-3};
// The same times log10(e).
inline constexpr double lg_coef[] = {-0x1.bcb7b1526e50ep-3, 0x1.287a7636f435fp-3, -0x1.bcb7b1526e50ep-4,
                              0x1.63c62775250d8p-4, -0x1.287a7636f435fp-4, 0x1.fc3fa615105c7p-5};

inline double tail(const double* c, double z) {
  const double z2 = z * z;
  const double z4 = z2 * z2;  // in pairs, for a shorter chain of dependent operations
  return z2 * (((c[0] + z * c[1]) + z2 * (c[2] + z * c[3])) + z4 * (c[4] + z * c[5]));
}

// z = m r - 1 as hi + lo exactly, for the quick phase: as z_of, but without
// the case of r = 1, which there comes only with e != 0 (next to 1 the quick
// phase takes the short path), where hi and lo need not be apart.
inline dd::pair quick_z_of(double m, double r) {
  const double mh = std::bit_cast<double>(std::bit_cast<std::uint64_t>(m) & ~std::uint64_t{0xFFFFFF});
  return {mh * r - 1.0, (m - mh) * r};
}

// 1 - 2^-10 <= x < 1 + 2^-9 (x positive): one unsigned comparison of the
// bits, which order positive doubles as their values.
inline bool next_to_1(double x) {
  constexpr std::uint64_t low = 0x3FEFF80000000000u;   // 1 - 2^-10
  constexpr std::uint64_t high = 0x3FF0080000000000u;  // 1 + 2^-9
  return std::bit_cast<std::uint64_t>(x) - low < high - low;
}

// Quick phase: e ln2.hi + ln(1/r).hi is exact (both on the grid of 2^-42,
// below 2^10), then summed exactly with z.hi (smaller in exponent, or the
// first sum is 0), the rest in one double. |lo| < 2^-9 |hi|, as the rounding
// test needs.
inline bool quick_ln(double x, double& out) {
  // Next to 1 (j = 0 or 256, e = 0) the general path reduces to this, bit for
  // bit; taken first, it skips the table and the exact sums (ratios of close
  // values are common arguments).
  if (next_to_1(x)) [[unlikely]] {
    const double z1 = x - 1.0;  // exact there
    return round_checked({z1, tail(ln_coef, z1)}, quick_ln_near1_bound, out);
  }
  const reduced a = reduce_normal(x);
  const tables::quick_log_entry& t = tables::quick_ln_table[a.j];
  const dd::pair z = quick_z_of(a.m, t.r);
  const double de = static_cast<double>(a.e);
  const dd::pair s = dd::fast_two_sum(de * tables::ln2.hi + t.neg_log.hi, z.hi);
  const double lo = (((de * tables::ln2.lo + t.neg_log.lo) + s.lo) + z.lo) + tail(ln_coef, z.hi + z.lo);
  return round_within({s.hi, lo}, quick_abs_bound, out);
}

// The same in base 10; z.hi log10(e) is split in z.hi times 8 bits (exact)
// and the rest.
inline bool quick_lg(double x, double& out) {
  if (next_to_1(x)) [[unlikely]] {
    const double z1 = x - 1.0;  // exact there
    return round_checked({z1 * tables::log10e_short.hi, z1 * tables::log10e_short.lo + tail(lg_coef, z1)},
                         quick_near1_bound, out);
  }
  const reduced a = reduce_normal(x);
  const tables::quick_log_entry& t = tables::quick_lg_table[a.j];
  const dd::pair z = quick_z_of(a.m, t.r);
  const double de = static_cast<double>(a.e);
  const dd::pair s = dd::fast_two_sum(de * tables::log10_2.hi + t.neg_log.hi, z.hi * tables::log10e_short.hi);
  const double lo = (((de * tables::log10_2.lo + t.neg_log.lo) + s.lo) +
                     (z.hi * tables::log10e_short.lo + z.lo * tables::log10e.hi)) +
                    tail(lg_coef, z.hi + z.lo);
  return round_within({s.hi, lo}, quick_abs_bound, out);
}

}  // namespace platform::fast
