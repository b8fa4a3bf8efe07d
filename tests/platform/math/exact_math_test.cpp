// The exact path forced to each of its precision levels on the published
// hard-to-round cases. The levels: 0 works with 160 bits of fraction (5 limbs)
// and decides nearly every call; 1 with 512 bits (16 limbs) takes what 0
// leaves, the logarithm of a few doubles next to 1; 2 with 1024 bits (32
// limbs) is reached by no known double. Each level gives the double that ln,
// lg and pow10 return (whose bits ieee_math_test and ieee_math_mpfr_test check)
// wherever it decides.
// A call at 512 bits costs some 15 times one at 160, at 1024 bits some 80
// times: those two levels take every 8th and every 64th case, so the test
// stays within seconds. VANTOR_EXACT_ALL=1 takes every case at every level.
#include "platform/math/detail/accurate/exact_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "ieee_math_inputs.h"
#include "platform/math/ieee_math.h"

namespace {

using ieee_inputs::fn;

struct function_case {
  fn f;
  double (*whole)(double);
  bool (*at)(int, double, double&);
};

const function_case functions[] = {
    {fn::ln, platform::ln, platform::exact::ln_at},
    {fn::lg, platform::lg, platform::exact::lg_at},
    {fn::pow10, platform::pow10, platform::exact::pow10_at},
};

// The published hard cases of ln that 160 bits leave undecided, with MPFR's
// results: next to 1, ln x is of order 2^-46 or 2^-52, so the fixed point's
// absolute 2^-136 is some 90 or 84 bits of it, and these lie within 2^-136.9
// to 2^-157.6 of a midpoint.
struct known_case {
  double x;
  double ln;
};
constexpr known_case need_512_bits[] = {
    {0x1.fffffffffff7p-1, -0x1.2000000000029p-46},  {0x1.fffffffffff5p-1, -0x1.600000000003dp-46},
    {0x1.fffffffffff3p-1, -0x1.a000000000055p-46},  {0x1.fffffffffff1p-1, -0x1.e000000000071p-46},
    {0x1.ffffffffffffep-1, -0x1.0000000000001p-52},
};

bool needs_512_bits(fn f, double x) {
  return f == fn::ln && std::any_of(std::begin(need_512_bits), std::end(need_512_bits),
                                    [x](const known_case& c) { return c.x == x; });
}

// The arguments the program hands to the exact path: all but the exact cases
// (ln 1, lg of 10^0 .. 10^22, 10 to the power 0 .. 23) and the powers the
// program settles before (|y| < 2^-60, |y| >= 400).
bool reaches_exact(fn f, double x) {
  if (f == fn::ln) return x != 1;
  if (f == fn::lg) {
    for (int k = 0; k <= 22; ++k)
      if (x == ieee_inputs::pow10_exact(k)) return false;
    return true;
  }
  if (x >= 0 && x <= 23 && x == std::floor(x)) return false;
  return std::fabs(x) >= 0x1p-60 && std::fabs(x) < 400;
}

// Every how many hard cases a level takes.
std::size_t stride(int level) {
  const char* all = std::getenv("VANTOR_EXACT_ALL");
  if (all != nullptr && std::string(all) == "1") return 1;
  const std::size_t strides[platform::exact::levels] = {1, 8, 64};
  return strides[level];
}

std::string level_name(int level) { return std::to_string(32 * platform::exact::precision_limbs[level]) + "_bits"; }

class exact_levels : public testing::TestWithParam<int> {};

// Every result a level decides is the program's; 160 bits leave undecided
// only the known cases next to 1, the higher levels none.
TEST_P(exact_levels, EachLevelAloneGivesTheSameBitsOnTheHardCases) {
  const int level = GetParam();
  for (const function_case& c : functions) {
    const std::vector<double> cases = ieee_inputs::hard_cases(c.f);
    ASSERT_GT(cases.size(), 60000u) << "hard_cases/" << ieee_inputs::file_name(c.f) << " not read";
    std::uint64_t checked = 0, undecided = 0, wrong = 0;
    for (std::size_t i = 0; i < cases.size(); i += stride(level)) {
      const double x = cases[i];
      if (!reaches_exact(c.f, x)) continue;
      ++checked;
      double got = 0;
      if (!c.at(level, x, got)) {
        if (!(level == 0 && needs_512_bits(c.f, x)) && ++undecided <= 5)
          ADD_FAILURE() << std::hexfloat << ieee_inputs::file_name(c.f) << " " << x << ": undecided at "
                        << level_name(level);
      } else if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(c.whole(x)) && ++wrong <= 5) {
        ADD_FAILURE() << std::hexfloat << ieee_inputs::file_name(c.f) << " " << x << ": " << got << " at "
                      << level_name(level) << ", want " << c.whole(x);
      }
    }
    EXPECT_GT(checked, 900u);
    EXPECT_EQ(undecided + wrong, 0u) << ieee_inputs::file_name(c.f) << " at " << level_name(level);
  }
}

INSTANTIATE_TEST_SUITE_P(at, exact_levels, testing::Range(0, platform::exact::levels),
                         [](const testing::TestParamInfo<int>& i) { return level_name(i.param); });

// The cases next to 1 at every level: 160 bits cannot decide them, 512 and
// 1024 bits give MPFR's bits, and so does the program, which takes them to
// 512 bits.
TEST(exact_path, LnNextToOneNeeds512Bits) {
  for (const known_case& c : need_512_bits) {
    for (int level = 0; level < platform::exact::levels; ++level) {
      double got = 0;
      const bool decided = platform::exact::ln_at(level, c.x, got);
      EXPECT_EQ(decided, level > 0) << std::hexfloat << c.x << " at " << level_name(level);
      if (decided) {
        EXPECT_EQ(got, c.ln) << std::hexfloat << c.x << " at " << level_name(level);
      }
    }
    EXPECT_EQ(platform::exact::ln(c.x), c.ln) << std::hexfloat << c.x;
    EXPECT_EQ(platform::ln(c.x), c.ln) << std::hexfloat << c.x;
  }
}

}  // namespace
