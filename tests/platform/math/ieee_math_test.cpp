// ln, lg and pow10 on every platform, without MPFR: the special values, the
// exact cases, a few correctly rounded results (MPFR's, where the C library
// of one platform or another gives a neighbour), and a digest of the result
// bits over every hard-to-round case and a fixed sample, which
// ieee_math_mpfr_test checks to be MPFR's.
#include "platform/math/ieee_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "ieee_math_inputs.h"
#include "indefinite_nan.h"
#include "platform/math/detail/after_quick.h"

namespace {

using ieee_inputs::fn;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t indefinite = indefinite_nan_bits;

double bits(std::uint64_t b) { return std::bit_cast<double>(b); }

struct value_case {
  fn f;
  double x;
  double want;
};

double call(fn f, double x) {
  return f == fn::ln ? platform::ln(x) : f == fn::lg ? platform::lg(x) : platform::pow10(x);
}

const value_case value_cases[] = {
    // Logarithms: -inf at both zeros, indefinite below, +inf at +inf, +0 at 1.
    {fn::ln, 0.0, -inf},
    {fn::ln, -0.0, -inf},
    {fn::ln, -1.0, bits(indefinite)},
    {fn::ln, -0x1p-1074, bits(indefinite)},
    {fn::ln, -inf, bits(indefinite)},
    {fn::ln, -0x1.fffffffffffffp+1023, bits(indefinite)},  // the largest exponent field with a sign
    {fn::ln, -0x1.ffp-1, bits(indefinite)},               // next to 1 but for the sign
    {fn::ln, inf, inf},
    {fn::ln, 1.0, 0.0},
    {fn::lg, 0.0, -inf},
    {fn::lg, -0.0, -inf},
    {fn::lg, -1e300, bits(indefinite)},
    {fn::lg, -0x1p-1022, bits(indefinite)},
    {fn::lg, -inf, bits(indefinite)},
    {fn::lg, inf, inf},
    // The ends of the doubles and a few ordinary values (MPFR's results).
    {fn::ln, 2.0, 0x1.62e42fefa39efp-1},
    {fn::ln, 0.5, -0x1.62e42fefa39efp-1},
    {fn::ln, 0x1p-1074, -0x1.74385446d71c3p+9},
    {fn::ln, 0x1p-1022, -0x1.6232bdd7abcd2p+9},
    {fn::ln, 0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
    {fn::ln, 10.0, 0x1.26bb1bbb55516p+1},
    {fn::ln, 0.1, -0x1.26bb1bbb55515p+1},
    {fn::ln, 455.7, 0x1.87cc23c32591p+2},
    {fn::lg, 2.0, 0x1.34413509f79ffp-2},
    {fn::lg, 0x1p-1074, -0x1.434e6420f4374p+8},
    {fn::lg, 0x1.fffffffffffffp+1023, 0x1.34413509f79ffp+8},
    {fn::lg, 0.1, -1.0},
    {fn::lg, 1e-300, -300.0},
    {fn::lg, 0.261, -0x1.2aae186d9622fp-1},
    {fn::lg, 1.255, 0x1.940b71857006ep-4},
    // 10^y: 0 at -inf and below the underflow, +inf at +inf and above the
    // overflow, 1 at both zeros and next to them.
    {fn::pow10, -inf, 0.0},
    {fn::pow10, inf, inf},
    {fn::pow10, 0.0, 1.0},
    {fn::pow10, -0.0, 1.0},
    {fn::pow10, 0x1p-1074, 1.0},
    {fn::pow10, -0x1p-1074, 1.0},
    {fn::pow10, -0x1.439c28f5c28f6p+8, 0.0},  // -323.61
    {fn::pow10, -400.0, 0.0},
    {fn::pow10, 0x1.34413509f79ffp+8, inf},  // lg of the largest double, rounded up
    {fn::pow10, 0x1.34413509f79fep+8, 0x1.ffffffffffba1p+1023},
    {fn::pow10, 308.26, inf},
    {fn::pow10, -0x1.434e6420f4374p+8, 0x1p-1074},
    {fn::pow10, -323.6, 0x1p-1074},
    {fn::pow10, -307.5, 0x1.6bd3d7ae36ea2p-1022},
    {fn::pow10, -1.0, 0.1},
    {fn::pow10, 0.5, 0x1.94c583ada5b53p+1},
    {fn::pow10, -0.5, 0x1.43d136248490fp-2},
    {fn::pow10, 2.605, 0x1.92b78f8fc1f4cp+8},
    {fn::pow10, 1e-10, 0x1.00000000fd2cp+0},
};

TEST(ieee_math, SpecialAndOrdinaryValues) {
  for (const value_case& c : value_cases)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(call(c.f, c.x)), std::bit_cast<std::uint64_t>(c.want))
        << std::hexfloat << "function " << static_cast<int>(c.f) << " at " << c.x << ": " << call(c.f, c.x)
        << ", want " << c.want;
}

// A NaN argument comes back quiet, with its sign and payload.
TEST(ieee_math, NanPassesThroughQuieted) {
  const std::uint64_t cases[][2] = {{0x7FF8000000000001u, 0x7FF8000000000001u},
                                    {indefinite, indefinite},
                                    {0x7FF0000000000001u, 0x7FF8000000000001u},
                                    {0xFFF4000000000000u, 0xFFFC000000000000u}};
  for (const auto& c : cases)
    for (const fn f : {fn::ln, fn::lg, fn::pow10})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(call(f, bits(c[0]))), c[1]) << std::hex << c[0];
}

// lg of 10^k is k, 10^k is the double nearest (10^23 is a tie, to even).
TEST(ieee_math, ExactPowersOfTen) {
  double p = 1;
  for (int k = 0; k <= 22; ++k, p *= 10) {
    EXPECT_EQ(platform::lg(p), k);
    EXPECT_EQ(platform::pow10(k), p);
  }
  EXPECT_EQ(platform::pow10(23), 1e23);
  EXPECT_EQ(platform::pow10(-22), 1e-22);
  EXPECT_EQ(platform::pow10(308), 1e308);
  EXPECT_EQ(platform::pow10(-308), 1e-308);
}

class ieee_math_digest : public testing::TestWithParam<fn> {};

// Every platform gives MPFR's bits on every hard case and on the sample.
TEST_P(ieee_math_digest, HardCasesAndSampleGiveMpfrsBits) {
  const fn f = GetParam();
  const std::vector<double> cases = ieee_inputs::hard_cases(f);
  ASSERT_GT(cases.size(), 60000u) << "hard_cases/" << ieee_inputs::file_name(f) << " not read";
  ieee_inputs::digest d;
  for (const double x : cases) d.add(call(f, x));
  ieee_inputs::rng r(ieee_inputs::seed(f));
  for (std::uint64_t i = 0; i < ieee_inputs::digest_sample; ++i) d.add(call(f, ieee_inputs::argument(f, r, i)));
  EXPECT_EQ(d.value(), ieee_inputs::expected_digest(f)) << std::hex << "digest: 0x" << d.value();
}

// ln_and_lg gives ln's and lg's bits, lane for lane: every platform's two-lane
// arithmetic on the same digests, and the special values.
TEST(ieee_math, LnAndLgGiveLnsAndLgsBits) {
  for (const fn f : {fn::ln, fn::lg}) {
    ieee_inputs::digest d;
    for (const double x : ieee_inputs::hard_cases(f)) {
      const platform::ln_lg both = platform::ln_and_lg(x);
      d.add(f == fn::ln ? both.ln : both.lg);
    }
    ieee_inputs::rng r(ieee_inputs::seed(f));
    for (std::uint64_t i = 0; i < ieee_inputs::digest_sample; ++i) {
      const platform::ln_lg both = platform::ln_and_lg(ieee_inputs::argument(f, r, i));
      d.add(f == fn::ln ? both.ln : both.lg);
    }
    EXPECT_EQ(d.value(), ieee_inputs::expected_digest(f)) << (f == fn::ln ? "ln" : "lg") << std::hex << ": 0x" << d.value();
  }
  for (const value_case& c : value_cases) {
    if (c.f == fn::pow10) continue;
    const platform::ln_lg both = platform::ln_and_lg(c.x);
    const double got = c.f == fn::ln ? both.ln : both.lg;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.want)) << std::hexfloat << c.x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(both.ln), std::bit_cast<std::uint64_t>(platform::ln(c.x))) << std::hexfloat << c.x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(both.lg), std::bit_cast<std::uint64_t>(platform::lg(c.x))) << std::hexfloat << c.x;
  }
}

// The quick phase of 10^y on its own, as ieee_math.h's pow10 runs it.
bool quick_pow10(double y, double& out) {
  namespace reduction = platform::reduction;
  if (!platform::quick::ordinary_exponent(y)) return false;
  const reduction::pow10_reduced a = reduction::pow10(y);
  double m;
  if (!platform::rounding_test::checked(platform::quick::pow10_pair(y, a.nd, *a.two_j), platform::quick::pow10_bound, m))
    return false;
  out = m * reduction::scale_of(a.k);
  return true;
}

// Each phase after the quick one is reached, and from the out-of-line entry:
// arguments that the quick phase leaves (its own function says so), with the
// phase that decides them and the public function's bits. The undecided ones
// were found by a search over random arguments.
TEST(ieee_math, OutOfLineEntryStartsAfterTheQuickPhase) {
  using platform::after_quick::phase;
  struct phase_case {
    fn f;
    double x;
    phase by;
    double want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const phase_case cases[] = {
      {fn::ln, nan, phase::special_value, nan},
      {fn::ln, -0.0, phase::special_value, -inf},
      {fn::ln, -2.0, phase::special_value, bits(indefinite)},
      {fn::ln, inf, phase::special_value, inf},
      {fn::ln, 0x1p-1074, phase::double_double, -0x1.74385446d71c3p+9},     // subnormal
      {fn::ln, 0x1.07338da50c7e4p+0, phase::double_double, 0x1.c6865ff9ba1afp-6},
      {fn::ln, 0x1.0071a4ef022a2p+0, phase::double_double, 0x1.c62ef3d09258fp-10},  // next to 1
      {fn::ln, 0x1.22132bb9581b1p-82, phase::exact_path, -0x1.c5b4718344b2p+5},
      {fn::ln, 0x1.007d6c02117edp+0, phase::exact_path, 0x1.f5354b0bf4731p-10},   // next to 1
      {fn::lg, -0x1p-1022, phase::special_value, bits(indefinite)},
      {fn::lg, 0x1.82ede63685ff4p+0, phase::double_double, 0x1.6f64e319c7f61p-3},
      {fn::lg, 0x1.006a1afe0497p+0, phase::double_double, 0x1.705996023cdbfp-11},  // next to 1
      {fn::lg, 0x1.c98ace0082d86p-10, phase::exact_path, -0x1.6109b5363c15fp+1},
      {fn::lg, 0x1.0079df431a498p+0, phase::exact_path, 0x1.a708acc13673ap-11},   // next to 1
      {fn::lg, 1e22, phase::double_double, 22},  // an exact case the double-double phase decides
      {fn::lg, 1.0, phase::double_double, 0},
      {fn::pow10, nan, phase::special_value, nan},
      {fn::pow10, 308.5, phase::special_value, inf},
      {fn::pow10, -324.0, phase::special_value, 0},
      {fn::pow10, 0x1p-61, phase::special_value, 1},
      {fn::pow10, -0x1.34460895a323p+5, phase::double_double, 0x1.fd3ab0623cfeap-129},
      {fn::pow10, 308.0, phase::double_double, 1e308},  // not an ordinary exponent: no quick phase
      {fn::pow10, 22.0, phase::double_double, 1e22},
      {fn::pow10, 23.0, phase::exact_case, 1e23},
      {fn::pow10, -0x1.383e6729fd749p+8, phase::exact_path, 0x0.0001ae24d9195p-1022},  // subnormal result
  };
  for (const phase_case& c : cases) {
    const platform::after_quick::outcome o = c.f == fn::ln   ? platform::after_quick::ln_outcome(c.x)
                                             : c.f == fn::lg ? platform::after_quick::lg_outcome(c.x)
                                                             : platform::after_quick::pow10_outcome(c.x);
    EXPECT_EQ(o.by, c.by) << std::hexfloat << c.x;
    if (c.x == c.x) {
      double quick;
      const bool decided = c.f == fn::ln   ? platform::quick::ln(c.x, quick)
                           : c.f == fn::lg ? platform::quick::lg(c.x, quick)
                                           : quick_pow10(c.x, quick);
      // (lg 10^22, lg 1 and 10^22 are exact results that the quick phase decides too.)
      EXPECT_FALSE(decided && c.x != 1e22 && c.x != 1 && c.x != 22) << "the quick phase decides " << std::hexfloat << c.x;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(o.value), std::bit_cast<std::uint64_t>(c.want)) << std::hexfloat << c.x;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(o.value), std::bit_cast<std::uint64_t>(call(c.f, c.x))) << std::hexfloat << c.x;
  }
}

// ln_and_lg's entry: next to 1, where the shared quick phase is not tried,
// each result from the series about 1 when it decides, else from the phases
// after it; elsewhere both from the double-double phase on.
TEST(ieee_math, LnAndLgOutOfLineEntry) {
  using platform::after_quick::phase;
  struct pair_case {
    double x;
    phase ln_by;
    phase lg_by;
  };
  const pair_case cases[] = {
      {1 + 0x1p-20, phase::quick, phase::quick},
      {0x1.0071a4ef022a2p+0, phase::double_double, phase::quick},
      {0x1.006a1afe0497p+0, phase::quick, phase::double_double},
      {0x1.323095085369cp+0, phase::double_double, phase::double_double},
      {-1.0, phase::special_value, phase::special_value},
  };
  for (const pair_case& c : cases) {
    const platform::after_quick::ln_lg_outcome o = platform::after_quick::ln_and_lg_outcome(c.x);
    EXPECT_EQ(o.ln.by, c.ln_by) << std::hexfloat << c.x;
    EXPECT_EQ(o.lg.by, c.lg_by) << std::hexfloat << c.x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(o.ln.value), std::bit_cast<std::uint64_t>(platform::ln(c.x))) << std::hexfloat << c.x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(o.lg.value), std::bit_cast<std::uint64_t>(platform::lg(c.x))) << std::hexfloat << c.x;
  }
}

INSTANTIATE_TEST_SUITE_P(functions, ieee_math_digest, testing::Values(fn::ln, fn::lg, fn::pow10),
                         [](const testing::TestParamInfo<fn>& i) {
                           return std::string(i.param == fn::ln ? "ln" : i.param == fn::lg ? "lg" : "pow10");
                         });

}  // namespace
