// Every range that ln, lg and pow10 tell apart, against MPFR: each comparison
// that picks a path (next to 1, the table intervals and their edges, the
// exact path's halving of the significand, subnormal arguments, the largest doubles, the
// exponents next to 0, the overflow and the underflow, the scaling of the
// power's result) is sampled over its whole width and a little beyond, at the
// boundary itself and its neighbours, uniformly in ulps and log-uniformly in
// the distance from the boundary. The public functions are checked, and each
// phase is called directly over the ranges where it is used: the quick phases
// within their error bounds, the double-double phases and the exact path,
// which a normal call reaches only for the rare undecided arguments.
//
// Random samples per range grow with VANTOR_MPFR_COUNT (default 300000, as in
// ieee_math_mpfr_test); the seed is VANTOR_MPFR_SEED (default 1).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ieee_math_inputs.h"
#include "mpfr_reference.h"
#include "platform/math/detail/accurate/accurate_log.h"
#include "platform/math/detail/accurate/accurate_pow10.h"
#include "platform/math/detail/accurate/exact_math.h"
#include "platform/math/ieee_math.h"
#include "sweep_scale.h"

namespace {

using ieee_inputs::fn;
using ieee_inputs::from_bits;
using ieee_inputs::reference;
namespace quick = platform::quick;
namespace double_double = platform::double_double;
namespace reduction = platform::reduction;
namespace dd = platform::dd;

std::uint64_t env_or(const char* var, std::uint64_t fallback) {
  const char* s = std::getenv(var);
  return s && *s ? std::strtoull(s, nullptr, 10) : fallback;
}

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// x moved by d ulps, away from 0 for d > 0: doubles of one sign are ordered
// as their bits.
double ulps_away(double x, std::int64_t d) { return from_bits(bits_of(x) + static_cast<std::uint64_t>(d)); }

// An argument, the range it was drawn for, and MPFR's results: ln and lg
// for the logarithms, 10^x in `want` for the power.
struct sample {
  const char* range;
  double x;
  double want = 0;
  double want_lg = 0;
};

// Builds the inputs of one function, range by range.
class sampler {
 public:
  explicit sampler(std::uint64_t salt)
      : r_(env_or("VANTOR_MPFR_SEED", 1) * 1000 + salt),
        per_range_(env_or("VANTOR_MPFR_COUNT", 300000) / 1000 * sweep_scale / 10) {}

  void range(const char* name) { name_ = name; }
  void add(double x) { v_.push_back({name_, x}); }

  // b and its k neighbours on each side.
  void at(double b, int k = 4) {
    add(b);
    for (int i = 1; i <= k; ++i) {
      add(ulps_away(b, i));
      add(ulps_away(b, -i));
    }
  }

  // weight * per_range values uniform in ulps between a and b, of one sign,
  // |a| < |b|.
  void across(double a, double b, double weight = 1) {
    const std::uint64_t lo = bits_of(a);
    const std::uint64_t n = bits_of(b) - lo + 1;
    for (std::uint64_t i = 0; i < count(weight); ++i) add(from_bits(lo + r_.below(n)));
  }

  // weight * per_range values on both sides of b, at distances log-uniform
  // from 1 to 2^log2_reach ulps.
  void around(double b, int log2_reach, double weight = 1) {
    for (std::uint64_t i = 0; i < count(weight); ++i) {
      const double u = static_cast<double>(r_.next() >> 11) * 0x1p-53;
      const auto d = static_cast<std::int64_t>(std::exp2(u * log2_reach));
      add(ulps_away(b, r_.below(2) ? d : -d));
    }
  }

  std::uint64_t below(std::uint64_t n) { return r_.below(n); }

  // The samples, with those outside (lowest, highest) left out, and the
  // results of f and g (if any) from MPFR.
  std::vector<sample> take(double lowest, double highest, fn f, const fn* g) {
    reference ref;
    std::vector<sample> kept;
    for (sample s : v_) {
      if (!(s.x > lowest && s.x < highest)) continue;
      s.want = ref(f, s.x);
      if (g) s.want_lg = ref(*g, s.x);
      kept.push_back(s);
    }
    return kept;
  }

 private:
  std::uint64_t count(double weight) const {
    return static_cast<std::uint64_t>(std::ceil(weight * static_cast<double>(per_range_)));
  }

  ieee_inputs::rng r_;
  std::uint64_t per_range_;
  const char* name_ = "";
  std::vector<sample> v_;
};

double nearest(const char* decimal) { return std::strtod(decimal, nullptr); }

// Positive finite arguments of the logarithms, range by range.
const std::vector<sample>& log_samples() {
  static const std::vector<sample> samples = [] {
    sampler s(201);
    // quick::next_to_1: 1 - 2^-10 <= x < 1 + 2^-9, then z = x - 1 and a
    // relative bound; outside, the table and an absolute bound.
    s.range("next to 1");
    for (const double b : {1.0, 1 - 0x1p-10, 1 + 0x1p-9}) s.at(b, 8);
    s.around(1.0, 46, 8);  // up to 2^-6 from 1
    s.around(1 - 0x1p-10, 41, 4);
    s.around(1 + 0x1p-9, 42, 4);
    s.across(1 - 0x1p-8, 1 + 0x1p-7, 8);
    // The table index j: m = 1 + j/256 +- 2^-9. Every interval's upper edge
    // and its whole width, for x in [1, 2) and [0.5, 1) and at a random
    // exponent; j = 0 and 256 are the table's edges (m next to 1 and 2), where
    // the double-double phase relies on the table's terms vanishing exactly
    // next to 1 (x in [0.5, 1) takes e = -1 and j = 256).
    s.range("table intervals");
    for (int j = 0; j <= 256; ++j) {
      const int exponents[] = {0, -1, static_cast<int>(s.below(2046)) - 1022};
      for (const int e : exponents) {
        const double lower = std::ldexp(1 + (2 * j - 1) / 512.0, e);
        const double upper = std::ldexp(1 + (2 * j + 1) / 512.0, e);
        if (j < 256) s.at(upper, 2);
        s.across(j == 0 ? std::ldexp(1, e) : lower, j == 256 ? std::ldexp(2, e) : upper, 0.05);
      }
    }
    s.range("powers of 2");
    for (int e = -1022; e <= 1023; ++e) s.at(std::ldexp(1, e), 1);
    // The exact path: m in [0.75, 1.5) and the centre C / 32 nearest to it,
    // C from 24 to 48.
    s.range("exact path centres");
    for (int c = 23; c <= 49; ++c) {  // and the next centre beyond each end
      const int e = static_cast<int>(s.below(2046)) - 1022;
      s.at(std::ldexp((c + 0.5) / 32, e), 2);
      s.across(std::ldexp((c - 0.5) / 32, e), std::ldexp((c + 0.5) / 32, e), 0.1);
    }
    for (const int e : {-1021, -1, 0, 1, 700}) s.at(std::ldexp(1.5, e), 3);
    // Subnormal arguments are scaled into the normal range (the quick phase
    // leaves them alone); every exponent field, and both ends of each.
    s.range("subnormal and extreme");
    s.at(0x1p-1022, 8);
    s.at(from_bits(0x000FFFFFFFFFFFFFu), 4);
    for (std::uint64_t b = 1; b <= 8; ++b) s.add(from_bits(b));
    for (int k = 0; k < 52; ++k) s.add(from_bits((std::uint64_t{1} << k) + s.below(std::uint64_t{1} << k)));
    s.across(from_bits(1), 0x1p-1022, 2);
    s.at(std::numeric_limits<double>::max(), 8);
    s.across(0x1p1020, std::numeric_limits<double>::max(), 1);
    for (std::uint64_t field = 0; field <= 2046; ++field)
      s.add(from_bits(field << 52 | s.below(std::uint64_t{1} << 52)));
    // lg is exact at 10^0 .. 10^22; their neighbours are ordinary.
    s.range("powers of ten");
    for (int k = -30; k <= 30; ++k) s.at(nearest(("1e" + std::to_string(k)).c_str()), 8);
    const fn lg = fn::lg;
    return s.take(0, std::numeric_limits<double>::infinity(), fn::ln, &lg);
  }();
  return samples;
}

// log10(m 2^e), rounded.
double log10_of(std::uint64_t m, long e) {
  mpfr_t t;
  mpfr_init2(t, 256);
  mpfr_set_uj(t, m, MPFR_RNDN);
  mpfr_mul_2si(t, t, e, MPFR_RNDN);
  mpfr_log10(t, t, MPFR_RNDN);
  const double out = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
  return out;
}

// 256 log2(10), as the reduction's.
constexpr double steps_per_unit = 0x1.a934f0979a371p+9;

// Exponents of pow10, range by range.
const std::vector<sample>& pow10_samples() {
  static const std::vector<sample> samples = [] {
    sampler s(202);
    // |y| < 2^-60 gives 1 at once; the quick phase covers 2^-60 <= |y| < 307
    // (quick::ordinary_exponent). 10^y stays 1 up to about 2^-54.2 (2^-55.2
    // below 0).
    s.range("next to 0");
    for (const double sign : {1.0, -1.0}) {
      s.at(sign * 0x1p-60, 8);
      s.around(sign * 0x1p-60, 50, 2);
      s.across(sign * 0x1p-70, sign * 0x1p-50, 2);
    }
    s.range("ordinary bound");
    for (const double sign : {1.0, -1.0}) {
      s.at(sign * 307, 8);
      s.around(sign * 307, 44);
    }
    // n = 256 k + j, the integer nearest 256 y log2(10): 2^k scales the quick
    // phase's result while k is in [-1020, 1023] (reduction::normal_scale); below,
    // the result is subnormal, above it overflows. The edges between n and
    // n + 1 next to each k there, and the whole width of each k.
    s.range("scaling edges");
    for (const int k : {-1026, -1025, -1024, -1023, -1022, -1021, -1020, -1019, 1020, 1021, 1022, 1023, 1024}) {
      for (int dn = -2; dn <= 2; ++dn) {
        const double edge = (256.0 * k + dn - 0.5) / steps_per_unit;
        s.at(edge, 3);
        s.around(edge, 30, 0.2);
      }
      s.across((256.0 * k - 0.5) / steps_per_unit, (256.0 * k + 255.5) / steps_per_unit, 2);
    }
    // Above 308.3 the power is infinity at once, below -323.7 zero; the true
    // limits are where 10^y rounds to 2^1024 and to 0.
    s.range("overflow and underflow");
    const double overflow = log10_of((std::uint64_t{1} << 54) - 1, 970);  // 2^1024 - 2^970
    const double underflow = log10_of(1, -1075);
    for (const double b : {308.3, overflow, -323.7, underflow, log10_of(1, -1074), log10_of(1, -1022)}) {
      s.at(b, 8);
      s.around(b, 44, 2);
    }
    s.across(307.0, 310.0, 2);
    s.across(-307.0, -325.0, 4);
    // The table index j = n mod 256: each interval's edge, at a random k.
    s.range("table intervals");
    for (int j = 0; j < 256; ++j) {
      const double n = 256.0 * (static_cast<double>(s.below(2040)) - 1020) + j;
      const double edge = (n + 0.5) / steps_per_unit;
      s.at(edge, 2);
      s.around(edge, 36, 0.1);
    }
    // 10^0 .. 10^22 are exact, 10^23 a tie; the other integers are ordinary.
    s.range("integers");
    for (int k = -30; k <= 30; ++k)
      if (k != 0) s.at(k, 4);
    s.across(-330.0, 330.0, 4);
    return s.take(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), fn::pow10,
                  nullptr);
  }();
  return samples;
}

// Counts mismatches against the reference, printing the first few with
// their range.
struct tally {
  const char* what;
  std::uint64_t inputs = 0;
  std::uint64_t mismatches = 0;

  void check(const sample& s, double want, double got) {
    ++inputs;
    if (bits_of(want) == bits_of(got)) return;
    if (++mismatches <= 10)
      ADD_FAILURE() << what << "(" << std::hexfloat << s.x << ") = " << got << ", MPFR: " << want << " ("
                    << s.range << ")";
  }
};

// f(x) times 2^-scale to 160 bits, far beyond the errors measured here.
class exact_value {
 public:
  exact_value() { mpfr_init2(v_, 160); }
  ~exact_value() { mpfr_clear(v_); }
  exact_value(const exact_value&) = delete;
  exact_value& operator=(const exact_value&) = delete;

  const exact_value& of(fn f, double x, long scale = 0) {
    mpfr_set_d(v_, x, MPFR_RNDN);
    if (f == fn::ln) mpfr_log(v_, v_, MPFR_RNDN);
    else if (f == fn::lg) mpfr_log10(v_, v_, MPFR_RNDN);
    else mpfr_exp10(v_, v_, MPFR_RNDN);
    mpfr_mul_2si(v_, v_, -scale, MPFR_RNDN);
    return *this;
  }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

// The worst error of a phase's hi + lo against the exact value, absolute or
// relative; the first few beyond the bound are printed.
class error_meter {
 public:
  error_meter(const char* what, double bound, bool relative) : what_(what), bound_(bound), relative_(relative) {
    mpfr_init2(sum_, 256);
  }
  ~error_meter() {
    mpfr_clear(sum_);
    std::printf("%s: %llu values, worst error 2^%.2f (bound 2^%.2f)\n", what_,
                static_cast<unsigned long long>(values_), std::log2(worst_), std::log2(bound_));
  }
  error_meter(const error_meter&) = delete;
  error_meter& operator=(const error_meter&) = delete;

  void check(const sample& s, const exact_value& exact, dd::pair v) {
    mpfr_set_d(sum_, v.hi, MPFR_RNDN);
    mpfr_add_d(sum_, sum_, v.lo, MPFR_RNDN);  // exact at 256 bits
    mpfr_sub(sum_, sum_, exact.get(), MPFR_RNDN);
    if (relative_) mpfr_div(sum_, sum_, exact.get(), MPFR_RNDN);
    const double err = std::fabs(mpfr_get_d(sum_, MPFR_RNDU));
    ++values_;
    if (err > worst_) worst_ = err;
    if (err >= bound_ && ++beyond_ <= 10)
      ADD_FAILURE() << what_ << " at " << std::hexfloat << s.x << ": error " << err << ", bound " << bound_ << " ("
                    << s.range << ")";
  }

 private:
  const char* what_;
  double bound_;
  bool relative_;
  mpfr_t sum_;
  double worst_ = 0;
  std::uint64_t values_ = 0;
  std::uint64_t beyond_ = 0;
};

TEST(ieee_math_ranges, LogarithmsRoundAsMpfrInEveryRange) {
  tally ln{"ln"}, lg{"lg"}, both_ln{"ln_and_lg(...).ln"}, both_lg{"ln_and_lg(...).lg"};
  for (const sample& s : log_samples()) {
    const double want_ln = s.want;
    const double want_lg = s.want_lg;
    ln.check(s, want_ln, platform::ln(s.x));
    lg.check(s, want_lg, platform::lg(s.x));
    const platform::ln_lg both = platform::ln_and_lg(s.x);
    both_ln.check(s, want_ln, both.ln);
    both_lg.check(s, want_lg, both.lg);
  }
  std::printf("%llu arguments\n", static_cast<unsigned long long>(ln.inputs));
  EXPECT_GT(ln.inputs, 2000u);
  EXPECT_EQ(ln.mismatches + lg.mismatches + both_ln.mismatches + both_lg.mismatches, 0u);
}

TEST(ieee_math_ranges, PowerRoundsAsMpfrInEveryRange) {
  tally t{"pow10"};
  for (const sample& s : pow10_samples()) t.check(s, s.want, platform::pow10(s.x));
  std::printf("%llu exponents\n", static_cast<unsigned long long>(t.inputs));
  EXPECT_GT(t.inputs, 2000u);
  EXPECT_EQ(t.mismatches, 0u);
}

// The quick phases of the logarithms, called directly on every normal
// argument: the one next_to_1 picks stays within its bound (less the rounding
// of lo +- err, which the bound also covers), and what the rounding test
// decides is MPFR's result, in ln, lg and both lanes of ln_and_lg.
TEST(ieee_math_ranges, LogQuickPhasesStayWithinTheirBounds) {
  // Next to 1, |lo| < 2^-10 |hi|: lo +- err rounds by at most 2^-63 |hi|.
  error_meter near1_ln("ln next to 1", quick::ln_near1_bound - 0x1p-63, true);
  error_meter near1_lg("lg next to 1", quick::lg_near1_bound - 0x1p-63, true);
  // Elsewhere |lo| < 2^-18.7: the rounding of lo +- err is below 2^-71.8.
  const double abs_bound = quick::abs_bound - 0x1.2p-72;
  error_meter table_ln("ln", abs_bound, false), table_lg("lg", abs_bound, false);
  error_meter lane_ln("ln_and_lg, ln lane", abs_bound, false), lane_lg("ln_and_lg, lg lane", abs_bound, false);
  exact_value ln_exact, lg_exact;
  tally ln{"quick ln"}, lg{"quick lg"}, lanes_ln{"quick ln_and_lg lane ln"}, lanes_lg{"quick ln_and_lg lane lg"};
  for (const sample& s : log_samples()) {
    const double x = s.x;
    if (x < 0x1p-1022) continue;
    double out;
    if (quick::ln(x, out)) ln.check(s, s.want, out);
    if (quick::lg(x, out)) lg.check(s, s.want_lg, out);
    if (quick::next_to_1(x)) {
      if (x == 1) continue;
      const double z = x - 1;
      near1_ln.check(s, ln_exact.of(fn::ln, x), {z, quick::tail(quick::ln_coef, z)});
      near1_lg.check(s, lg_exact.of(fn::lg, x),
                     {z * platform::tables::log10e_short.hi,
                      z * platform::tables::log10e_short.lo + quick::tail(quick::lg_coef, z)});
      continue;
    }
    ln_exact.of(fn::ln, x);
    lg_exact.of(fn::lg, x);
    table_ln.check(s, ln_exact, quick::ln_pair(x));
    table_lg.check(s, lg_exact, quick::lg_pair(x));
    const quick::ln_lg_lanes v = quick::ln_lg_pair(x);
    lane_ln.check(s, ln_exact, {v.hi[0], v.lo[0]});
    lane_lg.check(s, lg_exact, {v.hi[1], v.lo[1]});
    platform::lanes::two both;
    if (quick::round(v, both)) {
      lanes_ln.check(s, s.want, both[0]);
      lanes_lg.check(s, s.want_lg, both[1]);
    }
  }
  EXPECT_GT(ln.inputs, 2000u);
  EXPECT_EQ(ln.mismatches + lg.mismatches + lanes_ln.mismatches + lanes_lg.mismatches, 0u);
}

// Next to 1 the quick phase decides almost every argument: with the relative
// bound at most 2 2^-60 / 2^-53 (ln) and 2 2^-59 / 2^-53 (lg) of them are
// left undecided, where the table's absolute bound would leave 6% to 25% of
// those with |ln x| < 2^-9. Each octave of |x - 1| inside the range apart.
TEST(ieee_math_ranges, LogQuickPhaseDecidesNextTo1) {
  ieee_inputs::rng r(env_or("VANTOR_MPFR_SEED", 1) * 1000 + 203);
  constexpr int per_octave = 4000;
  for (const int side : {1, -1}) {
    for (int k = side > 0 ? 9 : 10; k <= 30; ++k) {
      const double a = 1 + side * std::ldexp(1, -k - 1);
      const double b = 1 + side * std::ldexp(1, -k);
      const std::uint64_t lo = std::min(bits_of(a), bits_of(b));
      const std::uint64_t n = std::max(bits_of(a), bits_of(b)) - lo;
      int undecided_ln = 0, undecided_lg = 0;
      for (int i = 0; i < per_octave; ++i) {
        const double x = from_bits(lo + r.below(n));
        double out;
        undecided_ln += !quick::ln(x, out);
        undecided_lg += !quick::lg(x, out);
      }
      EXPECT_LT(undecided_ln, per_octave * 4 / 100) << "ln, x - 1 = " << (side > 0 ? "" : "-") << "2^-" << k + 1
                                                    << " .. 2^-" << k;
      EXPECT_LT(undecided_lg, per_octave * 6 / 100) << "lg, x - 1 = " << (side > 0 ? "" : "-") << "2^-" << k + 1
                                                    << " .. 2^-" << k;
    }
  }
}

// The double-double phase of the logarithms (accurate_log.cpp), which a call
// reaches only when the quick phase cannot decide: ln_pair within its bound
// of 2^-68 (relative) on every positive argument, subnormals included, and
// every rounding it decides MPFR's. It leaves a few arguments undecided, most
// of them within 2^-30 of 1, where z = x - 1 has few bits and ln x =
// z - z^2/2 + z^3/3 - ... lies next to a double or a midpoint by its form:
// those are not counted.
TEST(ieee_math_ranges, LogDoubleDoublePhaseRoundsAsMpfr) {
  error_meter pair("ln_pair", 0x1p-68, true);
  exact_value exact;
  tally ln{"double_double::ln"}, lg{"double_double::lg"};
  std::uint64_t undecided = 0;
  for (const sample& s : log_samples()) {
    if (s.x != 1) pair.check(s, exact.of(fn::ln, s.x), double_double::ln_pair(s.x));
    double out;
    const bool counted = std::fabs(s.x - 1) >= 0x1p-30;
    if (double_double::ln(s.x, out)) ln.check(s, s.want, out);
    else undecided += counted;
    if (double_double::lg(s.x, out)) lg.check(s, s.want_lg, out);
    else undecided += counted;
  }
  EXPECT_EQ(ln.mismatches + lg.mismatches, 0u);
  EXPECT_LT(undecided, ln.inputs / 1000 + 1) << "the double-double phase decides all but a few";
}

// The exact path, called directly on every argument but its exact cases
// (ln 1, lg of 10^0 .. 10^22).
TEST(ieee_math_ranges, LogExactPathRoundsAsMpfr) {
  tally ln{"exact::ln"}, lg{"exact::lg"};
  for (const sample& s : log_samples()) {
    if (s.x != 1) ln.check(s, s.want, platform::exact::ln(s.x));
    const double l = std::round(std::log10(s.x));
    if (!(l >= 0 && l <= 22 && s.x == ieee_inputs::pow10_exact(static_cast<int>(l))))
      lg.check(s, s.want_lg, platform::exact::lg(s.x));
  }
  EXPECT_EQ(ln.mismatches + lg.mismatches, 0u);
}

// The quick phase of 10^y, called directly wherever its result can be scaled
// (reduction::normal_scale), the exponents that the quick path leaves to the
// rare one included: 2^(j/256) exp(r) within quick::pow10_bound of 10^y / 2^k
// (less the rounding of lo +- err), and every rounding it decides MPFR's.
TEST(ieee_math_ranges, PowerQuickPhaseStaysWithinItsBound) {
  error_meter meter("quick pow10", quick::pow10_bound - 0x1p-62, true);
  exact_value exact;
  tally t{"quick pow10"};
  for (const sample& s : pow10_samples()) {
    const double y = s.x;
    if (!(std::fabs(y) >= 0x1p-60 && std::fabs(y) <= 309)) continue;
    const reduction::pow10_reduced a = reduction::pow10(y);
    if (!reduction::normal_scale(a.k)) continue;
    const dd::pair p = quick::pow10_pair(y, a.nd, *a.two_j);
    meter.check(s, exact.of(fn::pow10, y, static_cast<long>(a.k)), p);
    double m;
    if (platform::rounding_test::checked(p, quick::pow10_bound, m)) t.check(s, s.want, m * reduction::scale_of(a.k));
  }
  EXPECT_GT(t.inputs, 2000u);
  EXPECT_EQ(t.mismatches, 0u);
}

// The power's reduction picks the step nearest 256 y log2(10) (within the
// rounding of that product in doubles), and the table entry and the scale
// of that step: |r| stays within the range the phases are made for, and
// each interval's edges move neither way.
TEST(ieee_math_ranges, PowerReductionPicksTheNearestStep) {
  mpfr_t t;
  mpfr_init2(t, 192);
  std::uint64_t checked = 0, wrong = 0;
  for (const sample& s : pow10_samples()) {
    const double y = s.x;
    if (!(std::fabs(y) <= 400)) continue;
    const reduction::pow10_reduced a = reduction::pow10(y);
    mpfr_set_ui(t, 10, MPFR_RNDN);
    mpfr_log2(t, t, MPFR_RNDN);
    mpfr_mul_d(t, t, 256 * y, MPFR_RNDN);  // 256 y is exact
    mpfr_sub_d(t, t, a.nd, MPFR_RNDN);
    const double off = std::fabs(mpfr_get_d(t, MPFR_RNDN));
    const auto n = static_cast<std::int64_t>(a.nd);
    const std::int64_t k = n >= 0 ? n / 256 : -((-n + 255) / 256);  // floor
    ++checked;
    if ((off > 0.5 + 0x1p-30 || a.k != k || a.two_j != &platform::tables::exp2_table[n - 256 * k]) && ++wrong <= 10)
      ADD_FAILURE() << std::hexfloat << "y = " << y << ": n = " << a.nd << ", 256 y log2(10) - n = " << off
                    << ", k = " << std::dec << a.k << " (" << s.range << ")";
  }
  mpfr_clear(t);
  EXPECT_GT(checked, 2000u);
  EXPECT_EQ(wrong, 0u);
}

// The double-double phase of 10^y (accurate_pow10.cpp) on every exponent of
// its range: every rounding it decides is MPFR's, and it decides all but a
// few of those whose result it can scale.
TEST(ieee_math_ranges, PowerDoubleDoublePhaseRoundsAsMpfr) {
  tally t{"double_double::pow10"};
  std::uint64_t scalable = 0, undecided = 0;
  for (const sample& s : pow10_samples()) {
    const double y = s.x;
    if (!(std::fabs(y) >= 0x1p-60 && std::fabs(y) <= 309)) continue;
    double out;
    const bool decided = double_double::pow10(y, out);
    if (decided) t.check(s, s.want, out);
    if (reduction::normal_scale(reduction::pow10(y).k)) {
      ++scalable;
      undecided += !decided;
    }
  }
  EXPECT_EQ(t.mismatches, 0u);
  EXPECT_GT(scalable, 2000u);
  EXPECT_LT(undecided, scalable / 1000 + 1);
}

// The exact path of 10^y on every exponent of its range (2^-60 <= |y| < 400)
// but the exact cases (10 to the power 0 .. 23): subnormal results and
// overflow included.
TEST(ieee_math_ranges, PowerExactPathRoundsAsMpfr) {
  tally t{"exact::pow10"};
  for (const sample& s : pow10_samples()) {
    const double y = s.x;
    if (!(std::fabs(y) >= 0x1p-60 && std::fabs(y) < 400)) continue;
    if (y >= 0 && y <= 23 && y == std::floor(y)) continue;
    t.check(s, s.want, platform::exact::pow10(y));
  }
  EXPECT_GT(t.inputs, 2000u);
  EXPECT_EQ(t.mismatches, 0u);
}

// The comparisons that pick a path, at their boundaries: where a bound is
// wider than it must be, the results stay right, and only these tell when it
// moves. next_to_1 is 1 - 2^-10 <= x < 1 + 2^-9; ordinary_exponent is
// 2^-60 <= |y| < 307, where the quick phase's k lies in [-1020, 1019], within
// normal_scale's [-1020, 1023].
TEST(ieee_math_ranges, PathChoicesChangeAtTheirBounds) {
  struct bound {
    const char* what;
    double first_in;  // its other neighbour is out
    bool up;          // the range lies above first_in
  };
  const bound log_bounds[] = {{"next_to_1 low", 1 - 0x1p-10, true},
                              {"next_to_1 high", ulps_away(1 + 0x1p-9, -1), false}};
  for (const bound& b : log_bounds) {
    EXPECT_TRUE(quick::next_to_1(b.first_in)) << b.what;
    EXPECT_FALSE(quick::next_to_1(std::nextafter(b.first_in, b.up ? 0.0 : 2.0))) << b.what;
  }
  const bound pow10_bounds[] = {{"ordinary_exponent low", 0x1p-60, true},
                                {"ordinary_exponent -low", -0x1p-60, false},
                                {"ordinary_exponent high", ulps_away(307.0, -1), false},
                                {"ordinary_exponent -high", ulps_away(-307.0, -1), true}};
  for (const bound& b : pow10_bounds) {
    EXPECT_TRUE(quick::ordinary_exponent(b.first_in)) << b.what;
    const double out = std::nextafter(b.first_in, b.up ? -400.0 : 400.0);
    EXPECT_FALSE(quick::ordinary_exponent(out)) << b.what;
  }
  for (const double y : {0x1p-60, -0x1p-60, ulps_away(307.0, -1), ulps_away(-307.0, -1)}) {
    const std::int64_t k = reduction::pow10(y).k;
    EXPECT_TRUE(k >= -1020 && k <= 1019) << std::hexfloat << y;
  }
  EXPECT_TRUE(reduction::normal_scale(-1020));
  EXPECT_FALSE(reduction::normal_scale(-1021));
  EXPECT_TRUE(reduction::normal_scale(1023));
  EXPECT_FALSE(reduction::normal_scale(1024));
}

}  // namespace
