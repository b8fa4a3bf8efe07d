#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include "indefinite_nan.h"
#include "sweep_scale.h"

#include "fuzz/reference.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using std::uint64_t;

double from_bits(uint64_t b) { return std::bit_cast<double>(b); }
uint64_t to_bits(double v) { return std::bit_cast<uint64_t>(v); }

constexpr uint64_t plus_inf = 0x7FF0000000000000u;
constexpr uint64_t minus_inf = 0xFFF0000000000000u;
constexpr uint64_t indefinite = indefinite_nan_bits;
constexpr uint64_t plus_qnan = 0x7FF8000000000000u;

// ---------------------------------------------------------------------------
// The calls under test, each writing into a heap block of exactly
// number_text_max bytes so that the sanitizer sees any overrun.

enum class form { e, f, g };

std::string call(form f, double v, int width, int precision) {
  std::vector<char> buf(platform::number_text_max);
  char* end = nullptr;
  switch (f) {
    case form::e: end = platform::put_exp(buf.data(), v, width, precision); break;
    case form::f: end = platform::put_fixed(buf.data(), v, width, precision); break;
    case form::g: end = platform::put_general(buf.data(), v, width, precision); break;
  }
  return std::string(buf.data(), end);
}

std::string call_int(long long v) {
  std::vector<char> buf(platform::number_text_max);
  return std::string(buf.data(), platform::put_int(buf.data(), v));
}

// ---------------------------------------------------------------------------
// Reference: the exact decimal expansion by big-integer arithmetic, and the
// conversion rules applied to it with plain strings. It is the one the fuzz
// target holds the program against.

// Value = d1.d2d3... x 10^exp10, digits without trailing zeros.
struct expansion {
  std::string digits;
  int exp10;
};

// a finite and > 0.
expansion exact_decimal(double a) {
  expansion x;
  ref::exact_digits(to_bits(a), x.digits, x.exp10, true);
  while (x.digits.size() > 1 && x.digits.back() == '0') x.digits.pop_back();
  return x;
}

ref::reduced ref_reduce(double v) { return ref::reduce(to_bits(v)); }

std::string ref_call(form f, const ref::reduced& r, int width, int precision) {
  switch (f) {
    case form::e: return ref::exp_text(r, width, precision);
    case form::f: return ref::fixed_text(r, width, precision);
    case form::g: return ref::general_text(r, width, precision);
  }
  return {};
}

// ---------------------------------------------------------------------------
// Cross-check of one value in every conversion the program uses, plus one
// drawn width and precision per form.

struct conversion {
  form f;
  int width;
  int precision;
  const char* name;
};
constexpr conversion used[] = {
    {form::e, 14, 5, "%14.5e"}, {form::e, 14, 4, "%14.4e"}, {form::e, 8, 4, "%8.4e"},
    {form::g, 12, 5, "%12.5g"}, {form::f, 0, 6, "%lf"},     {form::f, 0, 0, "%.0f"},
};

std::string hex(uint64_t b) {
  char t[24];
  std::snprintf(t, sizeof t, "0x%016llX", static_cast<unsigned long long>(b));
  return t;
}

class checker {
 public:
  explicit checker(unsigned seed) : rng_(seed) {}
  ~checker() { EXPECT_EQ(failures_, 0) << "mismatches among " << checked_ << " values"; }

  void check(double v) {
    ++checked_;
    platform::digits17 d = platform::reduce17(v);
    ref::reduced r = ref_reduce(v);
    std::string got(d.digits, sizeof d.digits);
    if (got != r.r || d.exp10 != r.x || d.negative != r.negative)
      fail(v, "reduce17", got + " e" + std::to_string(d.exp10), r.r + " e" + std::to_string(r.x));
    for (const conversion& c : used) compare(v, r, c.f, c.width, c.precision, c.name);
    std::uniform_int_distribution<int> w(0, 40), p(0, 20);
    compare(v, r, form::e, w(rng_), p(rng_), "e");
    compare(v, r, form::f, w(rng_), p(rng_), "f");
    compare(v, r, form::g, w(rng_), p(rng_), "g");
  }
  void check_around(double v) {
    check(std::nextafter(v, -INFINITY));
    check(v);
    check(std::nextafter(v, INFINITY));
  }
  int checked() const { return checked_; }

 private:
  void compare(double v, const ref::reduced& r, form f, int width, int precision, const char* name) {
    std::string got = call(f, v, width, precision);
    std::string want = ref_call(f, r, width, precision);
    if (got != want)
      fail(v, std::string(name) + " w" + std::to_string(width) + " p" + std::to_string(precision), got, want);
  }
  void fail(double v, const std::string& what, const std::string& got, const std::string& want) {
    if (++failures_ <= 20) {
      char t[40];
      std::snprintf(t, sizeof t, "%.17g", v);
      ADD_FAILURE() << what << " of " << t << " (" << hex(to_bits(v)) << "): got \"" << got << "\", want \""
                    << want << "\"";
    }
  }

  std::mt19937_64 rng_;
  int failures_ = 0;
  int checked_ = 0;
};

double parse(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// ---------------------------------------------------------------------------
// Fixed cases.

struct text_case {
  const char* name;
  uint64_t bits;
  form f;
  int width;
  int precision;
  std::string expected;
};

#define D(x) std::bit_cast<uint64_t>(static_cast<double>(x))

const text_case text_cases[] = {
    // Reduction to 17 digits, then rounding half up again: the double 6.139265
    // is 6.13926499999999997214..., 17 digits 6.1392650000000000.
    {"two_step_e5", D(6.139265), form::e, 14, 5, "  6.13927e+000"},
    // 1436.0499999999999545... -> 1.4360500000000000e3 -> 1.4361.
    {"two_step_e4", D(1436.05), form::e, 14, 4, "   1.4361e+003"},
    {"two_step_e4_negative", D(-1436.05), form::e, 8, 4, "-1.4361e+003"},
    {"two_step_g5", D(1436.05), form::g, 12, 5, "      1436.1"},
    // 0.01199449999999999995348... -> 1.1994500000000000e-2 -> 0.011995.
    {"two_step_lf", D(0.0119945), form::f, 0, 6, "0.011995"},
    {"two_step_lf_small", D(0.0056625), form::f, 0, 6, "0.005663"},
    // Exact halves round up, never to even.
    {"exact_half_e5", D(653058.5), form::e, 14, 5, "  6.53059e+005"},
    {"exact_half_e4", D(88728.5), form::e, 14, 4, "   8.8729e+004"},
    {"exact_half_g5", D(88728.5), form::g, 12, 5, "       88729"},
    {"exact_half_f0", D(126.5), form::f, 0, 0, "127"},
    {"exact_half_f0_0_5", D(0.5), form::f, 0, 0, "1"},
    {"exact_half_f0_2_5", D(2.5), form::f, 0, 0, "3"},
    {"exact_half_e5_integer", D(7479425.0), form::e, 14, 5, "  7.47943e+006"},
    // An exact tie at the 18th digit: 1000000000000000.25 -> ...03.
    {"tie18_lf", D(1000000000000000.25), form::f, 0, 6, "1000000000000000.300000"},
    {"tie18_f0", D(1000000000000000.25), form::f, 0, 0, "1000000000000000"},
    {"tie18_e5", D(1000000000000000.25), form::e, 14, 5, "  1.00000e+015"},
    // Carry into a new leading digit.
    {"carry_e4", D(9.99995), form::e, 14, 4, "   1.0000e+001"},
    {"carry_e5_no", D(9.99995), form::e, 14, 5, "  9.99995e+000"},
    {"carry_g5", D(9.99995), form::g, 12, 5, "          10"},
    {"carry_e4_99999_5", D(99999.5), form::e, 8, 4, "1.0000e+005"},
    {"carry_f0_99_5", D(99.5), form::f, 0, 0, "100"},
    {"carry_f0_9_5", D(9.5), form::f, 0, 0, "10"},
    // General form switch points.
    {"g_0_0001", D(0.0001), form::g, 12, 5, "      0.0001"},
    {"g_0_00001", D(0.00001), form::g, 12, 5, "      1e-005"},
    {"g_rounds_to_0_0001", D(0.00009999995), form::g, 12, 5, "      0.0001"},
    {"g_99999", D(99999.0), form::g, 12, 5, "       99999"},
    {"g_99999_5", D(99999.5), form::g, 12, 5, "      1e+005"},
    {"g_100000", D(100000.0), form::g, 12, 5, "      1e+005"},
    {"g_1e6", D(1e6), form::g, 12, 5, "      1e+006"},
    {"g_123456", D(123456.0), form::g, 12, 5, " 1.2346e+005"},
    {"g_0_00015", D(0.00015), form::g, 12, 5, "     0.00015"},
    {"g_2069_7", D(2069.7), form::g, 12, 5, "      2069.7"},
    {"g_12_5", D(12.5), form::g, 12, 5, "        12.5"},
    {"g_precision0_is_1", D(2.5), form::g, 0, 0, "3"},
    {"g_negative", D(-0.003), form::g, 12, 5, "      -0.003"},
    // Instrument-like data.
    {"e4_12_5", D(12.5), form::e, 8, 4, "1.2500e+001"},
    {"e4_0_003", D(0.003), form::e, 8, 4, "3.0000e-003"},
    {"lf_2069_7", D(2069.7), form::f, 0, 6, "2069.700000"},
    {"lf_0_1", D(0.1), form::f, 0, 6, "0.100000"},
    // Subnormals, extremes.
    {"denorm_min_e4", D(4.9406564584124654e-324), form::e, 8, 4, "4.9407e-324"},
    {"denorm_min_e5", D(4.9406564584124654e-324), form::e, 14, 5, "  4.94066e-324"},
    {"denorm_min_g5", D(4.9406564584124654e-324), form::g, 12, 5, " 4.9407e-324"},
    {"denorm_min_lf", D(4.9406564584124654e-324), form::f, 0, 6, "0.000000"},
    {"denorm_1e_320", D(1e-320), form::e, 14, 5, "  9.99989e-321"},
    {"dbl_min_e4", D(DBL_MIN), form::e, 14, 4, "   2.2251e-308"},
    {"dbl_min_g5", D(DBL_MIN), form::g, 12, 5, " 2.2251e-308"},
    {"dbl_max_e5", D(DBL_MAX), form::e, 14, 5, "  1.79769e+308"},
    {"dbl_max_e4", D(DBL_MAX), form::e, 14, 4, "   1.7977e+308"},
    {"dbl_max_g5", D(DBL_MAX), form::g, 12, 5, " 1.7977e+308"},
    {"dbl_max_lf", D(DBL_MAX), form::f, 0, 6, "17976931348623157" + std::string(292, '0') + ".000000"},
    {"dbl_max_f20_width40", D(-DBL_MAX), form::f, 40, 20,
     "-17976931348623157" + std::string(292, '0') + "." + std::string(20, '0')},
    // 1e300 is 1.00000000000000005250...e300.
    {"lf_1e300_width40", D(1e300), form::f, 40, 6, "10000000000000001" + std::string(284, '0') + ".000000"},
    {"lf_1e23", D(1e23), form::f, 0, 6, "99999999999999992000000.000000"},
    // Plain form near zero.
    {"lf_5e_7_below_half", D(0.0000005), form::f, 0, 6, "0.000000"},  // 4.99999999999999977e-7
    {"lf_5_1e_7", D(0.00000051), form::f, 0, 6, "0.000001"},
    {"lf_6e_7", D(0.0000006), form::f, 0, 6, "0.000001"},
    {"lf_4e_7", D(0.0000004), form::f, 0, 6, "0.000000"},
    {"lf_1_5e_6", D(0.0000015), form::f, 0, 6, "0.000002"},
    {"lf_minus_1e_9", D(-1e-9), form::f, 0, 6, "-0.000000"},
    {"f0_minus_0_4", D(-0.4), form::f, 0, 0, "-0"},
    {"lf_0_5", D(0.5), form::f, 0, 6, "0.500000"},
    {"lf_2_5", D(2.5), form::f, 0, 6, "2.500000"},
    {"lf_negative", D(-12.5), form::f, 0, 6, "-12.500000"},
    {"f_width", D(3.25), form::f, 10, 2, "      3.25"},
    {"f_width_never_cuts", D(123456.0), form::f, 3, 1, "123456.0"},
    // Zero and negative zero.
    {"zero_e5", D(0.0), form::e, 14, 5, "  0.00000e+000"},
    {"zero_e4", D(0.0), form::e, 14, 4, "   0.0000e+000"},
    {"zero_e8", D(0.0), form::e, 8, 4, "0.0000e+000"},
    {"zero_g5", D(0.0), form::g, 12, 5, "           0"},
    {"zero_lf", D(0.0), form::f, 0, 6, "0.000000"},
    {"zero_f0", D(0.0), form::f, 0, 0, "0"},
    {"minus_zero_e5", D(-0.0), form::e, 14, 5, "  0.00000e+000"},
    {"minus_zero_e4", D(-0.0), form::e, 14, 4, "   0.0000e+000"},
    {"minus_zero_e8", D(-0.0), form::e, 8, 4, "0.0000e+000"},
    {"minus_zero_g5", D(-0.0), form::g, 12, 5, "           0"},
    {"minus_zero_lf", D(-0.0), form::f, 0, 6, "0.000000"},
    {"minus_zero_f0", D(-0.0), form::f, 0, 0, "0"},
    {"e_precision0", D(2.5), form::e, 0, 0, "3e+000"},
    {"e_precision0_carry", D(9.5), form::e, 0, 0, "1e+001"},
    // Infinities.
    {"inf_e5", plus_inf, form::e, 14, 5, "  1.#INF0e+000"},
    {"inf_e4", plus_inf, form::e, 14, 4, "   1.#INFe+000"},
    {"inf_e8", plus_inf, form::e, 8, 4, "1.#INFe+000"},
    {"inf_g5", plus_inf, form::g, 12, 5, "      1.#INF"},
    {"inf_lf", plus_inf, form::f, 0, 6, "1.#INF00"},
    {"inf_f2", plus_inf, form::f, 0, 2, "1.#J"},
    {"inf_f0", plus_inf, form::f, 0, 0, "1"},
    {"inf_e1", plus_inf, form::e, 0, 1, "1.$e+000"},  // 'I' >= '5': '#' steps to '$'
    {"inf_e2", plus_inf, form::e, 0, 2, "1.#Je+000"},
    {"minus_inf_e5", minus_inf, form::e, 14, 5, " -1.#INF0e+000"},
    {"minus_inf_e4", minus_inf, form::e, 14, 4, "  -1.#INFe+000"},
    {"minus_inf_g5", minus_inf, form::g, 12, 5, "     -1.#INF"},
    {"minus_inf_lf", minus_inf, form::f, 0, 6, "-1.#INF00"},
    // The indefinite NaN carries its minus sign.
    {"ind_e5", indefinite, form::e, 14, 5, " -1.#IND0e+000"},
    {"ind_e4", indefinite, form::e, 14, 4, "  -1.#INDe+000"},
    {"ind_e8", indefinite, form::e, 8, 4, "-1.#INDe+000"},
    {"ind_g5", indefinite, form::g, 12, 5, "     -1.#IND"},
    {"ind_lf", indefinite, form::f, 0, 6, "-1.#IND00"},
    {"ind_f0", indefinite, form::f, 0, 0, "-1"},
    // Other quiet NaNs: "1#QNA" rounds on 'N'.
    {"qnan_e5", plus_qnan, form::e, 14, 5, "  1.#QNANe+000"},
    {"qnan_e4", plus_qnan, form::e, 14, 4, "   1.#QNBe+000"},
    {"qnan_g5", plus_qnan, form::g, 12, 5, "      1.#QNB"},
    {"qnan_lf", plus_qnan, form::f, 0, 6, "1.#QNAN0"},
    {"qnan_f2", plus_qnan, form::f, 0, 2, "1.#R"},
    {"qnan_payload_e4", 0x7FF8000000000001u, form::e, 14, 4, "   1.#QNBe+000"},
    {"qnan_payload_lf", 0x7FFFFFFFFFFFFFFFu, form::f, 0, 6, "1.#QNAN0"},
    {"minus_qnan_payload_e4", 0xFFF8000000000001u, form::e, 14, 4, "  -1.#QNBe+000"},
    {"minus_qnan_payload_g5", 0xFFFC000000000000u, form::g, 12, 5, "     -1.#QNB"},
    {"qnan_g6_strips_zero", plus_qnan, form::g, 0, 7, "1.#QNAN"},
    // Signalling NaNs.
    {"snan_e5", 0x7FF0000000000001u, form::e, 14, 5, "  1.#SNANe+000"},
    {"snan_e4", 0x7FF4000000000000u, form::e, 14, 4, "   1.#SNBe+000"},
    {"snan_g5", 0x7FF0000000000001u, form::g, 12, 5, "      1.#SNB"},
    {"snan_lf", 0x7FF7FFFFFFFFFFFFu, form::f, 0, 6, "1.#SNAN0"},
    {"minus_snan_e8", 0xFFF0000000000001u, form::e, 8, 4, "-1.#SNBe+000"},
    {"minus_snan_lf", 0xFFF0000000000001u, form::f, 0, 6, "-1.#SNAN0"},
};

#undef D

TEST(NumberText, FixedCases) {
  for (const text_case& c : text_cases) {
    EXPECT_EQ(call(c.f, from_bits(c.bits), c.width, c.precision), c.expected) << c.name;
    // The reference must agree with the hand-worked table as well.
    EXPECT_EQ(ref_call(c.f, ref_reduce(from_bits(c.bits)), c.width, c.precision), c.expected) << "reference: " << c.name;
  }
}

// Every marker the e and f conversions write with two decimals or more is
// taken whole, up to the blank after it (one decimal rounds the '#' itself
// up); numbers and near misses are not markers.
TEST(NumberText, MarkerLength) {
  const uint64_t markers[] = {plus_inf, minus_inf, indefinite, plus_qnan, 0xFFF0000000000001u};
  for (uint64_t bits : markers) {
    for (form f : {form::e, form::f}) {
      for (int precision = 2; precision <= 12; ++precision) {
        const std::string text = call(f, from_bits(bits), 14, precision) + " 5";
        const std::size_t start = text.find_first_not_of(' ');
        const std::size_t blank = text.find(' ', start);
        EXPECT_EQ(platform::marker_length(text.data() + start, text.data() + text.size()), blank - start)
            << text;
      }
    }
  }
  struct other {
    std::string text;
    std::size_t length;
  };
  const other others[] = {
      {"1.0000e+000", 0}, {"-1.5", 0}, {"1#INF", 0},    {".#INF", 0},       {"1.", 0},
      {"+.#", 0},         {"", 0},     {"-", 0},        {"12.#INF", 0},     {"x1.#INF", 0},
      {"1.#", 3},         {"-1.#", 4}, {"+1.#Je+000\t7", 10}, {"1.#INF\r\n2", 6},
  };
  for (const other& o : others)
    EXPECT_EQ(platform::marker_length(o.text.data(), o.text.data() + o.text.size()), o.length) << o.text;
}

struct reduce_case {
  const char* name;
  uint64_t bits;
  const char* digits;
  int exp10;
  bool negative;
};

const reduce_case reduce_cases[] = {
    {"carry_free_9_99995", std::bit_cast<uint64_t>(9.99995), "99999500000000001", 0, false},
    {"tie_at_18th_rounds_up", std::bit_cast<uint64_t>(1000000000000000.25), "10000000000000003", 15, false},
    {"tenth", std::bit_cast<uint64_t>(-0.1), "10000000000000001", -1, true},
    {"two_step_source", std::bit_cast<uint64_t>(6.139265), "61392650000000000", 0, false},
    {"denorm_min", std::bit_cast<uint64_t>(4.9406564584124654e-324), "49406564584124654", -324, false},
    {"dbl_max", std::bit_cast<uint64_t>(DBL_MAX), "17976931348623157", 308, false},
    {"zero", 0, "00000000000000000", 0, false},
    {"minus_zero", 0x8000000000000000u, "00000000000000000", 0, false},
    {"minus_inf", minus_inf, "1#INF000000000000", 0, true},
    {"indefinite", indefinite, "1#IND000000000000", 0, true},
    {"qnan", plus_qnan, "1#QNAN00000000000", 0, false},
    {"snan", 0xFFF0000000000001u, "1#SNAN00000000000", 0, true},
};

TEST(NumberText, Reduce17Cases) {
  for (const reduce_case& c : reduce_cases) {
    platform::digits17 d = platform::reduce17(from_bits(c.bits));
    EXPECT_EQ(std::string(d.digits, sizeof d.digits), c.digits) << c.name;
    EXPECT_EQ(d.exp10, c.exp10) << c.name;
    EXPECT_EQ(d.negative, c.negative) << c.name;
  }
}

TEST(NumberText, IntegerCases) {
  struct {
    long long v;
    const char* expected;
  } const cases[] = {
      {0, "0"},
      {-1, "-1"},
      {7, "7"},
      {1000000, "1000000"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(call_int(c.v), c.expected) << c.v;
  std::mt19937_64 rng(7);
  for (int i = 0; i < 1000 * sweep_scale; ++i) {
    long long v = static_cast<long long>(rng()) >> (rng() % 64);
    EXPECT_EQ(call_int(v), std::to_string(v));
  }
}

// Widths and precisions beyond the limits are taken as the limits (negative
// ones as 0), so even the longest text stays within the number_text_max
// bytes that call() gives it.
TEST(NumberText, ArgumentsBeyondTheLimits) {
  const int w = platform::max_width;
  const int p = platform::max_precision;
  for (double v : {-DBL_MAX, DBL_MAX, -DBL_TRUE_MIN, 9.5, -0.0, from_bits(indefinite)}) {
    for (form f : {form::e, form::f, form::g}) {
      EXPECT_EQ(call(f, v, 100000, 100000), call(f, v, w, p)) << hex(to_bits(v));
      EXPECT_EQ(call(f, v, INT_MAX, INT_MAX), call(f, v, w, p)) << hex(to_bits(v));
      EXPECT_EQ(call(f, v, -5, -5), call(f, v, 0, 0)) << hex(to_bits(v));
      EXPECT_EQ(call(f, v, INT_MIN, INT_MIN), call(f, v, 0, 0)) << hex(to_bits(v));
    }
  }
  // The longest text there is: "%.20f" of -DBL_MAX.
  EXPECT_EQ(call(form::f, -DBL_MAX, INT_MAX, INT_MAX),
            "-17976931348623157" + std::string(292, '0') + "." + std::string(20, '0'));
  EXPECT_EQ(call(form::e, 1.0, INT_MAX, 3), std::string(static_cast<std::size_t>(w) - 10, ' ') + "1.000e+000");
}

// The reference's big-integer expansion agrees with the C library's exact
// "%.*e" for long precisions.
TEST(NumberText, ReferenceExpansionIsExact) {
  std::mt19937_64 rng(11);
  std::vector<char> buf(1200);
  for (int i = 0; i < 300 * sweep_scale; ++i) {
    double v = from_bits(rng() & 0x7FFFFFFFFFFFFFFFu);
    if (std::isnan(v) || std::isinf(v) || v == 0) continue;
    expansion x = exact_decimal(v);
    std::snprintf(buf.data(), buf.size(), "%.*e", 800, v);
    std::string s(buf.data());
    std::size_t epos = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, epos - 2);
    while (digits.back() == '0') digits.pop_back();
    EXPECT_EQ(digits, x.digits) << hex(to_bits(v));
    EXPECT_EQ(std::atoi(s.c_str() + epos + 1), x.exp10) << hex(to_bits(v));
  }
}

TEST(NumberText, RandomBitPatterns) {
  checker c(1);
  std::mt19937_64 rng(2);
  for (int i = 0; i < 25000 * sweep_scale; ++i) c.check(from_bits(rng()));
  // NaN and infinity patterns with every kind of payload.
  for (int i = 0; i < 500 * sweep_scale; ++i) {
    uint64_t b = rng() | 0x7FF0000000000000u;
    if (i % 7 == 0) b &= 0xFFF8000000000000u;
    if (i % 11 == 0) b &= 0xFFF0000000000000u;
    c.check(from_bits(b));
  }
}

// Numbers like instrument data: a few significant digits and a moderate
// exponent, and the doubles on either side.
TEST(NumberText, ShortDecimalsAndNeighbours) {
  checker c(3);
  std::mt19937_64 rng(4);
  char text[64];
  for (int i = 0; i < 5000 * sweep_scale; ++i) {
    int digits = 1 + static_cast<int>(rng() % 7);
    long long m = static_cast<long long>(rng() % static_cast<uint64_t>(std::pow(10.0, digits)));
    int e = static_cast<int>(rng() % 21) - 10 - digits;
    std::snprintf(text, sizeof text, "%s%llde%d", rng() % 4 == 0 ? "-" : "", m, e);
    c.check_around(parse(text));
  }
  for (double v : {1.5, 0.003, 12.5, 2069.7, 0.1, 0.2, 0.3, 1.1, 9.99995, 99999.5, 0.00009999995}) c.check_around(v);
}

// Half-way points of each conversion's last digit (they decide every
// rounding) and of the 18th digit, and their neighbours.
TEST(NumberText, HalfWayPoints) {
  checker c(5);
  std::mt19937_64 rng(6);
  char text[80];
  for (int i = 0; i < 3000 * sweep_scale; ++i) {
    int digits = 1 + static_cast<int>(rng() % 17);  // significant digits before the 5
    std::string m;
    for (int k = 0; k < digits; ++k) m += static_cast<char>('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10));
    if (rng() % 3 == 0) std::fill(m.begin() + 1, m.end(), '9');
    int e = static_cast<int>(rng() % 41) - 20;
    std::snprintf(text, sizeof text, "%s.%s5e%d", m.substr(0, 1).c_str(), m.substr(1).c_str(), e);
    c.check_around(parse(text));
    // Fixed-form half-way points: k.dddddd5 and k.5
    std::snprintf(text, sizeof text, "%llu.%06llu5", static_cast<unsigned long long>(rng() % 100000),
                  static_cast<unsigned long long>(rng() % 1000000));
    c.check_around(parse(text));
    std::snprintf(text, sizeof text, "%llu.5", static_cast<unsigned long long>(rng() % 10000000));
    c.check_around(parse(text));
  }
  for (double v : {0.5, 2.5, 9.5, 99.5, 999.5, 0.95, 0.00015, 0.0000005, 0.0000015, 0.00000095, 9.9999995,
                   99999.95, 999999.5, 0.000099999, 0.00009999949999, 1e15 + 0.25, 1e15 + 0.75})
    c.check_around(v);
  for (int e = -324; e <= 308; ++e) {
    std::snprintf(text, sizeof text, "1e%d", e);
    c.check_around(parse(text));
    std::snprintf(text, sizeof text, "9.5e%d", e);
    c.check_around(parse(text));
    std::snprintf(text, sizeof text, "9.99995e%d", e);
    c.check_around(parse(text));
  }
  for (double v : {DBL_MIN, DBL_MAX, DBL_TRUE_MIN, DBL_EPSILON, 1.0}) c.check_around(v);
}

// Doubles whose exact expansion ends in a 5 at the 18th digit: m / 2^k with
// m odd and m 5^k of 18 digits.
TEST(NumberText, ExactTiesAtThe18thDigit) {
  checker c(7);
  std::mt19937_64 rng(8);
  constexpr uint64_t two53 = uint64_t{1} << 53;
  int ties = 0;
  for (int k = 2; k <= 25; ++k) {
    uint64_t p5 = 1;
    for (int i = 0; i < k; ++i) p5 *= 5;
    uint64_t lo = (100000000000000000u + p5 - 1) / p5;
    uint64_t hi = std::min<uint64_t>((1000000000000000000u - 1) / p5, two53 - 1);
    if (lo > hi) continue;
    for (int i = 0; i < 60 * sweep_scale; ++i) {
      uint64_t m = (lo + rng() % (hi - lo + 1)) | 1;
      if (m > hi) m -= 2;
      double v = std::ldexp(static_cast<double>(m), -k);
      expansion x = exact_decimal(v);
      ASSERT_EQ(x.digits.size(), 18u) << m << " / 2^" << k;
      ASSERT_EQ(x.digits.back(), '5');
      ++ties;
      c.check_around(v);
      c.check_around(-v);
    }
  }
  EXPECT_GT(ties, 500);
}

// Doubles within a hair of an 18th-digit half-way point, but not on it, so
// that 25 rounded digits show "...50000000" and cannot tell the side. With
// x = m / 2^k, k >= s, the last s digits of m 5^k are 5^s (m 5^(k-s) mod
// 2^s); choosing that residue r = 2^(s-1) + delta puts 5 10^(s-1) + delta 5^s
// there, which for s >= 28 and a small odd delta lies closer to the half-way
// point than half a unit in the 25th digit.
TEST(NumberText, NearTiesBeyondTwentyFiveDigits) {
  checker c(9);
  std::mt19937_64 rng(10);
  int near = 0;
  for (int s = 28; s <= 40; ++s) {
    uint64_t mask = (uint64_t{1} << s) - 1;
    for (int k = s; k <= s + 40; ++k) {
      uint64_t a = 1;  // 5^(k-s) mod 2^64
      for (int i = 0; i < k - s; ++i) a *= 5;
      uint64_t inv = a;  // Newton: a * inv = 1 mod 2^64
      for (int i = 0; i < 6; ++i) inv *= 2 - a * inv;
      for (int delta : {1, -1, 3, -3, 7, -7}) {
        uint64_t r = ((uint64_t{1} << (s - 1)) + static_cast<uint64_t>(static_cast<long long>(delta))) & mask;
        uint64_t m0 = (r * inv) & mask;
        uint64_t span = ((uint64_t{1} << 53) - m0) >> s;
        for (int t = 0; t < 3; ++t) {
          uint64_t m = m0 + ((span == 0 ? 0 : rng() % span) << s);
          double v = std::ldexp(static_cast<double>(m), -k);
          expansion x = exact_decimal(v);
          if (static_cast<int>(x.digits.size()) != 17 + s) continue;
          // Counted when 25 correctly rounded digits would end in 50000000.
          std::string tail = x.digits.substr(17, 9);
          if (tail.substr(0, 8) == "50000000" || (tail.substr(0, 8) == "49999999" && tail[8] >= '5')) ++near;
          c.check_around(v);
        }
      }
    }
  }
  EXPECT_GT(near, 100);
}

// Values just below the half-way point of an exponent form's last kept
// digit that the 17-digit reduction rounds up onto it: the conversion then
// rounds up again, to a text one unit above the correctly rounded one.
TEST(NumberText, DoubleRoundingThroughThe17thDigit) {
  checker c(12);
  std::mt19937_64 rng(13);
  int doubled[2] = {0, 0};
  char text[80];
  for (int i = 0; i < 4000 * sweep_scale; ++i) {
    const int precision = 4 + static_cast<int>(i % 2);
    const unsigned long long kept = 100000 + rng() % 899999;  // the first precision + 1 of these digits
    const std::string digits = std::to_string(kept).substr(0, static_cast<std::size_t>(precision + 1));
    const int e = static_cast<int>(rng() % 61) - 30;
    std::snprintf(text, sizeof text, "%c.%s5e%d", digits[0], digits.c_str() + 1, e);
    double v = parse(text);
    const std::string half = digits + "5" + std::string(static_cast<std::size_t>(16 - precision - 1), '0');
    const expansion x = exact_decimal(v);  // the nearest double may lie at or above the half-way point
    if (x.exp10 == e && x.digits >= digits + "5") v = std::nextafter(v, 0.0);
    if (ref_reduce(v).r != half) continue;
    // v lies below the half-way point, within half a unit of the 17th digit:
    // one correct rounding keeps the digits, the reduction then half up
    // raises the last one.
    ++doubled[precision - 4];
    char once[80];
    std::snprintf(once, sizeof once, "%.*e", precision, v);
    EXPECT_EQ(std::string(once).substr(0, static_cast<std::size_t>(precision + 2)),
              digits.substr(0, 1) + "." + digits.substr(1)) << text;
    std::string up = std::to_string(std::stoull(digits) + 1);
    if (up.size() == digits.size()) {
      const std::string got = call(form::e, v, 14, precision);
      EXPECT_EQ(got.substr(got.find_first_not_of(' '), static_cast<std::size_t>(precision + 2)),
                up.substr(0, 1) + "." + up.substr(1)) << text;
    }
    c.check(v);
  }
  EXPECT_GT(doubled[0], 50);
  EXPECT_GT(doubled[1], 50);
}

}  // namespace
