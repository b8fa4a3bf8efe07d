// The levels vantor-plot prints: the power-law area of one segment against a
// numerical integration of the same power law, and the area of whole curves
// (public figures, points off the log axes, falling segments).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "levels.h"

namespace {

// A test name from a case's name: letters and digits, the rest '_'.
std::string test_name(const char* name) {
  std::string s = name;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

// The integral of the power law through (f1, a1) and (f2, a2) by Simpson's
// rule in u = ln f, where the integrand a(f) f = a1 f1 e^((n + 1)(u - u1)) is
// smooth: 20,000 intervals in long double, far below a double's rounding for
// the slopes below.
double simpson_area(double f1, double a1, double f2, double a2) {
  const long double r = std::log1p((static_cast<long double>(f2) - f1) / f1);
  const long double m = std::log(static_cast<long double>(a2) / a1) / r + 1;
  const long double p1 = static_cast<long double>(a1) * f1;
  constexpr int intervals = 20000;
  const long double h = r / intervals;
  long double sum = 0;
  for (int i = 0; i <= intervals; ++i) {
    const long double g = p1 * std::exp(m * h * i);
    sum += (i == 0 || i == intervals ? 1 : i % 2 == 1 ? 4 : 2) * g;
  }
  return static_cast<double>(sum * h / 3);
}

struct segment_case {
  const char* name;
  double f1, a1, f2, a2;
};

const segment_case segments[] = {
    {"flat", 10, 2, 110, 2},
    {"slope minus 1", 10, 1, 100, 0.1},
    {"slope minus 1 over two decades", 20, 0.5, 2000, 0.005},
    {"slope minus 1 within 1e-12", 10, 1, 100, 0.1000000000001},
    {"slope minus 1 within 1e-7", 10, 1, 100, 0.10000001},
    {"slope minus 1 and a little more", 10, 1, 100, 0.0999999},
    {"slope plus 1", 10, 1, 1000, 100},
    {"profile rise 3 dB per octave", 20, 0.0053, 150, 0.04},
    {"profile fall 6 dB per octave", 600, 0.04, 2000, 0.0036},
    {"steep rise", 100, 1e-6, 120, 1},
    {"steep fall", 100, 1, 110, 1e-8},
    {"near slope minus 1 falling", 100, 0.3, 101, 0.297},
    {"frequencies 1e-9 apart", 1000, 1, 1000.000001, 2},
};

void PrintTo(const segment_case& c, std::ostream* os) { *os << c.name; }

class segment_area : public testing::TestWithParam<segment_case> {};

TEST_P(segment_area, MatchesTheIntegralOfThePowerLaw) {
  const segment_case& c = GetParam();
  const double want = simpson_area(c.f1, c.a1, c.f2, c.a2);
  const double got = plot::power_law_area(c.f1, c.a1, c.f2, c.a2);
  EXPECT_NEAR(got, want, 1e-13 * want) << c.name;
  // Taken backwards, the same area with the sign turned.
  EXPECT_NEAR(plot::power_law_area(c.f2, c.a2, c.f1, c.a1), -want, 1e-13 * want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Segments, segment_area, testing::ValuesIn(segments),
                         [](const testing::TestParamInfo<segment_case>& i) { return test_name(i.param.name); });

TEST(SegmentArea, ClosedForms) {
  // Slope -1: a1 f1 ln(f2/f1); flat: a (f2 - f1); slope +1: (a2 f2 - a1 f1) / 2.
  EXPECT_DOUBLE_EQ(plot::power_law_area(10, 1, 100, 0.1), 10 * std::log(10.0));
  EXPECT_DOUBLE_EQ(plot::power_law_area(20, 0.5, 2000, 0.005), 10 * std::log(100.0));
  EXPECT_DOUBLE_EQ(plot::power_law_area(10, 2, 110, 2), 200);
  EXPECT_DOUBLE_EQ(plot::power_law_area(10, 1, 1000, 100), 49995);
  EXPECT_EQ(plot::power_law_area(50, 3, 50, 7), 0.0);  // a step at one frequency
}

TEST(SegmentArea, ExtremeSlopesStayFinite) {
  // 600 decades of amplitude over one of frequency: a2 f2 / (a1 f1) is out
  // of range, the area (a2 f2 - a1 f1) / (n + 1) = 1e301 / 601 is not.
  EXPECT_NEAR(plot::power_law_area(1, 1e-300, 10, 1e300), 1e301 / 601, 1e-13 * 1e301 / 601);
  EXPECT_NEAR(plot::power_law_area(1, 1e300, 10, 1e-300), 1e300 / 599, 1e-13 * 1e300 / 599);
}

// ---- whole curves ----

struct curve_case {
  const char* name;
  std::vector<double> freq, amp;
  std::int32_t drawn;
  double first, last, area;
  std::int32_t falling;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const curve_case curves[] = {
    // 37.74 g^2, 6.143 g rms: 3 x rms = 18.43 g.
    {"random-vibration profile", {20, 150, 600, 2000}, {0.0053, 0.04, 0.04, 0.0036}, 4, 20, 2000,
     37.742422149846889, 0},
    {"one point", {50}, {3}, 1, 50, 50, 0, 0},
    {"no point", {}, {}, 0, 0, 0, 0, 0},
    {"points off the log axes are bridged",
     {10, 20, 30, 40, nan, 50, 70, -80, 100},
     {1, 0, -1, inf, 1, nan, -0.0, 1, 0.1},
     2, 10, 100, 10 * std::log(10.0), 0},
    {"a falling segment left out, a step adds nothing",
     {10, 100, 50, 200, 200, 300},
     {1, 1, 1, 1, 3, 3},
     6, 10, 300, 90 + 150 + 300, 1},
    {"all falling", {300, 200, 100}, {1, 2, 3}, 3, 300, 100, 0, 2},
};

void PrintTo(const curve_case& c, std::ostream* os) { *os << c.name; }

class curve_level : public testing::TestWithParam<curve_case> {};

TEST_P(curve_level, AreaOverThePointsDrawn) {
  const curve_case& c = GetParam();
  const plot::level l = plot::measure(c.freq.data(), c.amp.data(), static_cast<std::int32_t>(c.freq.size()));
  EXPECT_EQ(l.drawn, c.drawn) << c.name;
  EXPECT_EQ(l.first_freq, c.first) << c.name;
  EXPECT_EQ(l.last_freq, c.last) << c.name;
  EXPECT_NEAR(l.area, c.area, 1e-13 * c.area) << c.name;
  EXPECT_EQ(l.falling, c.falling) << c.name;
  EXPECT_DOUBLE_EQ(l.rms(), std::sqrt(c.area)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Curves, curve_level, testing::ValuesIn(curves),
                         [](const testing::TestParamInfo<curve_case>& i) { return test_name(i.param.name); });

TEST(CurveLevel, TheProfilesThreeSigma) {
  const double f[] = {20, 150, 600, 2000}, a[] = {0.0053, 0.04, 0.04, 0.0036};
  const plot::level l = plot::measure(f, a, 4);
  EXPECT_EQ(std::round(3 * l.rms() * 100) / 100, 18.43);
  // The sum of the segments, each against the integral.
  EXPECT_NEAR(l.area,
              simpson_area(20, 0.0053, 150, 0.04) + simpson_area(150, 0.04, 600, 0.04) +
                  simpson_area(600, 0.04, 2000, 0.0036),
              1e-13 * l.area);
}

}  // namespace
