// The two-column reader: pairs in file order, and where the reading stops.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "own_file_name.h"
#include "tables/tables.h"

namespace {

func_table table;

struct point {
  double f, a;
};

std::vector<point> read(const std::string& text) {
  // A named file in the working folder: std::tmpfile may pick a folder a
  // normal user cannot write to on some systems.
  const std::string name = own_file_name("read_table_test.tmp");
  const char* path = name.c_str();
  std::FILE* f = std::fopen(path, "wb+");
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return {};
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  table = func_table{};
  read_table(f, table);
  std::fclose(f);
  std::remove(path);
  std::vector<point> pts;
  for (std::int32_t i = 0; i <= table.last; ++i) pts.push_back({table.freq[i], table.amp[i]});
  return pts;
}

struct read_case {
  const char* name;
  std::string text;
  std::vector<point> points;
};

const std::string long_integer = "1" + std::string(149, '0') + ".5";  // 151 characters
const std::string long_fraction = "0." + std::string(140, '0') + "25";

TEST(ReadTable, Cases) {
  const read_case cases[] = {
      {"empty file", "", {}},
      {"only white space", " \n\t\r\n\v\f ", {}},
      {"a header stops the reading", "Frequency Amplitude\n10 1\n20 2\n", {}},
      {"a frequency without amplitude", "10 1\n20 2\n30\n", {{10, 1}, {20, 2}, {30, 0}}},
      {"pairs across lines", "10 1 20\n2 30 3\n", {{10, 1}, {20, 2}, {30, 3}}},
      {"commas", "10,1\n20,2\n", {{10, 0}}},
      {"a word stops the reading", "10 1\n20 2\nend\n30 3\n", {{10, 1}, {20, 2}}},
      {"exponents and bare points", "1.5E+03 2e-1\n.5 -3.\n", {{1500, 0.2}, {0.5, -3}}},
      {"CR LF, tabs, blank lines", "10\t1\r\n\r\n\r\n20\t2\r\n", {{10, 1}, {20, 2}}},
      {"descending, zero and negative values kept", "30 -1\n0 0\n-5 2\n", {{30, -1}, {0, 0}, {-5, 2}}},
      {"no final line end", "10 1\n20 2", {{10, 1}, {20, 2}}},
      {"NUL bytes are not numbers", std::string("10 1\n\0\0\0 20 2", 14), {{10, 1}}},
      {"hexadecimal reads as 0, then stops", "0x10 5\n", {{0, 0}}},
      {"inf and nan are not numbers", "10 1\ninf 2\n", {{10, 1}}},
      {"tokens longer than the look-ahead", long_integer + " " + long_fraction + "\n" + long_fraction + " 3\n",
       {{1e149, 2.5e-141}, {2.5e-141, 3}}},
  };
  // Each case alone (the whole file within the look-ahead), and in the
  // middle of a buffer, behind pairs and before a word and pairs that must
  // not be read, where the pairs are scanned in place.
  std::string before, after = "\nend\n";
  std::vector<point> before_points;
  for (int i = 0; i < 100; ++i) {
    before += std::to_string(i) + " 0.25\n";
    before_points.push_back({static_cast<double>(i), 0.25});
    after += "7 7\n";
  }
  for (const read_case& c : cases) {
    for (bool inside : {false, true}) {
      std::vector<point> want = inside ? before_points : std::vector<point>{};
      want.insert(want.end(), c.points.begin(), c.points.end());
      std::vector<point> got = read(inside ? before + c.text + after : c.text);
      ASSERT_EQ(got.size(), want.size()) << c.name << (inside ? " (inside)" : "");
      EXPECT_EQ(table.last, static_cast<std::int32_t>(want.size()) - 1) << c.name;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].f, want[i].f) << c.name << (inside ? " (inside)" : "") << " point " << i;
        EXPECT_EQ(got[i].a, want[i].a) << c.name << (inside ? " (inside)" : "") << " point " << i;
      }
    }
  }
}

// The bytes read_table consumed reach the item that ended the reading, with
// only white space left before it: at the start of a file, behind pairs in
// the first buffer, and behind some 250 KB of pairs, four buffers and more.
TEST(ReadTable, ConsumedUpToTheStop) {
  struct stop_case {
    const char* name;
    std::string text;
    std::string stop;  // the text from the item that ends the reading
  };
  const stop_case cases[] = {
      {"a word", "10 1\n20 2\nend\n30 3\n", "end\n30 3\n"},
      {"the end of the file", "10 1\n20 2", ""},
      {"white space at the end", "10 1\n20 2\n \r\n\t", ""},
      {"the rest of a hexadecimal", "0x10 5\n", "x10 5\n"},
      {"an exponent without digits", "1e+ 5\n", "e+ 5\n"},
      {"a marker after its digit", "1.5 1.#INFe+000\n", "#INFe+000\n"},
      {"a long token before the word", long_integer + " 1\nend", "end"},
  };
  std::string far;
  for (int i = 0; far.size() < 250000; ++i) far += std::to_string(i) + " 0.125\n";
  for (const stop_case& c : cases) {
    for (const std::string& before : {std::string(), std::string("1 2\n3 4\n"), far}) {
      const std::string text = before + c.text;
      read(text);
      const std::size_t got = read_table_consumed();
      const std::size_t want = text.size() - c.stop.size();
      ASSERT_LE(got, want) << c.name << " behind " << before.size() << " bytes";
      EXPECT_EQ(text.find_first_not_of(" \t\n\v\f\r", got), c.stop.empty() ? std::string::npos : want)
          << c.name << " behind " << before.size() << " bytes";
    }
  }
}

// Reading stops at max_points: the rest of the file is never scanned, so the
// number after the last pair stays unread.
TEST(ReadTable, StopsAtCapacity) {
  std::string text;
  text.reserve(4'000'000);
  for (int i = 0; i < max_points + 1; ++i) text += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  std::vector<point> got = read(text);
  ASSERT_EQ(table.last, max_points - 1);
  EXPECT_EQ(got.back().f, max_points - 1);
  EXPECT_EQ(got.back().a, (max_points - 1) % 7);
  // Consumed up to the end of the last point's amplitude.
  const std::string last = std::to_string(max_points - 1) + " " + std::to_string((max_points - 1) % 7);
  EXPECT_EQ(read_table_consumed(), text.find(last) + last.size());
}

// Numbers that straddle the reader's buffer boundaries read whole.
TEST(ReadTable, NumbersAcrossBufferBoundaries) {
  std::string text;
  std::vector<point> want;
  for (int i = 0; text.size() < 300000; ++i) {
    double f = 1 + i * 0.123456789012345;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g %d\n", f, i);
    text += buf;
    want.push_back({f, static_cast<double>(i)});
  }
  std::vector<point> got = read(text);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].f, want[i].f) << i;
}

// Lines as programs write them, in every number form the reader takes a
// quick or a slow way through (short and 17-digit amplitudes, signs, numbers
// below 1 with up to nine zeros after the point, 21-digit tokens, integers,
// two-digit and three-digit exponents) and with every kind of white space
// between them, over several buffers, so that each form meets a buffer's end
// at many places: every value as strtod reads it.
TEST(ReadTable, NumberFormsAcrossBufferBoundaries) {
  std::mt19937_64 g(13);
  std::string text;
  std::vector<std::string> tokens;
  const char* const spaces[] = {" ", "\t", "  ", " \t "};
  const char* const line_ends[] = {"\n", "\r\n", "\n\n", " \n"};
  char buf[64];
  while (text.size() < 400000) {
    const double f = std::ldexp(static_cast<double>(g() % 1000000 + 1), static_cast<int>(g() % 40) - 20);
    std::snprintf(buf, sizeof buf, g() % 4 == 0 ? "%.6E" : "%.6e", f);
    std::string freq = buf;
    double a = std::ldexp(static_cast<double>(g() >> 11), -53) * std::pow(10.0, -static_cast<double>(g() % 10));
    if (g() % 3 == 0) a = -a;
    switch (g() % 6) {
      case 0: std::snprintf(buf, sizeof buf, "%.6e", a); break;
      case 1: std::snprintf(buf, sizeof buf, "%.20f", a); break;  // 21 digits and more
      case 2: std::snprintf(buf, sizeof buf, "%.15e", a * 1e120); break;  // three-digit exponents
      case 3: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(g() % 100000000)); break;
      default: std::snprintf(buf, sizeof buf, "%.17g", a); break;
    }
    std::string amp = buf;
    if (g() % 8 == 0 && amp[0] != '-') amp = "+" + amp;
    text += freq + spaces[g() % 4] + amp + line_ends[g() % 4];
    tokens.push_back(freq);
    tokens.push_back(amp);
    if (tokens.size() / 2 == static_cast<std::size_t>(max_points)) break;
  }
  const std::vector<point> got = read(text);
  ASSERT_EQ(got.size() * 2, tokens.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double f = std::strtod(tokens[2 * i].c_str(), nullptr);
    const double a = std::strtod(tokens[2 * i + 1].c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i].f), std::bit_cast<std::uint64_t>(f)) << tokens[2 * i];
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i].a), std::bit_cast<std::uint64_t>(a)) << tokens[2 * i + 1];
  }
}

}  // namespace
