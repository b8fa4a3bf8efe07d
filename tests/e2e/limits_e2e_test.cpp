// Every fixed limit of a run, end to end on the built program, on both
// sides: the product's amplitude guard, the 0.001 Hz tolerance and the
// enclosure around it, the breakpoints' 0.1 slope threshold, the reader's
// 200,000 points, the step's refusals and the 259 characters of a name.
// Values next to a limit are written with 17 digits, so that the program
// reads back the very double the test chose.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/dialogue.h"
#include "e2e/e2e_runner.h"
#include "platform/math/ieee_math.h"

namespace {

using namespace e2e;

// A double as text that reads back as the same double.
std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

const double inf = HUGE_VAL;

// The product file of a run over two tables, both steps declined.
std::string product_of(const std::string& response, const std::string& excitation) {
  run_result r = e2e::run({{{"r", response}, {"e", excitation}}, "r e o 2 2\n", nullptr});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  return r.files["o"];
}

// ---------------------------------------------------------------------------
// The amplitude guard |ae| > 1e-50, in the tolerance test (at 10 Hz) and in
// the enclosure test (at 15 Hz, between 10 and 20), for both signs.

TEST(LimitsE2E, AmplitudeGuard) {
  const double guard = 1e-50;
  const double above = std::nextafter(guard, inf);
  const double below = std::nextafter(guard, 0.0);
  struct guard_case {
    const char* name;
    std::string amplitude;
    std::string product_at_10, product_at_15;  // "" for no product
  };
  const guard_case cases[] = {
      {"zero", "0", "", ""},
      {"the guard itself", "1e-50", "", ""},
      {"minus the guard", "-1e-50", "", ""},
      {"the guard itself, 17 digits", exact(guard), "", ""},
      {"just below the guard", exact(below), "", ""},
      {"just below minus the guard", exact(-below), "", ""},
      {"just above the guard", exact(above), "   2.0000e-050", "   3.0000e-050"},
      {"just above minus the guard", exact(-above), "  -2.0000e-050", "  -3.0000e-050"},
      {"a decade above", "1e-49", "   2.0000e-049", "   3.0000e-049"},
      {"a decade above, negative", "-1e-49", "  -2.0000e-049", "  -3.0000e-049"},
      {"a decade below", "1e-51", "", ""},
      {"a decade below, negative", "-1e-51", "", ""},
  };
  // All in one run: a point passed over leaves the start index where it was.
  std::string excitation, want;
  for (const guard_case& c : cases) {
    excitation += "10 " + c.amplitude + "\n15 " + c.amplitude + "\n";
    if (!c.product_at_10.empty()) want += "  1.00000e+001 " + c.product_at_10 + " \n";
    if (!c.product_at_15.empty()) want += "  1.50000e+001 " + c.product_at_15 + " \n";
  }
  EXPECT_EQ(product_of("10 2\n20 4\n", excitation), want);
}

// ---------------------------------------------------------------------------
// The tolerance |fr - fe| < 0.001: the difference first (exact between
// doubles this close), then the strict comparison.

// The last excitation frequency above fr whose difference fr - fe is still
// within the tolerance, and the first one below it.
double last_within_above(double fr) {
  double fe = fr + 0.001;
  while (std::fabs(fr - fe) < 0.001) fe = std::nextafter(fe, inf);
  while (!(std::fabs(fr - fe) < 0.001)) fe = std::nextafter(fe, -inf);
  return fe;
}
double last_within_below(double fr) {
  double fe = fr - 0.001;
  while (std::fabs(fr - fe) < 0.001) fe = std::nextafter(fe, -inf);
  while (!(std::fabs(fr - fe) < 0.001)) fe = std::nextafter(fe, inf);
  return fe;
}

TEST(LimitsE2E, ToleranceOnBothSides) {
  // Frequencies this small can lie exactly the double 0.001 apart: 0.001 is a
  // multiple of 2^-62, and so are they, with no bits lost in the difference.
  const double small = 0.00048828125;      // 2^-11
  const double small_hi = 0.00146484375;   // 3 x 2^-11
  const double at_above = small + 0.001;
  const double at_below = small_hi - 0.001;
  ASSERT_EQ(at_above - small, 0.001);
  ASSERT_EQ(small_hi - at_below, 0.001);

  // One run per response table: excitation point k has amplitude k + 1, so
  // each product tells which point made it; "" where none may be made.
  struct query {
    const char* name;
    double fe;
    const char* product;
  };
  struct tolerance_run {
    std::string response;
    std::vector<query> queries;
  };
  std::vector<tolerance_run> runs = {
      // One response point: only the tolerance test can match.
      {exact(small) + " 2\n",
       {{"exactly 0.001 above", at_above, ""}, {"just inside 0.001 above", last_within_above(small), "4.0000e+000"}}},
      {exact(small_hi) + " 2\n",
       {{"exactly 0.001 below", at_below, ""}, {"just inside 0.001 below", last_within_below(small_hi), "4.0000e+000"}}},
      // A second point above: the segment encloses what the tolerance does
      // not reach, so exactly 0.001 above is interpolated (2.002).
      {exact(small) + " 2\n1 4\n",
       {{"exactly 0.001 above, enclosed", at_above, "2.0020e+000"},
        {"just inside 0.001 above, enclosed", last_within_above(small), "4.0000e+000"}}},
  };
  for (double fr : {10.0, 100.0, 1000.0, 0.3, 123456.789}) {
    const double up = last_within_above(fr), down = last_within_below(fr);
    runs.push_back({exact(fr) + " 2\n",
                    {{"just inside above", up, "2.0000e+000"},
                     {"just outside above", std::nextafter(up, inf), ""},
                     {"just inside below", down, "6.0000e+000"},
                     {"just outside below", std::nextafter(down, -inf), ""}}});
    // Below a point the segment below it comes first, within the tolerance
    // or not (1.999); above it, the point itself within the tolerance (2)
    // and the segment above it just outside (2.001). The start index moves
    // to the point at the first match above it, so those come last.
    runs.push_back({exact(fr - 1) + " 1\n" + exact(fr) + " 2\n" + exact(fr + 1) + " 3\n",
                    {{"just inside below, enclosed", down, "1.9990e+000"},
                     {"just outside below, enclosed", std::nextafter(down, -inf), "3.9980e+000"},
                     {"just inside above, enclosed", up, "6.0000e+000"},
                     {"just outside above, enclosed", std::nextafter(up, inf), "8.0040e+000"}}});
  }
  for (const tolerance_run& run : runs) {
    SCOPED_TRACE(run.response);
    std::string excitation;
    std::vector<std::string> want;
    for (std::size_t k = 0; k < run.queries.size(); ++k) {
      excitation += exact(run.queries[k].fe) + " " + std::to_string(k + 1) + "\n";
      if (*run.queries[k].product != '\0') want.push_back(run.queries[k].product);
    }
    const std::string file = product_of(run.response, excitation);
    std::vector<std::string> got;
    for (std::size_t at = 0; at + 31 <= file.size(); at += 31) got.push_back(file.substr(at + 18, 11));
    std::string queries;
    for (std::size_t k = 0; k < run.queries.size(); ++k) {
      queries += std::to_string(k + 1) + ": " + run.queries[k].name + " at " + exact(run.queries[k].fe) + "\n";
    }
    EXPECT_EQ(got, want) << queries << file;
  }
}

// The same limits where the product's search answers from its index: a
// response of 200 descending points (no segment encloses anything, so only
// the tolerance matches), and excitation points that match nothing first, so
// that the search spends its plain scanning and builds the index. Then, from
// the start index 0, points just outside and just inside the tolerance below
// response point 50, and, from the start index 50, above response point 60.
TEST(LimitsE2E, ToleranceThroughTheSearchIndex) {
  for (double top : {400.0, 1123.456, 3.0}) {  // points more than 0.002 apart
    SCOPED_TRACE(exact(top));
    const double step = top / 800;
    std::string response;
    for (int k = 0; k < 200; ++k) response += exact(top - k * step) + " 2\n";
    const double a = top - 50 * step, b = top - 60 * step;
    std::string excitation;
    for (int k = 0; k < 40; ++k) excitation += exact(top - 49.5 * step) + " 1\n";
    const double in_below = last_within_below(a), in_above = last_within_above(b);
    for (double fe : {std::nextafter(in_below, -inf), std::nextafter(last_within_above(a), inf), in_below}) {
      excitation += exact(fe) + " 3\n";
    }
    for (double fe : {std::nextafter(last_within_below(b), -inf), std::nextafter(in_above, inf), in_above}) {
      excitation += exact(fe) + " 5\n";
    }
    const std::string file = product_of(response, excitation);
    EXPECT_EQ(file.size(), 62u) << file;  // two lines
    if (file.size() != 62u) continue;
    EXPECT_EQ(file.substr(15, 16), "   6.0000e+000 \n");
    EXPECT_EQ(file.substr(46), "   1.0000e+001 \n");
  }
}

// ---------------------------------------------------------------------------
// The breakpoints' threshold |s1 - s2| > 0.1: one slope is 0 (equal
// amplitudes) and the other ln 2 / ln q, with q found so that the quotient is
// exactly the double 0.1, the largest q below it (just above 0.1) and the
// next one up (just below 0.1). The product is the response (the excitation
// amplitudes are 1), on the excitation's frequencies.

TEST(LimitsE2E, SlopeThreshold) {
  const double ln2 = platform::ln(2.0);
  double exact_q = 0, above_q = 0, below_q = 0;
  double q = 1024.0;
  for (int k = 0; k < 2000; ++k) q = std::nextafter(q, 0.0);
  for (int k = 0; k < 4000 && below_q == 0; ++k, q = std::nextafter(q, 2000.0)) {
    const double s = ln2 / platform::ln(q);
    if (s > 0.1) above_q = q;
    if (s == 0.1) exact_q = q;
    if (s < 0.1) below_q = q;
  }
  ASSERT_NE(exact_q, 0.0) << "no q near 1024 gives exactly 0.1";
  ASSERT_NE(above_q, 0.0);
  ASSERT_NE(below_q, 0.0);

  // The breakpoints' frequencies: point 1 lies at q, or at 2 Hz when the
  // slope ln 2 / ln q is on its right.
  const std::string f[4] = {" 1.0000e+000", " 1.0240e+003", " 2.0480e+003", " 2.0000e+000"};
  auto line = [&](int i, const char* a) { return f[i] + "  " + a + " \n"; };
  const char* one = "1.0000e+000";
  const char* two = "2.0000e+000";
  struct threshold_case {
    const char* name;
    double q;
    bool on_the_right;  // the slope ln 2 / ln q to the right of point 1, not to its left
    std::string breakpoints;
  };
  const threshold_case cases[] = {
      {"just above 0.1 on the left", above_q, false, line(0, one) + line(1, two) + line(2, two)},
      {"exactly 0.1 on the left", exact_q, false, line(0, one) + line(2, two)},
      {"just below 0.1 on the left", below_q, false, line(0, one) + line(2, two)},
      // Point 2 has the same slope on its left: it passes too, and as the
      // closing point it is written twice.
      {"just above 0.1 on the right", above_q, true, line(0, one) + line(3, one) + line(2, two) + line(2, two)},
      {"exactly 0.1 on the right", exact_q, true, line(0, one) + line(2, two)},
      {"just below 0.1 on the right", below_q, true, line(0, one) + line(2, two)},
  };
  for (const threshold_case& c : cases) {
    SCOPED_TRACE(c.name);
    const double ef[4] = {1, c.on_the_right ? 2 : c.q, 2 * c.q, 4 * c.q};
    const double pa[4] = {1, c.on_the_right ? 1.0 : 2.0, 2, 2};
    std::string response, excitation;
    for (int i = 0; i < 4; ++i) {
      response += exact(ef[i]) + " " + exact(pa[i]) + "\n";
      excitation += exact(ef[i]) + " 1\n";
    }
    const std::string& want = c.breakpoints;
    run_result r = e2e::run({{{"r", response}, {"e", excitation}}, "r e o 2 1 b\n", nullptr});
    EXPECT_EQ(r.files["b"], want);
    EXPECT_EQ(r.console.substr(r.console.find(breakpoint_name_prompt)),
              breakpoint_name_prompt + "\n" + want + press_any_key);
    EXPECT_EQ(r.status, 0);
  }
}

// ---------------------------------------------------------------------------
// The reader's 200,000 points. The response holds pairs (k, k mod 10 + 1);
// excitation points at 199,999, 200,000 and 200,001 Hz show which of the
// last pairs were read.

TEST(LimitsE2E, ReaderStopsAt200000Points) {
  struct cap_case {
    const char* name;
    int pairs;
    const char* tail;  // after the pairs
    const char* points;
    const char* ending;
    std::string product;
  };
  const std::string at_199999 = "  1.99999e+005    1.0000e+001 \n";
  const std::string at_200000 = "  2.00000e+005    1.0000e+000 \n";
  const cap_case cases[] = {
      {"199,999 pairs", 199999, "", "199999", "      2e+005", at_199999},
      {"200,000 pairs", 200000, "", "200000", "      2e+005", at_199999 + at_200000},
      {"200,001 pairs", 200001, "", "200000", "      2e+005", at_199999 + at_200000},
      {"200,000 pairs and a frequency", 200000, "200001", "200000", "      2e+005", at_199999 + at_200000},
      {"200,000 pairs and text", 200000, "end\n", "200000", "      2e+005", at_199999 + at_200000},
      // The cap met in the middle of the buffer, with pairs behind it.
      {"200,000 pairs and a thousand more", 201000, "", "200000", "      2e+005", at_199999 + at_200000},
  };
  for (const cap_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string response;
    response.reserve(static_cast<std::size_t>(c.pairs) * 16);
    for (int k = 1; k <= c.pairs; ++k) response += std::to_string(k) + " " + std::to_string(k % 10 + 1) + "\n";
    response += c.tail;
    run_result r = e2e::run({{{"r", response}, {"e", "199999 1\n200000 1\n200001 1\n"}}, "r e o 2 2\n", nullptr});
    const std::string last_index = std::to_string(std::stoi(c.points) - 1);
    // 199,999 pairs end at 199,999 Hz, which "%12.5g" also shows as 2e+005.
    EXPECT_EQ(r.console, e2e::opening() + opened("r", "e") +
                             statistics(c.points, "           1", c.ending, "3", "      2e+005", "      2e+005") +
                             declined_resampling + trace(last_index, "2") + product_named("o") + breakpoint_question +
                             press_any_key);
    EXPECT_EQ(r.files["o"], c.product);
    EXPECT_EQ(r.status, 0);
  }
}

// ---------------------------------------------------------------------------
// The step's refusals, each with a step just inside and just outside it.
// The excitation table is one point, whose grid is always the point and a
// (0, 0) entry whatever the step; the response table shows the limit.

// " fz=  fa=  nt=" and "nn=" for a grid that is built.
std::string grid(const std::string& fz, const std::string& fa, const std::string& nn) {
  return "\n intlog \n fz=" + fz + "  fa=" + fa + "   nt=" + nn + "  \n\n nn=" + nn + " ";
}

std::string too_small(const std::string& nt_line, const std::string& points) {
  return "\n intlog \n" + nt_line +
         "\n The step is too small for the frequency range of this table: the grid would need " + points +
         " points, more than the 200000 a table holds. The table is left unchanged. \n";
}

// A whole number as the program writes it with no decimals: its 17 leading
// digits, then zeros (no tie arises for the numbers used here).
std::string whole(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16e", v);
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 16);
  const int exponent = std::atoi(buf + 19);
  return digits + std::string(static_cast<std::size_t>(exponent + 1 - 17), '0');
}

TEST(LimitsE2E, StepRefusals) {
  // The smallest step whose quotient 1 / step is still finite, and the one
  // below it, whose infinite quotient counts as 0.
  double finite_step = 1.0 / DBL_MAX;
  while (std::isfinite(1.0 / finite_step)) finite_step = std::nextafter(finite_step, 0.0);
  while (!std::isfinite(1.0 / finite_step)) finite_step = std::nextafter(finite_step, inf);
  const double infinite_step = std::nextafter(finite_step, 0.0);

  const std::string t3 = "10 1\n100 10\n1000 1\n";  // 990 Hz wide
  const std::string t3_grid_1 = grid("1000.000000", "10.000000", "1");
  const std::string unit = "1 1\n2 1\n";  // 1 Hz wide
  const std::string unit_grid_1 = grid("2.000000", "1.000000", "1");
  struct step_case {
    const char* name;
    std::string response;
    std::string step;
    std::string trace;  // intlog's lines for the response table
    std::string lasta;
  };
  const step_case cases[] = {
      {"step 0: an infinite quotient, two grid points", t3, "0", t3_grid_1, "1"},
      {"step -0: a quotient of minus infinity", t3, "-0", t3_grid_1, "1"},
      {"step 0 on a single point: 0 / 0", "5 3\n", "0", grid("5.000000", "5.000000", "1"), "1"},
      {"quotient just above -1", t3, exact(std::nextafter(-990.0, -inf)), t3_grid_1, "1"},
      {"quotient -1", t3, "-990", grid("1000.000000", "10.000000", "0"), "0"},
      {"quotient just above -2", t3, exact(std::nextafter(-495.0, -inf)), grid("1000.000000", "10.000000", "0"), "0"},
      {"quotient -2: a negative last index", t3, "-495", grid("1000.000000", "10.000000", "-1"), "-1"},
      {"a huge step", t3, "1e308", t3_grid_1, "1"},
      {"a step beyond the doubles", t3, "1e999", t3_grid_1, "1"},
      {"the smallest step with a finite quotient", unit, exact(finite_step), too_small("", whole(1.0 / finite_step)), "1"},
      {"a tiny step with an infinite quotient", unit, exact(infinite_step), unit_grid_1, "1"},
      {"the smallest step", unit, "4.9406564584124654e-324", unit_grid_1, "1"},
      {"a tiny step", unit, exact(std::ldexp(1.0, -1000)), too_small("", whole(std::ldexp(1.0, 1000))), "1"},
      {"200,000 grid points fit", "1 1\n200000 1\n", exact(std::nextafter(1.0, 2.0)),
       grid("200000.000000", "1.000000", "199999"), "199999"},
      {"200,001 grid points do not", "1 1\n200000 1\n", "1",
       too_small(" fz=200000.000000  fa=1.000000   nt=200000  \n", "200001"), "1"},
      {"the largest 32-bit nn", "0 1\n2147483646.5 1\n", "1",
       too_small(" fz=2147483646.500000  fa=0.000000   nt=2147483647  \n", "2147483648"), "1"},
      {"one beyond the 32-bit nn", "0 1\n2147483647 1\n", "1", too_small("", "2147483649"), "1"},
      {"the lowest 32-bit nn", "2147483649.5 1\n0 1\n", "1",
       grid("0.000000", "2147483649.500000", "-2147483648"), "-2147483648"},
      {"one below the 32-bit nn", "2147483650 1\n0 1\n", "1",
       "\n intlog \n\n The step gives no usable grid for the frequency range of this table. "
       "The table is left unchanged. \n",
       "1"},
  };
  const std::string excitation_trace = grid("7.000000", "7.000000", "1");
  for (const step_case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", step " + c.step);
    run_result r = e2e::run({{{"r", c.response}, {"e", "7 1\n"}}, "r e o 1 " + c.step + " 2\n", nullptr});
    const std::string want = "\n Apply logarithmic interpolation? \n 1=yes  2=no  \n\n Enter bandwidth \n" +
                             std::string("\n go to intlog 1\n") + c.trace + "\n  lasta=" + c.lasta + "   \n" +
                             "\n go to intlog 2\n" + excitation_trace + "\n  lastb=1   \n" +
                             trace(c.lasta, "1");
    const std::size_t from = r.console.find("\n Apply logarithmic interpolation?");
    const std::size_t to = r.console.find("\n\n The output text file is:");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(r.console.substr(from, to - from), want);
    EXPECT_EQ(r.status, 0);
  }
}

// ---------------------------------------------------------------------------
// Names of 259 characters, the most a name holds, and of 260 at each of the
// four name prompts. The long names lead to short ones through "./".

std::string long_name(const std::string& name, std::size_t length) {
  std::string s;
  while (s.size() + name.size() + 2 <= length) s += "./";
  if (s.size() + name.size() < length) s += "/";
  return s + name;
}

TEST(LimitsE2E, NamesOf259And260Characters) {
  const std::string r259 = long_name("r.txt", 259), e259 = long_name("e.txt", 259);
  const std::string o259 = long_name("o.txt", 259), b259 = long_name("b.txt", 259);
  const std::string r260 = long_name("r.txt", 260), e260 = long_name("e.txt", 260);
  const std::string o260 = long_name("o.txt", 260), b260 = long_name("b.txt", 260);
  ASSERT_EQ(r259.size(), 259u);
  ASSERT_EQ(b260.size(), 260u);
  const std::vector<std::pair<std::string, std::string>> inputs = {{"r.txt", response_text}, {"e.txt", excitation_text}};
  run_result plain = e2e::run({inputs, "r.txt e.txt o.txt 2 1 b.txt\n", nullptr});
  const std::string breakpoints = plain.files["b.txt"];
  ASSERT_FALSE(breakpoints.empty());
  const std::string stats = statistics("3", "          10", "          40", "8", "           5", "          60");
  auto until_product = [&](const std::string& r, const std::string& e, const std::string& o) {
    return e2e::opening() + opened(r, e) + stats + declined_resampling + trace("2", "7") + product_named(o) +
           breakpoint_question + breakpoint_name_prompt;
  };
  const std::string output_prompt = "\n\n\n Enter the name of the output file. \n";

  struct name_case {
    const char* name;
    std::string r, e, o, b;
    std::string console;
    int status;
    std::vector<std::string> written;
  };
  const name_case cases[] = {
      {"259 at every prompt", r259, e259, o259, b259,
       until_product(r259, e259, o259) + "\n" + breakpoints + press_any_key, 0, {"o.txt", "b.txt"}},
      {"260 for the first file", r260, e259, o259, b259,
       e2e::opening() + "\n Failed to open file: " + r260.substr(0, 259) + "... \n" + press_any_key, 1, {}},
      {"260 for the second file", r259, e260, o259, b259,
       e2e::opening() + " File: " + r259 + " opened. \n" + "\n Failed to open file: " + e260.substr(0, 259) +
           "... \n" + press_any_key,
       1, {}},
      {"260 for the output file", r259, e259, o260, b259,
       e2e::opening() + opened(r259, e259) + output_prompt + "\n Failed to create file: " + o260.substr(0, 259) +
           " (the name is longer than 259 characters) \n" + press_any_key,
       1, {}},
      {"260 for the breakpoint file", r259, e259, o259, b260,
       until_product(r259, e259, o259) + "\n Failed to create file: " + b260.substr(0, 259) +
           "... (the name is longer than 259 characters) \n" + press_any_key,
       1, {"o.txt"}},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.name);
    run_result r = e2e::run({inputs, c.r + " " + c.e + " " + c.o + " 2 1 " + c.b + "\n", nullptr});
    EXPECT_EQ(r.console, c.console);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.files.size(), inputs.size() + c.written.size());
    for (const std::string& w : c.written) EXPECT_TRUE(r.has(w)) << w;
    if (r.has("o.txt")) {
      EXPECT_EQ(r.files["o.txt"], worked_product);
    }
    if (r.has("b.txt")) {
      EXPECT_EQ(r.files["b.txt"], breakpoints);
    }
  }
}

}  // namespace
