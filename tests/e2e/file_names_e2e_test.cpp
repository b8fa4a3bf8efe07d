// Names outside ASCII, end to end on the built program: names piped in as
// UTF-8 at all four name prompts, found and created on disk under those
// names; piped bytes that are not UTF-8; and a name that leads to the
// product file by another path.
#include <gtest/gtest.h>

#include <string>

#include "e2e/dialogue.h"
#include "e2e/e2e_runner.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

using namespace e2e;

const std::string worked_statistics =
    statistics("3", "          10", "          40", "8", "           5", "          60");

// The worked example's breakpoints: the product's first point, the points
// where its slope changes, and its last point.
const std::string worked_breakpoints =
    " 1.0001e+001  6.0000e+000 \n 1.5000e+001  6.0000e+000 \n 2.0000e+001  3.9999e+000 \n 4.0000e+001  2.0000e+000 \n";

// The worked example with breakpoints under the given names: the console
// shows each name as it was given.
std::string worked_console(const std::string& first, const std::string& second, const std::string& product,
                           const std::string& breakpoints) {
  return e2e::opening() + opened(first, second) + worked_statistics + declined_resampling + trace("2", "7") +
         product_named(product) + breakpoint_question + breakpoint_name_prompt + "\n" + breakpoints + press_any_key;
}

// The names are UTF-8 here, in the answers and on disk alike.
TEST(FileNamesE2E, Utf8NamesAtEveryPrompt) {
  const std::string first = "donn\xC3\xA9" "es.txt";                                // données.txt
  const std::string second = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.txt";        // Ωμέγα.txt
  const std::string product = "\xE6\x95\xB0\xE6\x8D\xAE.txt";                       // 数据.txt
  const std::string breakpoints = "St\xC3\xBCtzstellen \xE2\x80\x93 \xF0\x9F\x93\x88.txt";  // Stützstellen – 📈.txt
  e2e::run_result r = e2e::run({{{first, response_text}, {second, excitation_text}},
                                first + " " + second + " " + product + " 2 1 \"" + breakpoints + "\"\n", nullptr});
  EXPECT_EQ(r.console, worked_console(first, second, product, worked_breakpoints));
  EXPECT_EQ(r.files[product], worked_product);
  EXPECT_EQ(r.files[breakpoints], worked_breakpoints);
  EXPECT_EQ(r.files.size(), 4u);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
}

// A breakpoint name that leads to the product file by another path is the
// product file: refused, and the product file stays as written.
TEST(FileNamesE2E, Utf8NameOfTheProductFileByAnotherPath) {
  const std::string product = "\xE6\x95\xB0\xE6\x8D\xAE.txt";  // 数据.txt
  e2e::run_result r = e2e::run({{{"r.txt", response_text}, {"e.txt", excitation_text}},
                                "r.txt e.txt " + product + " 2 1 ./" + product + "\n", nullptr});
  EXPECT_EQ(r.console, e2e::opening() + opened("r.txt", "e.txt") + worked_statistics + declined_resampling +
                           trace("2", "7") + product_named(product) + breakpoint_question + breakpoint_name_prompt +
                           "\n Failed to create file: ./" + product + " (it is the product file) \n" + press_any_key);
  EXPECT_EQ(r.files[product], worked_product);
  EXPECT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.status, 1);
}

// Piped bytes that are not UTF-8 (e acute as the single byte 0xE9): the
// Windows build reads them in the ANSI code page, as it always has, and the
// files are named so; POSIX systems name the files by the bytes.
TEST(FileNamesE2E, NamesThatAreNotUtf8) {
  const std::string first = "caf\xE9.txt";
  const std::string product = "r\xE9sultat.txt";
  const std::string breakpoints = "\xE9t\xE9.txt";
#ifdef _WIN32
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", the names are spelled in 1252";
  // The same names as the file system has them, in UTF-8.
  const std::string first_on_disk = "caf\xC3\xA9.txt";
  const std::string product_on_disk = "r\xC3\xA9sultat.txt";
  const std::string breakpoints_on_disk = "\xC3\xA9t\xC3\xA9.txt";
#else
  const std::string& first_on_disk = first;
  const std::string& product_on_disk = product;
  const std::string& breakpoints_on_disk = breakpoints;
#endif
  e2e::run_result r = e2e::run({{{first_on_disk, response_text}, {"e.txt", excitation_text}},
                                first + " e.txt " + product + " 2 1 " + breakpoints + "\n", nullptr});
  EXPECT_EQ(r.console, worked_console(first, "e.txt", product, worked_breakpoints));
  EXPECT_EQ(r.files[breakpoints_on_disk], worked_breakpoints);
  EXPECT_EQ(r.files[product_on_disk], worked_product);
  EXPECT_EQ(r.files.size(), 4u);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
