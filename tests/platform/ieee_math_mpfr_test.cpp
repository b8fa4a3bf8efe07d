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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ieee_math_inputs.h"
#include "platform/ieee_math.h"

namespace {

using ieee_inputs::fn;

// The double nearest the exact value, with gradual underflow.
class reference {
 public:
  reference() {
    mpfr_set_emin(-1073);  // the subnormals' range for precision 53
    mpfr_set_emax(1024);
    mpfr_init2(v_, 53);
  }
  ~reference() { mpfr_clear(v_); }
  reference(const reference&) = delete;
  reference& operator=(const reference&) = delete;

  double operator()(fn f, double x) {
    mpfr_set_d(v_, x, MPFR_RNDN);
    const int t = f == fn::ln ? mpfr_log(v_, v_, MPFR_RNDN)
                  : f == fn::lg ? mpfr_log10(v_, v_, MPFR_RNDN)
                                : mpfr_exp10(v_, v_, MPFR_RNDN);
    mpfr_subnormalize(v_, t, MPFR_RNDN);
    return mpfr_get_d(v_, MPFR_RNDN);
  }

 private:
  mpfr_t v_;
};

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

INSTANTIATE_TEST_SUITE_P(functions, ieee_math_mpfr, testing::Values(fn::ln, fn::lg, fn::pow10),
                         [](const testing::TestParamInfo<fn>& i) { return std::string(name(i.param)); });

}  // namespace
