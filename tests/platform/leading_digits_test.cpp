// The 17-digit reduction by one exact product, held against the reduction
// the number text has always made (from the correctly rounded long
// expansion): the same digits and exponent wherever the product decides,
// and a decision for all but a vanishing few.
#include "platform/leading_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/number_text.h"

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int sweep_scale = 10;
#else
constexpr int sweep_scale = 1;
#endif

// True when decided; then checked against reduce17.
bool check(double a) {
  std::uint64_t d = 0;
  int x = 0;
  if (!platform::leading17(a, d, x)) return false;
  const platform::digits17 want = platform::reduce17(a);
  char got[17];
  platform::put17(got, d);
  EXPECT_EQ(std::string(got, 17), std::string(want.digits, 17)) << a;
  EXPECT_EQ(x, want.exp10) << a;
  return true;
}

TEST(LeadingDigits, RandomDoubles) {
  std::mt19937_64 g(3);
  int decided = 0, count = 0;
  for (int i = 0; i < 100000 * sweep_scale; ++i) {
    const double a = std::bit_cast<double>(g() >> 1);
    if (!std::isnormal(a)) continue;
    ++count;
    decided += check(a) ? 1 : 0;
    if (HasFailure()) return;
  }
  EXPECT_GE(decided, count - count / 1000);
}

// Doubles next to the halfway points of 17 digits: the nearest double to
// an 18-digit decimal ending in 5, and its neighbours.
TEST(LeadingDigits, NearHalfwayPoints) {
  std::mt19937_64 g(4);
  for (int i = 0; i < 30000 * sweep_scale; ++i) {
    std::string t = std::to_string(1 + g() % 9) + ".";
    for (int k = 0; k < 16; ++k) t += static_cast<char>('0' + g() % 10);
    t += "5e" + std::to_string(static_cast<int>(g() % 600) - 300);
    double a = 0;
    std::from_chars(t.data(), t.data() + t.size(), a);
    check(a);
    check(std::nextafter(a, 0.0));
    check(std::nextafter(a, 1e308));
    if (HasFailure()) return;
  }
}

// Every power of two and of ten in the normal range, the ends of the range,
// and values just below a power of ten (where the carry makes a new digit).
TEST(LeadingDigits, EdgesOfTheRange) {
  for (int e = -1022; e <= 1023; ++e) {
    check(std::ldexp(1.0, e));
    check(std::nextafter(std::ldexp(1.0, e), 0.0));
  }
  for (int e = -307; e <= 308; ++e) {
    const double p = std::stod("1e" + std::to_string(e));
    check(p);
    check(std::nextafter(p, 0.0));
    check(std::nextafter(p, 1e308));
  }
  check(std::numeric_limits<double>::max());
  check(std::numeric_limits<double>::min());
  check(0.99999999999999999);
  check(9.9999999999999995e22);
  std::uint64_t d = 1;
  int x = 1;
  EXPECT_FALSE(platform::leading17(0.0, d, x));
  EXPECT_FALSE(platform::leading17(-1.0, d, x));
  EXPECT_FALSE(platform::leading17(std::numeric_limits<double>::denorm_min(), d, x));
  EXPECT_FALSE(platform::leading17(std::numeric_limits<double>::infinity(), d, x));
  EXPECT_EQ(d, 1u);
  EXPECT_EQ(x, 1);
}

}  // namespace
