// The 17-digit reduction by one exact product, held against the exact
// decimal expansion rounded half up on the 18th digit: the same digits and
// exponent wherever the product decides, and a decision for all but a
// vanishing few.
#include "platform/text/detail/leading_digits.h"
#include "platform/scan/decimal_to_double.h"

#include <gtest/gtest.h>

#include "sweep_scale.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>


namespace {


// The whole expansion of a positive double (at most 767 significant digits,
// so 780 decimals are exact), its 17 leading digits rounded half up on the
// 18th, with the carry into a new leading digit.
std::string reference17(double a, int& exp10) {
  char text[800];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, 780);
  std::string digits = text[0] + std::string(text + 2, 16);
  exp10 = std::stoi(std::string(text + 783, r.ptr));  // after "d." 780 decimals and "e"
  if (text[2 + 16] >= '5') {
    int i = 16;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits[0] = '1';
      ++exp10;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  return digits;
}

// True when decided; then checked against the reference.
bool check(double a) {
  std::uint64_t d = 0;
  int x = 0;
  if (!platform::leading17(a, d, x)) return false;
  int want_exp = 0;
  const std::string want = reference17(a, want_exp);
  char got[17];
  platform::put17(got, d);
  EXPECT_EQ(std::string(got, 17), want) << a;
  EXPECT_EQ(x, want_exp) << a;
  return true;
}

TEST(LeadingDigits, RandomDoubles) {
  std::mt19937_64 g(3);
  int decided = 0, count = 0;
  for (int i = 0; i < 20000 * sweep_scale; ++i) {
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
  for (int i = 0; i < 5000 * sweep_scale; ++i) {
    std::string t = std::to_string(1 + g() % 9) + ".";
    for (int k = 0; k < 16; ++k) t += static_cast<char>('0' + g() % 10);
    t += "5e" + std::to_string(static_cast<int>(g() % 600) - 300);
    double a = 0;
    platform::decimal_to_double(t.data(), t.data() + t.size(), a);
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
