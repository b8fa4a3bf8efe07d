// The decimal scanner: what it accepts, what it leaves unread, and that the
// value is the nearest double however long the number is written.
#include "platform/scan/decimal_scan.h"
#include "platform/scan/decimal_scan_text.h"
#include "platform/scan/decimal_to_double.h"

#include <gtest/gtest.h>

#include "sweep_scale.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "platform/decimal/wide_product.h"

namespace {

struct string_reader {
  std::string s;
  std::size_t pos = 0;
  int peek(std::size_t ahead = 0) const {
    return pos + ahead < s.size() ? static_cast<unsigned char>(s[pos + ahead]) : -1;
  }
  void advance(std::size_t n = 1) { pos += n; }
};

// A scan as the file reader does it: in place when the text scanner decides
// the token, else byte by byte through the reader.
struct scan_result {
  bool number;
  double value;
  std::size_t length;
};
scan_result scan_like_the_file_reader(const std::string& text, double initial) {
  double v = initial;
  const std::ptrdiff_t n = platform::scan_decimal_text(text.data(), text.data() + text.size(), v);
  if (n != platform::scan_undecided) return {n > 0, v, static_cast<std::size_t>(n)};
  EXPECT_EQ(v, initial) << "wrote a value without deciding: " << text;
  string_reader r{text};
  const bool got = platform::scan_decimal(r, v);
  return {got, v, r.pos};
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct scan_case {
  const char* text;
  bool number;
  double value;
  const char* rest;  // what stays unread
};

TEST(DecimalScan, Grammar) {
  const double inf = std::numeric_limits<double>::infinity();
  const scan_case cases[] = {
      {"5", true, 5, ""},
      {"5.", true, 5, ""},
      {".5", true, 0.5, ""},
      {"-0.25", true, -0.25, ""},
      {"+7 8", true, 7, " 8"},
      {"1.5E+03", true, 1500, ""},
      {"2e-1", true, 0.2, ""},
      {"-3.", true, -3, ""},
      {"0x10", true, 0, "x10"},
      {"10,1", true, 10, ",1"},
      {"1e", true, 1, "e"},
      {"1e+", true, 1, "e+"},
      {"1e+x", true, 1, "e+x"},
      {"1E5x", true, 1e5, "x"},
      {"007", true, 7, ""},
      {"0.000", true, 0, ""},
      {"1.2.3", true, 1.2, ".3"},
      {"1e400", true, inf, ""},
      {"-1e400", true, -inf, ""},
      {"1e-400", true, 0, ""},
      {"2.4703282292062328e-324", true, 4.9406564584124654e-324, ""},
      {"2.4703282292062327e-324", true, 0, ""},
      {"1.7976931348623158e308", true, 1.7976931348623157e308, ""},
      {"1e99999999999999999999", true, inf, ""},
      {"0e99999999999999999999", true, 0, ""},
      {"inf", false, 0, "inf"},
      {"nan", false, 0, "nan"},
      {"-inf", false, 0, "-inf"},
      {"-", false, 0, "-"},
      {"+.", false, 0, "+."},
      {".", false, 0, "."},
      {".e5", false, 0, ".e5"},
      {"e5", false, 0, "e5"},
      {"", false, 0, ""},
      {" 5", false, 0, " 5"},
      {"Frequency", false, 0, "Frequency"},
  };
  for (const scan_case& c : cases) {
    string_reader r{c.text};
    double v = -12345;
    bool got = platform::scan_decimal(r, v);
    EXPECT_EQ(got, c.number) << c.text;
    if (c.number) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << c.text << " gave " << v;
    } else {
      EXPECT_EQ(v, -12345) << c.text;
    }
    EXPECT_EQ(r.s.substr(r.pos), c.rest) << c.text;

    // The same through the text scanner, with the text ending where it ends,
    // with a byte after it (where the scanner can decide on its own), and in
    // the middle of a buffer (where it reads whole words over the token's end).
    for (const std::string& text :
         {std::string(c.text), std::string(c.text) + "\n", std::string(c.text) + "\n" + std::string(64, '7')}) {
      const scan_result in_place = scan_like_the_file_reader(text, -12345);
      EXPECT_EQ(in_place.number, c.number) << text;
      EXPECT_EQ(bits(in_place.value), bits(c.number ? c.value : -12345)) << text;
      EXPECT_EQ(text.substr(in_place.length), text.substr(r.pos)) << text;
    }
  }
}

// What the quick path decides in a buffer (the common tokens, 17 and 19
// significant digits, leading zeros, exact ties, the ends of the exponent)
// and what it hands over, undecided, to the complete scan: 8 integer digits
// or more, 20 significant digits, results below the normal range or beyond
// the largest double. The value is the same either way. With fewer than
// common_token_reach bytes there, nothing is decided in place.
TEST(DecimalScan, TextScannerDecidesTheCommonTokens) {
  struct decide_case {
    const char* text;
    std::ptrdiff_t length;  // decided in a buffer, or scan_undecided
    double value;
  };
  const std::ptrdiff_t undecided = platform::scan_undecided;
  const double inf = std::numeric_limits<double>::infinity();
  const decide_case cases[] = {
      {"1.000000e+00 ", 12, 1},
      {"1.0500691019729211 ", 18, 1.0500691019729211},
      {"-0.00052515749994093755\n", 23, -0.00052515749994093755},
      {"1234567.890123456789 ", 20, 1234567.890123456789},
      {"1234567890123456789 ", undecided, 1234567890123456789.0},  // eight integer digits or more
      {"9.999999999999999999e307 ", 24, 9.999999999999999999e307},
      {"0000012.5e-1 ", 12, 1.25},
      {"000000000000000000000000012.5e-1 ", undecided, 1.25},
      {"9007199.254740993e9 ", 19, 9007199254740992},  // halfway: to even
      {"9007199.254740995e9 ", 19, 9007199254740996},  // halfway: to even
      {"9007199254740993 ", undecided, 9007199254740992},
      // Near 2^60 (doubles 256 apart): halfway, one below and above it, and
      // one below 2^61, which rounds up into the next binade.
      {"1152921.504606847360e12 ", 23, 1152921504606847488.0},  // halfway: to even
      {"1152921.504606847104e12 ", 23, 1152921504606846976.0},  // halfway: to even
      {"1152921.504606847359e12 ", 23, 1152921504606847232.0},
      {"1152921.504606847361e12 ", 23, 1152921504606847488.0},
      {"2305843.009213693951e12 ", 23, 2305843009213693952.0},
      {"1152921504606847360 ", undecided, 1152921504606847488.0},
      {"2.305843009213693951e-5 ", 23, 2.305843009213693951e-5},
      {"2.2250738585072014e-308 ", 23, 2.2250738585072014e-308},
      {"1.7976931348623157e308 ", 22, 1.7976931348623157e308},
      {"-0e999 ", 6, -0.0},
      {"1.5ex", 3, 1.5},
      {"7e+x", 1, 7},
      {"-.x", 0, 0},
      {"+x", 0, 0},
      {"x", 0, 0},
      {"12345678901234567890 ", undecided, 12345678901234567890.0},
      {"1.2345678901234567890e5 ", undecided, 1.2345678901234567890e5},
      {"1e-310 ", undecided, 1e-310},
      {"1e309 ", undecided, inf},
  };
  const std::size_t reach = static_cast<std::size_t>(platform::common_token_reach);
  for (const decide_case& c : cases) {
    const std::string text = c.text;
    // In a buffer, with the reach there and exactly there.
    for (const std::string& buffer : {text + std::string(64, '\n'), text + std::string(reach - text.size(), '\n')}) {
      double v = -12345;
      const std::ptrdiff_t n = platform::scan_decimal_text(buffer.data(), buffer.data() + buffer.size(), v);
      EXPECT_EQ(n, c.length) << text;
      EXPECT_EQ(bits(v), bits(n > 0 ? c.value : -12345)) << text;
      const scan_result either = scan_like_the_file_reader(buffer, -12345);
      EXPECT_EQ(either.number, c.length != 0) << text;
      if (either.number) {
        EXPECT_EQ(bits(either.value), bits(c.value)) << text;
      }
    }
    // One byte short of the reach, or the token alone: left to the complete
    // scan, which gives the same value.
    for (const std::string& shorter : {text, text + std::string(reach - 1 - text.size(), '\n')}) {
      double v = -12345;
      EXPECT_EQ(platform::scan_decimal_text(shorter.data(), shorter.data() + shorter.size(), v), undecided) << text;
      EXPECT_EQ(v, -12345) << text;
      const scan_result either = scan_like_the_file_reader(shorter, -12345);
      if (either.number) {
        EXPECT_EQ(bits(either.value), bits(c.value)) << text;
      }
    }
  }
}

// The quick scan, which reads whole words where the buffer goes on past the
// token: the shapes it decides (digit runs of every length on both sides of
// the point and across word boundaries, 8, 16, 17 and 19 digits, leading
// zeros before and after the point, signs, points at odd places, exponents of
// one to seven digits) and
// those it leaves to the complete scan, each against std::from_chars, and
// followed by bytes of every kind.
TEST(DecimalScan, QuickScanInABuffer) {
  // Beyond 19 significant digits, the printed form decides a token whose
  // digits 64 bits hold, but not when an exponent letter follows it.
  enum quick_kind { left = 0, decided = 1, decided_as_printed = 2 };
  struct quick_case {
    const char* text;
    int quick;
  };
  const quick_case cases[] = {
      {"1.050000e+00", true},
      {"-1.050000e-05", true},
      {"0.00055145934316659043", true},  // 17 digits after three zeros
      {"1.0500691019729211", true},      // 1 + 16: two whole words
      {"1.050069101972921", true},
      {"0.040000000000000001", true},
      {"1234567", true},
      {"12345678", false},  // eight integer digits
      {"1234567.123456789012", true},    // 19 digits
      {"1234567.1234567890123", false},  // 20 digits
      {"0.1234567890123456789", true},   // 19 significant digits
      {"0.12345678901234567890", decided_as_printed},  // 20 digits
      {"0.98765432109876543210", false},  // 20 digits beyond 64 bits
      {".1234567890123456789", true},
      {"0000000.1234567890123456789", true},
      {".12345678", true},
      {".1234567812345678", true},
      {"1234.5678901234", true},  // runs across word boundaries
      {"123.45678901234567", true},
      {"12345.67890123456789", true},
      {"0.0000000123", true},
      {"0.00000000123", true},
      {"0.0000000123456789012345", true},    // 22 digits after the point, 15 significant
      {"0.000000012345678901234567", true},  // three whole words: 24 digits, 17 significant
      {"0.0000000123456789012345678", true},   // 25 digits after the point, 18 significant
      {"0.000000001234567890123", decided_as_printed},  // eight zeros, then 21 digits in all
      {"0.000000001234567890123e1", false},    // the same with an exponent: eight zeros, then 21 digits
      {"0.000012345678901234567890", false},   // 20 significant digits
      {"0.000001234567890123456789", true},    // 19
      {"00.5", true},
      {"+5.", true},
      {"-.5", true},
      {"5.e3", true},
      {"-0.0", true},
      {"0e999999", true},
      {"9007199.254740993e9", true},  // halfway between two doubles: to even
      {"9007199.254740995e9", true},
      // The printed forms ("%.6e", and "%.17g" as one digit, a point and 16
      // to 23 more) and their near misses.
      {"9.999999e+99", true},
      {"1.000000E-05", true},
      {"0.000000e+00", true},
      {"5.000000e-99", true},      // past 10^22 the wide scaling
      {"4.940656e-324", false},    // below the normal range
      {"1.000000e+100", true},     // three exponent digits
      {"1.000000e+5", true},
      {"1.000000e5", true},
      {"1.0000000e+00", true},
      {"1.00000e+00", true},
      {"1.000000f+00", true},
      {"1.000000e*00", true},
      {"1.0500691019729211e-05", true},
      {"1,000000e+00", true},    // no point after the digit
      {"1.00000x0e+00", true},   // a non-digit among the six
      {"1.000000e+0", true},     // one exponent digit
      {"1.000000ee00", true},
      {"1.000000e+-0", true},
      {"1.000000e+0x", true},
      {"1.0x00000000000000", true},  // a non-digit where the 17-digit form has its 8th and 9th
      {"1.00000000x0000000", true},
      {"1.0000000x", true},
      {"1.123456789012345", true},   // 15 after the point ("%.17g" without trailing zeros)
      {"12.345678901234567", true},  // two integer digits
      {"9.9999999999999999", true},
      {"0.0000000000000000", true},
      {"1.23456789012345678", true},
      {"1.2345678901234567890", decided_as_printed},  // 20 digits, within 64 bits
      {"2.2345678901234567890", false},   // 20 digits beyond them
      {"1.8446744073709550999", decided_as_printed},  // just within 64 bits (2^64 = 18446744073709551616)
      {"1.8446744073709551999", false},               // just beyond
      {"0.00000000000000000000001", decided_as_printed},  // 23 after the point, one significant
      {"0.99999999999999999999999", false},
      {"0.000000000000000000000001", false},  // 24 after the point
      {"1.2345678901234567e-300", true},
      {"1.7976931348623157e308", true},
      {"1e-320", false},  // below the normal range
      {"1e309", false},
      {"1e+0000005", true},  // seven exponent digits
      {"1e00000005", false},  // eight
      {"5e", true},
      {"5e+", true},
      {"5E-07", true},
      {"5E7", true},
      {"5e123", true},
      {"1.5.5", true},
      {"2.5e+1.5", true},
      {"-", true},
      {"+.", true},
      {".", true},
      {".e5", true},
      {"x", true},
  };
  const std::string terminators[] = {" ", "\n", "\r\n", "\t", ",", "x", ".", "e", "E+", "-", "\x80", std::string(1, '\0')};
  for (const quick_case& c : cases) {
    for (const std::string& end : terminators) {
      const std::string text = std::string(c.text) + end + "x9876543210 1.5e+01 0.25\n" + std::string(40, '8');
      double quick = -12345;
      const std::ptrdiff_t q = platform::scan_common_token(text.data(), quick);
      const bool letter = end[0] == 'e' || end[0] == 'E';
      EXPECT_EQ(q != platform::scan_undecided, c.quick == decided_as_printed ? !letter : c.quick == decided)
          << c.text << " then " << end;
      string_reader r{text};
      double v = -12345;
      const bool got = platform::scan_decimal(r, v);
      double in_place = -12345;
      const std::ptrdiff_t n = platform::scan_decimal_text(text.data(), text.data() + text.size(), in_place);
      if (n != platform::scan_undecided) {
        EXPECT_EQ(n, static_cast<std::ptrdiff_t>(r.pos)) << c.text << " then " << end;
        EXPECT_EQ(bits(in_place), bits(v)) << c.text << " then " << end;
      }
      if (q != platform::scan_undecided) {
        EXPECT_EQ(q, static_cast<std::ptrdiff_t>(r.pos)) << c.text << " then " << end;
        EXPECT_EQ(bits(quick), bits(got ? v : -12345)) << c.text << " then " << end;
      }
      if (!got) continue;
      const std::string token = text.substr(0, r.pos);
      double want = 0;
      const char* from = token.data() + (token[0] == '+' ? 1 : 0);
      const auto res = platform::decimal_to_double(from, token.data() + token.size(), want);
      if (res.ec == std::errc()) {
        EXPECT_EQ(bits(v), bits(want)) << token;
      }
    }
  }
}

// Each path on a table of tokens in a buffer (the quick path's reach there),
// against strtod bit for bit: the printed shapes, the general quick steps,
// and the hand-over to the complete scan (8 integer digits, 20 significant
// digits, 8 exponent digits, results below the normal range or beyond the
// largest double, the exact halfway point of 55 digits). Then tokens next to
// the halfway points between random doubles, 17 to 19 digits (the quick
// path's longest significands), read in a buffer and alone.
TEST(DecimalScan, EachPathAgreesWithStrtod) {
  enum path { printed, quick, complete };
  struct path_case {
    const char* token;
    path where;
  };
  const path_case cases[] = {
      {"1.234567e+89", printed},
      {"9.999999E-99", printed},
      {"0.000000e+00", printed},
      {"1.2345678901234567", printed},
      {"1.0000000000000000001", printed},  // 20 digits, within 64 bits
      {"-1.234567e+89", quick},            // a sign
      {"12345.678e-3", quick},
      {"0.000000123456789012345678", quick},
      {"1e+0000005", quick},  // seven exponent digits
      {"1234567.123456789012", quick},
      {"-0.000000", quick},
      {"-0.0000000000000000000000000", complete},  // eight zeros and more after the point: not counted as places
      {"2.2250738585072014e-308", quick},
      {"12345678", complete},
      {"1234567.1234567890123", complete},
      {"1e00000005", complete},
      {"1e-320", complete},
      {"4.9406564584124654e-324", complete},
      {"2.4703282292062327e-324", complete},  // just below half the smallest subnormal: 0
      {"1.7976931348623159e308", complete},  // rounds up past the largest double: the scaling leaves the overflow to the exact conversion
      {"-1e309", complete},
      {"1.00000000000000011102230246251565404236316680908203125", complete},
  };
  const auto strtod_bits = [](const std::string& token) {
    return bits(std::strtod(token.c_str(), nullptr));
  };
  for (const path_case& c : cases) {
    const std::string token = c.token;
    const std::string buffer = token + " " + std::string(64, '7');
    double shape = -12345;
    const std::ptrdiff_t by_shape = platform::scan_printed_shape(buffer.data(), shape);
    EXPECT_EQ(by_shape > 0, c.where == printed) << token;
    double v = -12345;
    const std::ptrdiff_t n = platform::scan_decimal_text(buffer.data(), buffer.data() + buffer.size(), v);
    EXPECT_EQ(n, c.where == complete ? platform::scan_undecided : static_cast<std::ptrdiff_t>(token.size())) << token;
    const scan_result either = scan_like_the_file_reader(buffer, -12345);
    ASSERT_TRUE(either.number) << token;
    EXPECT_EQ(either.length, token.size()) << token;
    EXPECT_EQ(bits(either.value), strtod_bits(token)) << token;
    if (by_shape > 0) {
      EXPECT_EQ(bits(shape), strtod_bits(token)) << token;
    }
  }

  std::mt19937_64 g(31);
  for (int i = 0; i < 20000; ++i) {
    double d;
    do d = std::bit_cast<double>(g() & ~(std::uint64_t{1} << 63));
    while (!std::isfinite(d) || d < std::numeric_limits<double>::min());
    const double up = std::nextafter(d, std::numeric_limits<double>::infinity());
    if (!std::isfinite(up)) continue;
    char text[64];
    if constexpr (std::numeric_limits<long double>::digits >= 64) {
      const long double mid = static_cast<long double>(d) + (static_cast<long double>(up) - d) / 2;
      std::snprintf(text, sizeof text, "%.*Le", 16 + static_cast<int>(g() % 3), mid);
    } else {
      std::snprintf(text, sizeof text, "%.*e", 16 + static_cast<int>(g() % 3), d);
    }
    std::string token = text;
    const std::size_t last = token.find('e') - 1;  // one unit of the last digit down, up, or none
    const int move = static_cast<int>(g() % 3) - 1;
    if (move > 0 && token[last] < '9') ++token[last];
    if (move < 0 && token[last] > '0') --token[last];
    for (const std::string& buffer : {token + "\n", token + "\n" + std::string(64, '8')}) {
      const scan_result either = scan_like_the_file_reader(buffer, -12345);
      ASSERT_EQ(either.length, token.size()) << token;
      ASSERT_EQ(bits(either.value), strtod_bits(token)) << token;
    }
  }
}

TEST(DecimalScan, NegativeZeroKeepsItsSign) {
  string_reader r{"-0.0"};
  double v = 1;
  ASSERT_TRUE(platform::scan_decimal(r, v));
  EXPECT_TRUE(v == 0 && std::signbit(v));
}

// Long numbers: a million digits, and digits that matter only as "something
// nonzero follows" far past what a double can hold.
TEST(DecimalScan, TokensOfAnyLength) {
  struct long_case {
    std::string text;
    double value;
  };
  const std::string zeros(1'000'000, '0');
  // The halfway point between 1 and the next double, then a nonzero digit far away.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  const long_case cases[] = {
      {"1" + zeros, std::numeric_limits<double>::infinity()},
      {"0." + zeros + "1", 0},
      {"0." + zeros + "1e1000000", 0.1},
      {"1" + zeros + "e-1000000", 1},
      {half, 1},  // a tie rounds to even
      {half + zeros + "1", std::nextafter(1.0, 2.0)},
      {half + zeros, 1},
      {std::string(700'000, '9') + "e-700000", 1},
  };
  for (const long_case& c : cases) {
    string_reader r{c.text + " rest"};
    double v = 0;
    ASSERT_TRUE(platform::scan_decimal(r, v)) << c.text.size();
    EXPECT_EQ(v, c.value) << "length " << c.text.size();
    EXPECT_EQ(r.s.substr(r.pos), " rest");
  }
}

// Random tokens in the accepted grammar read as std::from_chars reads them.
TEST(DecimalScan, AgreesWithFromCharsOnRandomTokens) {
  std::mt19937_64 g(42);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + g() % 10);
    return s;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    if (g() % 4 == 0) t.push_back(g() % 2 ? '-' : '+');
    std::string mant = digits(static_cast<int>(g() % 25));
    std::string frac;
    if (g() % 2) {
      frac.push_back('.');
      frac.append(digits(static_cast<int>(g() % 25)));
    }
    if (mant.empty() && frac.size() < 2) mant = "1";
    t.append(mant).append(frac);
    if (g() % 2) {
      t.push_back(g() % 2 ? 'e' : 'E');
      if (g() % 2) t.push_back('-');
      t.append(std::to_string(g() % 2 ? g() % 330 : g() % 30));  // small powers take the short path
    }
    string_reader r{t};
    double v = 0;
    ASSERT_TRUE(platform::scan_decimal(r, v)) << t;
    ASSERT_EQ(r.pos, t.size()) << t;
    const scan_result in_place = scan_like_the_file_reader(t + " ", 0);
    ASSERT_TRUE(in_place.number) << t;
    ASSERT_EQ(in_place.length, t.size()) << t;
    // With more bytes after the token, as in the middle of a file's buffer,
    // the in-place scan loads whole words over its end: a byte that ends the
    // token (below '0', above '9', with the high bit), then any bytes.
    std::string padded = t;
    padded.push_back(" \n\t/:x,;\x7f\x80\xff"[g() % 11]);
    for (int k = static_cast<int>(g() % 2 ? g() % 12 : 48 + g() % 16); k > 0; --k) padded.push_back(static_cast<char>(g() % 2 ? '0' + g() % 10 : g() % 256));
    const scan_result in_buffer = scan_like_the_file_reader(padded, 0);
    ASSERT_TRUE(in_buffer.number) << t;
    ASSERT_EQ(in_buffer.length, t.size()) << t;
    ASSERT_EQ(bits(in_buffer.value), bits(in_place.value)) << t;
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    double want = 0;
    auto res = platform::decimal_to_double(first, t.data() + t.size(), want);
    if (res.ec == std::errc::result_out_of_range) continue;  // checked in the grammar table
    ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(want)) << t;
    ASSERT_EQ(bits(in_place.value), bits(want)) << t;
  }
}

// Every double written with 17 significant digits reads back as itself.
TEST(DecimalScan, RoundTripsRandomBitPatterns) {
  std::mt19937_64 g(1);
  for (int i = 0; i < 200000; ++i) {
    double d = std::bit_cast<double>(g());
    if (!std::isfinite(d)) continue;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 16);
    string_reader r{std::string(buf, res.ptr)};
    double v = 0;
    ASSERT_TRUE(platform::scan_decimal(r, v));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(d)) << r.s;
  }
}

// Many millions of tokens, read as the file reader reads them, against
// std::from_chars: significands of 1 to 20 digits at every decimal exponent
// of the normal range and past both its ends, the 15- to 17-digit forms of
// random doubles, 17- to 20-digit tokens right at and next to the halfway
// point between two doubles, exact ties of up to 20 digits, and the forms
// programs print most ("%.6e", "%.17g", and a digit, a point and 16 to 23
// random digits, which may or may not fit 64 bits).
// VANTOR_SCAN_TOKENS sets the number of tokens for a longer run.
class token_source {
 public:
  explicit token_source(std::uint64_t seed) : g_(seed) {}

  std::string next() {
    switch (g_() % 5) {
      case 0: return uniform();
      case 1: return of_double(random_double(), 14 + static_cast<int>(g_() % 3));
      case 2: return near_halfway();
      case 3: return printed();
      default: return exact_tie();
    }
  }

 private:
  double random_double() {
    double d;
    do d = std::bit_cast<double>(g_() & ~(std::uint64_t{1} << 63));
    while (!std::isfinite(d) || d == 0);
    return d;
  }

  // d with `precision` digits after the first, as "%.*e" writes it.
  static std::string of_double(double d, int precision) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, precision);
    return std::string(buf, r.ptr);
  }

  // "%.6e" of a double from 1e-40 to 1e40 or of any double, "%.17g" of one
  // from 1e-5 to 10, or a digit, a point and 16 to 23 digits (zeros first
  // at times), each at times with a sign.
  std::string printed() {
    char buf[64];
    const double scale = std::pow(10.0, static_cast<double>(g_() % 81) - 40);
    const double unit = static_cast<double>(g_() >> 11) * 0x1p-53;
    switch (g_() % 4) {
      case 0: std::snprintf(buf, sizeof buf, "%.6e", unit * scale); break;
      case 1: std::snprintf(buf, sizeof buf, "%.6E", random_double()); break;
      case 2: std::snprintf(buf, sizeof buf, "%.17g", unit * std::pow(10.0, static_cast<double>(g_() % 6) - 4)); break;
      default: {
        std::string t = std::to_string(g_() % 10) + ".";
        const int n = 16 + static_cast<int>(g_() % 8);
        const int zeros = static_cast<int>(g_() % 12);
        for (int i = 0; i < n; ++i) t += static_cast<char>(i < zeros ? '0' : '0' + g_() % 10);
        return (g_() % 8 == 0 ? "-" : "") + t;
      }
    }
    return (g_() % 8 == 0 ? "-" : "") + std::string(buf);
  }

  // 1 to 20 random digits with the point anywhere (or none) and an exponent
  // that puts the value anywhere from 1e-340 to 1e320.
  std::string uniform() {
    const int n = 1 + static_cast<int>(g_() % 20);
    std::string digits;
    for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + g_() % 10);
    if (g_() % 8 != 0) digits[0] = static_cast<char>('1' + g_() % 9);
    const int point = static_cast<int>(g_() % static_cast<std::uint64_t>(n + 1));
    std::string t = g_() % 2 ? "-" : "";
    t += digits.substr(0, static_cast<std::size_t>(point));
    if (point < n || g_() % 2) t += "." + digits.substr(static_cast<std::size_t>(point));
    const long long e = static_cast<long long>(g_() % 661) - 340 - (point - 1);
    if (g_() % 16 != 0) t += "e" + std::to_string(e);
    return t;
  }

  // The halfway point between a double and the next one, exact in the wider
  // long double where there is one, written with 17 to 20 digits, then moved
  // one unit of its last digit down or up, or left as written.
  std::string near_halfway() {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
      return of_double(random_double(), 16);
    } else {
      const double d = random_double();
      const double up = std::nextafter(d, std::numeric_limits<double>::infinity());
      if (!std::isfinite(up)) return of_double(d, 16);
      const long double mid = static_cast<long double>(d) + (static_cast<long double>(up) - d) / 2;
      char buf[80];
      const int precision = 16 + static_cast<int>(g_() % 4);
      auto r = std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::scientific, precision);
      std::string t(buf, r.ptr);
      const std::size_t last = t.find('e') - 1;
      const int move = static_cast<int>(g_() % 3) - 1;
      if (move > 0 && t[last] < '9') ++t[last];
      if (move < 0 && t[last] > '0') --t[last];
      return t;
    }
  }

  // Values exactly halfway between two doubles: c 2^k with c an odd 54-bit
  // number. Written as an integer (c times a power of two, up to 20 digits)
  // times a power of ten: 5^q divides c for 10^q, or 5^j multiplies it for
  // 10^-j, so that the token holds only an integer significand.
  std::string exact_tie() {
    const int q = static_cast<int>(g_() % 28) - 4;  // 10^-4 .. 10^23 (5^23 < 2^54 < 5^24)
    std::uint64_t five = 1;
    for (int i = 0; i < (q < 0 ? -q : q); ++i) five *= 5;
    std::uint64_t w;
    if (q >= 0) {
      // c = r 5^q odd in [2^53, 2^54), the significand w = r 2^i
      const std::uint64_t r_lo = ((std::uint64_t{1} << 53) + five - 1) / five;
      const std::uint64_t r_hi = ((std::uint64_t{1} << 54) - 1) / five;
      std::uint64_t r = r_lo + g_() % (r_hi - r_lo + 1);
      if (r % 2 == 0) r = r + 1 <= r_hi ? r + 1 : r - 1;
      w = r;
    } else {
      // the significand w = c 5^j, c odd in [2^53, 2^54)
      const std::uint64_t c = ((std::uint64_t{1} << 53) + (g_() % (std::uint64_t{1} << 53))) | 1;
      w = c * five;
    }
    while (w < (std::uint64_t{1} << 63) / 2 && g_() % 3 != 0) w *= 2;
    return std::to_string(w) + "e" + std::to_string(q);
  }

  std::mt19937_64 g_;
};

TEST(DecimalScan, ManyTokensAgreeWithFromChars) {
  long long count = 300'000 * sweep_scale;
  if (const char* n = std::getenv("VANTOR_SCAN_TOKENS")) count = std::atoll(n);
  token_source tokens(2026);
  long long in_place = 0;
  long long in_buffer_decided = 0;
  const std::string buffer_rest = "9.99e+99 -1234567.8901234567e-123\r\n0.000000012345678901234 ";
  for (long long i = 0; i < count; ++i) {
    const std::string t = tokens.next();
    const std::string text = t + "\n";
    // The token alone, shorter than the quick path's reach, is left to the
    // complete scan.
    double v = -1;
    std::ptrdiff_t n = platform::scan_decimal_text(text.data(), text.data() + text.size(), v);
    if (static_cast<std::ptrdiff_t>(text.size()) < platform::common_token_reach) {
      ASSERT_EQ(n, platform::scan_undecided) << t;
      ASSERT_EQ(v, -1) << t;
    }
    if (n != platform::scan_undecided) {
      ++in_place;
    } else {
      string_reader r{text};
      ASSERT_TRUE(platform::scan_decimal(r, v)) << t;
      n = static_cast<std::ptrdiff_t>(r.pos);
    }
    ASSERT_EQ(n, static_cast<std::ptrdiff_t>(t.size())) << t;
    // The same token in the middle of a buffer, as the file reader mostly
    // meets it: the quick scan's words then reach past the token.
    const std::string in_buffer = text + buffer_rest;
    double w = -1;
    const std::ptrdiff_t k = platform::scan_decimal_text(in_buffer.data(), in_buffer.data() + in_buffer.size(), w);
    if (k != platform::scan_undecided) {
      ++in_buffer_decided;
      ASSERT_EQ(k, n) << t;
      ASSERT_EQ(bits(w), bits(v)) << t;
    }
    const bool negative = t[0] == '-';
    double want = 0;
    const auto res = platform::decimal_to_double(t.data() + (negative ? 1 : 0), t.data() + t.size(), want);
    if (res.ec == std::errc::result_out_of_range) {
      // Beyond the range: an infinity or a zero, as strtod tells.
      want = std::strtod(t.c_str() + (negative ? 1 : 0), nullptr) > 1 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (negative) want = -want;
    ASSERT_EQ(bits(v), bits(want)) << t;
  }
  // Nearly all of them are decided in a buffer; the complete scan takes the
  // rest, and the tokens too short for the quick path's reach.
  EXPECT_GT(in_buffer_decided, count / 2);
  EXPECT_GE(in_buffer_decided, in_place);
  std::printf("%lld tokens, %lld decided in place, %lld in a buffer\n", count, in_place, in_buffer_decided);
}

// The scaling without range tests (for significands below 2^64 whose result
// is known to be a normal double, as the 17-digit printed form gives them)
// against std::from_chars of the same significand and power: random
// significands of every length at the powers that form uses and across the
// normal range, and significands right at and next to the halfway points
// between two doubles, where it must leave the case to the exact path or
// round it right. It may leave a case, rarely.
TEST(DecimalScan, ScalingOfNormalResultsAgreesWithFromChars) {
  const auto reference = [](std::uint64_t w, int q) {
    const std::string t = std::to_string(w) + "e" + std::to_string(q);
    double v = 0;
    platform::decimal_to_double(t.data(), t.data() + t.size(), v);
    return v;
  };
  std::mt19937_64 g(17);
  long long tried = 0, left = 0;  // at the printed form's powers
  const auto check = [&](std::uint64_t w, int q) {
    const double want = reference(w, q);
    if (w == 0 || !(std::fabs(want) >= std::numeric_limits<double>::min()) || std::isinf(want)) return;
    double v = -1;
    const bool printed_power = q >= -23 && q <= -16;
    tried += printed_power;
    if (!platform::scale_decimal_normal(w, q, v)) {
      left += printed_power;
      return;
    }
    ASSERT_EQ(bits(v), bits(want)) << w << "e" << q;
  };
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t w = g() >> (g() % 64);
    const int q = i % 2 == 0 ? -16 - static_cast<int>(g() % 8) : static_cast<int>(g() % 600) - 320;
    check(w, q);
  }
  EXPECT_LT(left * 100, tried);  // the exact path is for the rare case (exact products, at other powers, are left)
#if defined(__SIZEOF_INT128__)
  // h = c 2^k halfway between two doubles (c odd, 54 bits); w next to
  // h 10^-q, worked out exactly in 128 bits.
  __extension__ typedef unsigned __int128 wide;
  for (int i = 0; i < 100000; ++i) {
    const int q = -16 - static_cast<int>(g() % 8);
    const std::uint64_t c = (std::uint64_t{1} << 53) | (g() >> 11) | 1;
    wide five = 1;
    for (int j = 0; j < -q; ++j) five *= 5;
    const wide scaled = static_cast<wide>(c) * five;  // h 10^-q = scaled 2^(k - q)
    const int k = -static_cast<int>(g() % 40) - 50;
    const int shift = -(k - q);
    if (shift <= 0 || shift >= 100) continue;
    const wide w = scaled >> shift;
    if (w >> 64 != 0 || w < 2) continue;
    for (int d = -1; d <= 2; ++d) check(static_cast<std::uint64_t>(w) + static_cast<std::uint64_t>(d), q);
  }
#endif
}

// The portable 128-bit product against the compiler's, where it has one.
TEST(DecimalScan, WideProductPortable) {
  std::mt19937_64 g(7);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a = i < 4 ? ~std::uint64_t{0} >> i : g(), b = i < 4 ? ~std::uint64_t{0} : g();
    const platform::u128 p = platform::wide_product_portable(a, b);
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 wide;
    const wide w = static_cast<wide>(a) * b;
    ASSERT_EQ(p.hi, static_cast<std::uint64_t>(w >> 64));
    ASSERT_EQ(p.lo, static_cast<std::uint64_t>(w));
#else
    const platform::u128 q = platform::wide_product(a, b);
    ASSERT_EQ(p.hi, q.hi);
    ASSERT_EQ(p.lo, q.lo);
#endif
  }
}

}  // namespace
