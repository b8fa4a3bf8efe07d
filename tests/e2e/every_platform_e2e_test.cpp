// Runs whose bytes the processor or its math library would decide if vantor
// left them to it: the NaN of an invalid operation, and product ties that
// only correctly rounded logarithms and powers settle. The expected texts are
// the same for every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/dialogue.h"
#include "e2e/e2e_runner.h"

namespace {

const std::string name_prompt = e2e::breakpoint_name_prompt;

// The lines of a text, each with its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

// 64-bit FNV-1a of a text: a whole file compared in one number.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3u;
  }
  return h;
}

// Resampled on the step 90 (grid 10, 100, 190, ..., 1000): grid point 0
// lies on a segment that starts at amplitude 0, an infinite slope times a
// distance of 0; inside the segment that starts at 400 Hz and amplitude 0 an
// infinite slope times a positive distance meets the logarithm of 0,
// inf + -inf. Both are the indefinite NaN, -1.#IND in the product file and in
// the breakpoint file, whatever the processor's own NaN. Between 100 and
// 400 Hz the power law falls to 0.
TEST(EveryPlatform, InvalidOperationsOfTheResamplingPrintAsIndefinite) {
  const e2e::run_result r = e2e::run({{{"r.txt", "10 0\n100 10\n400 0\n1000 1\n"}, {"e.txt", "10 2\n1000 2\n"}},
                                      "r.txt e.txt p.txt 1 90 1 b.txt\n",
                                      nullptr});
  EXPECT_EQ(r.files.at("p.txt"),
            "  1.00000e+001   -1.#INDe+000 \n"
            "  1.00000e+002    2.0000e+001 \n"
            "  1.90000e+002    0.0000e+000 \n"
            "  2.80000e+002    0.0000e+000 \n"
            "  3.70000e+002    0.0000e+000 \n"
            "  4.60000e+002   -1.#INDe+000 \n"
            "  5.50000e+002   -1.#INDe+000 \n"
            "  6.40000e+002   -1.#INDe+000 \n"
            "  7.30000e+002   -1.#INDe+000 \n"
            "  8.20000e+002   -1.#INDe+000 \n"
            "  9.10000e+002   -1.#INDe+000 \n"
            "  1.00000e+003    2.0000e+000 \n");
  // Every slope next to a NaN or a 0 is NaN or has an infinite partner of the
  // same sign: only the first point and the closing point remain.
  const std::string first = " 1.0000e+001  -1.#INDe+000 \n", closing = " 1.0000e+003  2.0000e+000 \n";
  EXPECT_EQ(r.files.at("b.txt"), first + closing);
  const std::string tail = name_prompt + "\n" + first + "\n Amplitude error. \n" + closing + e2e::press_any_key;
  ASSERT_GE(r.console.size(), tail.size());
  EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
  EXPECT_EQ(r.status, 0);
}

// Short decimals on both tables and a step that divides their spacing: grid
// point 1942 (116.70000000000002) lies within rounding of the input point
// 116.7, so each table's amplitude there is its input amplitude up to the
// last bits of a logarithm and a power, and the product 2.605 x 0.261 =
// 0.679905 lands on a 5-digit tie. Correctly rounded logarithms and powers
// give 6.7990e-001; last bits off in either direction give 6.7991e-001.
// The expected texts were computed with logarithms and powers taken at 60
// digits and rounded once to the nearest double.
TEST(EveryPlatform, ProductTiesPrintTheCorrectlyRoundedDigit) {
  const e2e::run_result r = e2e::run({{{"r.txt", "19.6 1.25\n26.729 3.5\n87.844 1.8\n116.7 2.605\n126.1 2.2\n"},
                                       {"e.txt", "19.6 0.5\n26.729 0.75\n87.844 0.32\n116.7 0.261\n126.1 0.4\n"}},
                                      "r.txt e.txt p.txt 1 0.05 1 b.txt\n",
                                      nullptr});
  EXPECT_NE(r.console.find(e2e::trace("2131", "2131")), std::string::npos);

  const std::string product = r.files.at("p.txt");
  const std::vector<std::string> lines = lines_of(product);
  ASSERT_EQ(lines.size(), 2131u);
  EXPECT_EQ(lines[0], "  1.96000e+001    6.2500e-001 \n");
  EXPECT_EQ(lines[1940], "  1.16600e+002    6.7956e-001 \n");
  EXPECT_EQ(lines[1941], "  1.16650e+002    6.7973e-001 \n");
  EXPECT_EQ(lines[1942], "  1.16700e+002    6.7990e-001 \n");  // the tie
  EXPECT_EQ(lines[1943], "  1.16750e+002    6.8088e-001 \n");
  EXPECT_EQ(lines[2130], "  1.26100e+002    8.8000e-001 \n");
  EXPECT_EQ(digest(product), 0x2974fcd697e053b8u) << "the product file differs from the correctly rounded one";

  // The tie point starts a new segment, so it is a breakpoint, with the same
  // tie at four decimals.
  const std::string breakpoints =
      " 1.9600e+001  6.2500e-001 \n"
      " 2.6700e+001  2.6119e+000 \n"
      " 2.6750e+001  2.6224e+000 \n"
      " 8.7800e+001  5.7637e-001 \n"
      " 8.7850e+001  5.7602e-001 \n"
      " 1.1670e+002  6.7990e-001 \n"
      " 1.2610e+002  8.8000e-001 \n";
  EXPECT_EQ(r.files.at("b.txt"), breakpoints);
  const std::string tail = name_prompt + "\n" + breakpoints + e2e::press_any_key;
  ASSERT_GE(r.console.size(), tail.size());
  EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
