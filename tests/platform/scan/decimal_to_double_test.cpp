// decimal_to_double, the decimal scanner's conversion of its longest numbers
// and the tests' reference: the nearest double to known hard texts (bits
// fixed here, so a standard library's from_chars and the strtod path of a
// library without it are held to the same answers), the token it takes, and
// the texts beyond the range of a double.
#include "platform/scan/decimal_to_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

struct conversion_case {
  const char* name;
  std::string text;
  std::size_t taken;       // characters of the token read
  std::errc ec;            // std::errc{} for a value
  std::uint64_t bits;      // the double's bits when ec is std::errc{}
};

TEST(DecimalToDouble, NearestDoubleAndToken) {
  constexpr std::uint64_t untouched = 0x4045000000000000;  // 42.0: left as it was on an error
  const conversion_case cases[] = {
      {"short decimal", "0.1", 3, {}, 0x3fb999999999999a},
      {"negative with exponent", "-2.5e-3", 7, {}, 0xbf647ae147ae147b},
      {"half way rounds to even, down", "9007199254740993", 16, {}, 0x4340000000000000},
      {"just above half way rounds up", "9007199254740993.0000000000000000000000000001", 45, {},
       0x4340000000000001},
      {"1e23, a classic hard case", "1e23", 4, {}, 0x44b52d02c7e14af6},
      {"thirty digits scaled down", "123456789012345678901234567890e-10", 34, {}, 0x43e56a95319d63e1},
      {"largest subnormal", "2.2250738585072011e-308", 23, {}, 0x000fffffffffffff},
      {"smallest subnormal, a result", "4.9406564584124654e-324", 23, {}, 0x0000000000000001},
      {"just above half the smallest subnormal", "2.4703282292062328e-324", 23, {}, 0x0000000000000001},
      {"two subnormal steps", "8.5e-324", 8, {}, 0x0000000000000002},
      {"largest double", "1.7976931348623158e+308", 23, {}, 0x7fefffffffffffff},
      {"point without fraction", "5.", 2, {}, 0x4014000000000000},
      {"fraction without whole part", "-.5", 3, {}, 0xbfe0000000000000},
      {"exponent without digits is not taken", "7e+", 1, {}, 0x401c000000000000},
      {"hexadecimal prefix reads the zero only", "0x10", 1, {}, 0},
      {"stops at the first other character", "12.5 3", 4, {}, 0x4029000000000000},
      {"above the largest double", "1.7976931348623159e+308", 23, std::errc::result_out_of_range, untouched},
      {"far above", "1e400", 5, std::errc::result_out_of_range, untouched},
      {"below half the smallest subnormal", "2.4703282292062327e-324", 23, std::errc::result_out_of_range,
       untouched},
      {"far below", "1e-400", 6, std::errc::result_out_of_range, untouched},
      {"plus sign", "+1", 0, std::errc::invalid_argument, untouched},
      {"leading blank", " 1", 0, std::errc::invalid_argument, untouched},
      {"a point alone", ".", 0, std::errc::invalid_argument, untouched},
      {"a sign alone", "-", 0, std::errc::invalid_argument, untouched},
  };
  for (const conversion_case& c : cases) {
    SCOPED_TRACE(c.name);
    double v = std::bit_cast<double>(untouched);
    const char* first = c.text.data();
    const std::from_chars_result r = platform::decimal_to_double(first, first + c.text.size(), v);
    EXPECT_EQ(static_cast<std::size_t>(r.ptr - first), c.taken);
    EXPECT_EQ(static_cast<int>(r.ec), static_cast<int>(c.ec));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), c.bits) << c.text;
  }
}

// The token ends where the given range ends, not at a terminating zero.
TEST(DecimalToDouble, ReadsOnlyTheGivenRange) {
  const std::string text = "1.25e+2";
  double v = 0;
  const std::from_chars_result r = platform::decimal_to_double(text.data(), text.data() + 4, v);
  EXPECT_EQ(r.ptr, text.data() + 4);
  EXPECT_EQ(v, 1.25);
}

}  // namespace
