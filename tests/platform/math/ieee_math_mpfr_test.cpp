// ln, lg and pow10 against MPFR (the exact value rounded to the nearest
// double): every published hard-to-round case, a pseudo-random run of the
// kinds of input that matter, and the digests that ieee_math_test checks on
// every platform. Native builds only: MPFR is a test dependency.
//
// The run's length per function comes from VANTOR_MPFR_COUNT (default
// 300000) and its seed from VANTOR_MPFR_SEED (default 1); the long run is
//   VANTOR_MPFR_COUNT=10000000 build/release/tests/ieee_math_mpfr_test
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ieee_math_inputs.h"
#include "mpfr_reference.h"
#include "platform/math/ieee_math.h"
#include "sweep_scale.h"

namespace {

using ieee_inputs::fn;
using ieee_inputs::reference;

double ours(fn f, double x) {
  return f == fn::ln ? platform::ln(x) : f == fn::lg ? platform::lg(x) : platform::pow10(x);
}

const char* name(fn f) { return f == fn::ln ? "ln" : f == fn::lg ? "lg" : "pow10"; }

std::uint64_t env_or(const char* var, std::uint64_t fallback) {
  const char* s = std::getenv(var);
  return s && *s ? std::strtoull(s, nullptr, 10) : fallback;
}

// Counts the inputs where ours differs from MPFR, printing the first few.
struct tally {
  fn f;
  std::uint64_t inputs = 0;
  std::uint64_t mismatches = 0;

  void check(double x, double want, double got) {
    ++inputs;
    if (std::bit_cast<std::uint64_t>(want) == std::bit_cast<std::uint64_t>(got)) return;
    if (++mismatches <= 10)
      ADD_FAILURE() << name(f) << "(" << std::hexfloat << x << ") = " << got << ", MPFR: " << want;
  }
};

class ieee_math_mpfr : public testing::TestWithParam<fn> {};

TEST_P(ieee_math_mpfr, EveryHardCaseRoundsAsMpfr) {
  const fn f = GetParam();
  const std::vector<double> cases = ieee_inputs::hard_cases(f);
  ASSERT_GT(cases.size(), 60000u) << "hard_cases/" << ieee_inputs::file_name(f) << " not read";
  reference ref;
  tally t{f};
  for (const double x : cases) t.check(x, ref(f, x), ours(f, x));
  EXPECT_EQ(t.mismatches, 0u) << "of " << t.inputs;
}

// The digest that ieee_math_test expects on every platform is MPFR's.
TEST_P(ieee_math_mpfr, DigestConstantIsMpfrs) {
  const fn f = GetParam();
  reference ref;
  ieee_inputs::digest d;
  for (const double x : ieee_inputs::hard_cases(f)) d.add(ref(f, x));
  ieee_inputs::rng r(ieee_inputs::seed(f));
  for (std::uint64_t i = 0; i < ieee_inputs::digest_sample; ++i) d.add(ref(f, ieee_inputs::argument(f, r, i)));
  EXPECT_EQ(d.value(), ieee_inputs::expected_digest(f)) << std::hex << "MPFR's digest: 0x" << d.value();
}

TEST_P(ieee_math_mpfr, RandomRunRoundsAsMpfr) {
  const fn f = GetParam();
  const std::uint64_t count = env_or("VANTOR_MPFR_COUNT", 300000);
  const std::uint64_t seed = env_or("VANTOR_MPFR_SEED", 1);
  reference ref;
  tally t{f};
  ieee_inputs::rng r(seed * 1000 + ieee_inputs::seed(f));
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; i < count; ++i) {
    const double x = ieee_inputs::argument(f, r, i);
    t.check(x, ref(f, x), ours(f, x));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu inputs, %llu mismatches, %.1f s\n", name(f), static_cast<unsigned long long>(t.inputs),
              static_cast<unsigned long long>(t.mismatches), seconds);
  EXPECT_EQ(t.mismatches, 0u) << "of " << t.inputs;
}

// ln_and_lg rounds both lanes as MPFR: the hard cases of ln and of lg, and
// a random run of the logarithms' arguments as long as each function's.
TEST(ieee_math_mpfr_ln_and_lg, BothLanesRoundAsMpfr) {
  reference ref;
  tally ln_tally{fn::ln};
  tally lg_tally{fn::lg};
  const auto check = [&](double x) {
    const platform::ln_lg both = platform::ln_and_lg(x);
    ln_tally.check(x, ref(fn::ln, x), both.ln);
    lg_tally.check(x, ref(fn::lg, x), both.lg);
  };
  for (const fn f : {fn::ln, fn::lg})
    for (const double x : ieee_inputs::hard_cases(f)) check(x);
  const std::uint64_t count = env_or("VANTOR_MPFR_COUNT", 300000);
  ieee_inputs::rng r(env_or("VANTOR_MPFR_SEED", 1) * 1000 + 104);
  for (std::uint64_t i = 0; i < count; ++i) check(ieee_inputs::log_argument(r, i));
  EXPECT_GT(ln_tally.inputs, 120000u);
  EXPECT_EQ(ln_tally.mismatches, 0u) << "of " << ln_tally.inputs;
  EXPECT_EQ(lg_tally.mismatches, 0u) << "of " << lg_tally.inputs;
}

// The shared quick phase's hi + lo against the exact logarithms, lane by lane:
// its error bound (2^-68.1 before the rounding of lo +- err, within
// quick_abs_bound) holds where the phase is used, x positive, normal and not
// next to 1.
TEST(ieee_math_mpfr_ln_and_lg, QuickPhaseIsWithinItsBound) {
  mpfr_t exact, sum;
  mpfr_inits2(256, exact, sum, static_cast<mpfr_ptr>(nullptr));
  double worst[2] = {0, 0};
  ieee_inputs::rng r(env_or("VANTOR_MPFR_SEED", 1) * 1000 + 105);
  for (std::uint64_t i = 0; i < 30000u * sweep_scale; ++i) {
    const double x = ieee_inputs::log_argument(r, i);
    if (!(x >= 0x1p-1022) || platform::quick::next_to_1(x)) continue;
    const platform::quick::ln_lg_lanes v = platform::quick::ln_lg_pair(x);
    for (int lane = 0; lane < 2; ++lane) {
      mpfr_set_d(exact, x, MPFR_RNDN);
      if (lane == 0) {
        mpfr_log(exact, exact, MPFR_RNDN);
      } else {
        mpfr_log10(exact, exact, MPFR_RNDN);
      }
      mpfr_set_d(sum, v.hi[lane], MPFR_RNDN);
      mpfr_add_d(sum, sum, v.lo[lane], MPFR_RNDN);  // exact at 256 bits
      mpfr_sub(sum, sum, exact, MPFR_RNDN);
      const double err = std::fabs(mpfr_get_d(sum, MPFR_RNDU));
      if (err > worst[lane]) worst[lane] = err;
    }
  }
  mpfr_clears(exact, sum, static_cast<mpfr_ptr>(nullptr));
  std::printf("worst error: ln 2^%.2f, lg 2^%.2f\n", std::log2(worst[0]), std::log2(worst[1]));
  EXPECT_LT(worst[0], 0x1p-68);
  EXPECT_LT(worst[1], 0x1p-68);
}

INSTANTIATE_TEST_SUITE_P(functions, ieee_math_mpfr, testing::Values(fn::ln, fn::lg, fn::pow10),
                         [](const testing::TestParamInfo<fn>& i) { return std::string(name(i.param)); });

}  // namespace
