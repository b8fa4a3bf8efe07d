#include "platform/math/detail/accurate/exact_math.h"

#include <bit>
#include <cstdint>

#include "platform/math/detail/accurate/fixed_point.h"

namespace platform::exact {

namespace {

using fixed::number;

static_assert(precision_limbs[levels - 1] <= fixed::max_frac);

// Bound on the error of every value computed below, in units of the last
// limb, with a margin of 8 over the series' and constants' errors.
// Proof: docs/numerics.md, The exact path.
constexpr std::uint32_t error_ulps = std::uint32_t{1} << 24;

// atanh(s) = s + s^3/3 + s^5/5 + ... for |s| <= 1/3.
number atanh(const number& s) {
  const number s2 = fixed::mul(s, s);
  number p = s;
  number sum = s;
  for (std::uint32_t k = 3;; k += 2) {
    p = fixed::mul(p, s2);
    if (fixed::is_zero(p)) break;
    sum = fixed::add(sum, fixed::div_small(p, k));
  }
  return sum;
}

// n c, |n| < 2^31.
number times(const number& c, int n) {
  const number m = fixed::mul_small(c, static_cast<std::uint32_t>(n < 0 ? -n : n));
  return n < 0 ? fixed::neg(m) : m;
}

// The centres c = C / 32 that split [0.75, 1.5) for ln m: C from 24 to 48,
// the nearest to 32 m.
constexpr std::uint32_t first_centre = 24;
constexpr std::uint32_t centres = 25;

// 2 atanh((num - den) / (num + den)) = ln(num / den), num and den below 2^60.
number ln_of_ratio(std::uint64_t num, std::uint64_t den, int frac) {
  number s = fixed::ratio(num >= den ? num - den : den - num, num + den, frac);
  s.neg = num < den;
  return fixed::mul_small(atanh(s), 2);
}

struct constants {
  number ln2;
  number ln10;
  number log10e;  // 1 / ln 10
  number ln_centre[centres];  // ln(C / 32)
};

constants make_constants(int frac) {
  constants c;
  // ln 2 = 2 atanh(1/3); ln 10 = 3 ln 2 + ln(5/4) = 3 ln 2 + 2 atanh(1/9).
  c.ln2 = fixed::mul_small(atanh(fixed::div_small(fixed::from_int(1, frac), 3)), 2);
  const number ln54 = fixed::mul_small(atanh(fixed::div_small(fixed::from_int(1, frac), 9)), 2);
  c.ln10 = fixed::add(fixed::mul_small(c.ln2, 3), ln54);
  c.log10e = fixed::div(fixed::from_int(1, frac), c.ln10);
  for (std::uint32_t i = 0; i < centres; ++i) c.ln_centre[i] = ln_of_ratio(first_centre + i, 32, frac);
  return c;
}

// Computed once per level, on its first use (thread-safe initialisation):
// a run that never leaves the first level never builds the others.
const constants& constants_at(int level) {
  static const constants c0 = make_constants(precision_limbs[0]);
  if (level == 0) return c0;
  static const constants c1 = make_constants(precision_limbs[1]);
  if (level == 1) return c1;
  static const constants c2 = make_constants(precision_limbs[2]);
  return c2;
}

// Whether every value within error_ulps of v, times 2^k, rounds to the same
// double; if so, that double goes to out.
bool decide(const number& v, int k, double& out) {
  const number err = fixed::ulps(error_ulps, v.frac);
  const double lo = fixed::round_scaled(fixed::sub(v, err), k);
  const double hi = fixed::round_scaled(fixed::add(v, err), k);
  if (std::bit_cast<std::uint64_t>(lo) != std::bit_cast<std::uint64_t>(hi)) return false;
  out = lo;
  return true;
}

// x = m * 2^e with m in [0.75, 1.5).
void reduce(double x, double& m, int& e) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  e = 0;
  if ((bits >> 52) == 0) {  // subnormal: scale into the normal range
    bits = std::bit_cast<std::uint64_t>(x * 18014398509481984.0);  // 2^54
    e = -54;
  }
  e += static_cast<int>(bits >> 52) - 1023;
  bits = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52);
  m = std::bit_cast<double>(bits);
  if (m >= 1.5) {
    m *= 0.5;
    ++e;
  }
}

// ln x at one level's precision: ln m = ln(C / 32) + 2 atanh(s) about the
// centre nearest m = M / 2^53 (exact), a short series at every precision.
// Proof: docs/numerics.md, The exact path.
number ln_fixed(double x, int level) {
  const constants& c = constants_at(level);
  double m;
  int e;
  reduce(x, m, e);
  const auto mi = static_cast<std::uint64_t>(m * 0x1p53);
  const auto centre = static_cast<std::uint32_t>((mi + (std::uint64_t{1} << 47)) >> 48);  // 32 m rounded
  const number lnm = fixed::add(c.ln_centre[centre - first_centre],
                                ln_of_ratio(mi << 5, static_cast<std::uint64_t>(centre) << 53,
                                            precision_limbs[level]));
  return fixed::add(times(c.ln2, e), lnm);
}

// The first level that decides, from the lowest; the last, 1024 bits, is
// reached by no known double.
double first_decided(bool (*at)(int, double, double&), double x) {
  double out = 0;
  for (int level = 0; level < levels; ++level)
    if (at(level, x, out)) return out;
  return out;
}

}  // namespace

bool ln_at(int level, double x, double& out) { return decide(ln_fixed(x, level), 0, out); }

bool lg_at(int level, double x, double& out) {
  return decide(fixed::mul(ln_fixed(x, level), constants_at(level).log10e), 0, out);
}

bool pow10_at(int level, double y, double& out) {
  // 10^y = 2^k exp(r) with r = y ln 10 - k ln 2, |r| < 0.35 + 2^-40.
  const double kd = y * 3.321928094887362;  // log2(10); k need not be the nearest
  const int k = static_cast<int>(kd < 0 ? kd - 0.5 : kd + 0.5);
  const int frac = precision_limbs[level];
  const constants& c = constants_at(level);
  const number r = fixed::sub(fixed::mul(fixed::from_double(y, frac), c.ln10), times(c.ln2, k));
  // exp(r) = sum of r^n / n!, positive and negative terms apart.
  number pos = fixed::from_int(1, frac);
  number negs = fixed::zero(frac);
  number p = pos;
  number ar = r;
  ar.neg = false;
  for (std::uint32_t n = 1;; ++n) {
    p = fixed::div_small(fixed::mul(p, ar), n);
    if (fixed::is_zero(p)) break;
    if (r.neg && (n & 1)) negs = fixed::add(negs, p);
    else pos = fixed::add(pos, p);
  }
  return decide(fixed::sub(pos, negs), k, out);
}

double ln(double x) { return first_decided(ln_at, x); }
double lg(double x) { return first_decided(lg_at, x); }
double pow10(double y) { return first_decided(pow10_at, y); }

}  // namespace platform::exact
