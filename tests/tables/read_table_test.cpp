// The two-column reader: pairs in file order, and where the reading stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "own_file_name.h"
#include "platform/scan/decimal_scan_text.h"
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

// The reader at the edges of its buffer. Every file below is checked against
// the rules on their own: numbers taken by the grammar (the longest prefix it
// allows), each converted by strtod on exactly its bytes, and paired in file
// order until no frequency can be read or max_points points are in.
namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at s[i], 0 when none starts there.
std::size_t number_at(const std::string& s, std::size_t i) {
  std::size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  std::size_t digits = 0;
  while (j < s.size() && digit(s[j])) ++j, ++digits;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && digit(s[j])) ++j, ++digits;
  }
  if (digits == 0) return 0;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && digit(s[k])) {
      while (k < s.size() && digit(s[k])) ++k;
      j = k;
    }
  }
  return j - i;
}

std::vector<point> reference_read(const std::string& s) {
  std::vector<point> pts;
  std::size_t i = 0;
  const auto number = [&](double& v) {
    while (i < s.size() && space(s[i])) ++i;
    const std::size_t n = number_at(s, i);
    if (n == 0) return false;
    v = std::strtod(s.substr(i, n).c_str(), nullptr);
    i += n;
    return true;
  };
  while (pts.size() < static_cast<std::size_t>(max_points)) {
    point p{0, 0};
    if (!number(p.f)) break;
    number(p.a);
    pts.push_back(p);
  }
  return pts;
}

// The run's two tables: the response is read first, then the excitation,
// through the reader's one buffer.
func_table response, excitation;

// A file of the running test's own, open for the whole test and rewritten
// for each case (opening and removing a file per case is slow under Wine).
class test_file {
 public:
  explicit test_file(const char* stem) : name_(own_file_name(stem)), f_(std::fopen(name_.c_str(), "wb+")) {}
  ~test_file() {
    if (f_ != nullptr) std::fclose(f_);
    std::remove(name_.c_str());
  }
  test_file(const test_file&) = delete;
  test_file& operator=(const test_file&) = delete;

  // Reads text from the file into t, whose first `clear` entries are zeroed
  // first (what reading leaves alone must be the 0 a fresh table holds).
  void read_into(func_table& t, const std::string& text, std::size_t clear) {
    ASSERT_NE(f_, nullptr);
    std::rewind(f_);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f_), text.size());
    ASSERT_EQ(std::fflush(f_), 0);
#ifdef _WIN32
    ASSERT_EQ(_chsize_s(_fileno(f_), static_cast<long long>(text.size())), 0);
#else
    ASSERT_EQ(ftruncate(fileno(f_), static_cast<off_t>(text.size())), 0);
#endif
    std::rewind(f_);
    clear = std::min(clear, static_cast<std::size_t>(max_points));
    std::fill(t.freq, t.freq + clear, 0.0);
    std::fill(t.amp, t.amp + clear, 0.0);
    t.last = -7;
    read_table(f_, t);
  }

 private:
  std::string name_;
  std::FILE* f_;
};

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The table against the expected points, bit for bit; a message that names
// the case and the first point that differs, empty when all agree.
std::string differs(const func_table& t, const std::vector<point>& want) {
  if (t.last != static_cast<std::int32_t>(want.size()) - 1) {
    return "last " + std::to_string(t.last) + " for " + std::to_string(want.size()) + " points";
  }
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (bits(t.freq[i]) != bits(want[i].f) || bits(t.amp[i]) != bits(want[i].a)) {
      char buf[160];
      std::snprintf(buf, sizeof buf, ": (%.17g, %.17g) for (%.17g, %.17g)", t.freq[i], t.amp[i], want[i].f, want[i].a);
      return "point " + std::to_string(i) + buf;
    }
  }
  return "";
}

// A number of exactly len bytes (those of 1 to 44 bytes are all taken by
// the quick scan, longer ones by the general one), in one of several forms
// chosen by `form`: signs, points, exponent letters of either case, zeros
// that only place the point, and digits from `seed`.
std::string number_of_length(std::size_t len, unsigned form, unsigned seed) {
  std::string digits;
  for (std::size_t i = 0; digits.size() < 64; ++i) digits += static_cast<char>('1' + (seed * 7 + i * 5 + i * i) % 9);
  const auto with = [&](const std::string& prefix, const std::string& suffix) {
    return prefix + digits.substr(0, len - prefix.size() - suffix.size()) + suffix;
  };
  if (len > 20) {
    // Zeros that place the point (seven at most on either side), up to 19
    // digits, and an exponent of two to seven digits (leading zeros) for the
    // rest; past 44 bytes more digits, which the quick scan leaves.
    const char* const prefixes[] = {".0000000", "+00.0000000", "0000000.0000000", "-0000000.0000000"};
    for (unsigned k = form % 4;; ++k) {
      const std::string prefix = prefixes[std::min(k, 3u)];
      const std::size_t fraction = std::min<std::size_t>(len - prefix.size() - 4, 19);
      const std::size_t exponent_digits = len - prefix.size() - fraction - 2;
      if (exponent_digits > 7 && k < 3) continue;
      const std::size_t more = exponent_digits > 7 ? exponent_digits - 7 : 0;
      return prefix + digits.substr(0, fraction + more) + (form % 2 ? "e+" : "E-") +
             std::string(exponent_digits - more - 2, '0') + "12";
    }
  }
  if (len == 1) return digits.substr(0, 1);
  switch (form % 6) {
    case 0: return with("7.", "");                                 // "%.17g" between 1 and 10
    case 1: return len < 8 ? with("-", "") : with("-2.", "e-07");                   // signed, exponent
    case 2: return len < 15 ? with(".", "") : with("+1234567.", "E+123");         // bare point; seven digits
    case 3: return len < 4 ? with("", "") : with("0.0", "");                        // a zero that places the point
    case 4: return len < 7 ? with("", ".") : with("0.00", "e5");                    // trailing point; short exponent
    default: return len < 7 ? with("+", "") : with("3.", "E+" + digits.substr(0, 2));  // like "%.6E"
  }
}

// Whether the quick scan decides the token by itself (the in-place pairs
// take only such tokens).
bool quick(const std::string& token) {
  const std::string padded = token + " " + std::string(64, ' ');
  double v = 0;
  return platform::scan_common_token(padded.data(), v) == static_cast<std::ptrdiff_t>(token.size());
}

// Bytes of an earlier file that lie behind a shorter file's end in the
// buffer: digits, which a scan that runs past the end would take as part of
// the last number, and pairs, which it would take as points.
const std::string digits_behind = [] {
  std::string s;
  for (int i = 0; i < 64; ++i) s += "5 5\n";
  return s;
}();

}  // namespace

// A file that ends where the look-ahead of the quick pairs ends, or within a
// pair's reach of it, without and with a final line end, read right after a
// longer file whose bytes still lie behind it in the buffer; in a file of its
// own, and after the buffer's first refill. A pair with two line ends before
// it starts the quick pairs afresh, then two or three long pairs (tokens of
// up to 44 bytes, all of which the quick scan takes, as checked first) end
// the file at every distance from 96 to 272 bytes from that start. A scan
// that ran past the end would take the "5" behind the last number as one of
// its digits; digits are short runs there, as eight digits in a row would
// send the quick scan to the general one, which stops at the end.
TEST(ReadTable, FileEndsWithinTheQuickPairsLookAhead) {
  std::string head;
  for (int i = 0; head.size() < 70000; ++i) head += std::to_string(i) + " " + std::to_string(i % 97) + ".25\n";
  const std::vector<point> head_points = reference_read(head);
  test_file first("read_table_test_response.tmp"), second("read_table_test_excitation.tmp");
  for (std::size_t len = 1; len <= 44; ++len) {
    for (unsigned form = 0; form < 6; ++form) {
      const std::string token = number_of_length(len, form, 3);
      ASSERT_EQ(token.size(), len) << token;
      ASSERT_TRUE(quick(token)) << token;
    }
  }
  for (bool refilled : {false, true}) {
    for (std::size_t distance = 96; distance <= 272; ++distance) {
      for (bool final_line_end : {false, true}) {
        const std::size_t pairs = distance < 180 ? 2 : 3;
        const std::size_t token_bytes = distance - (final_line_end ? 1 : 0) - 2 * pairs;
        std::string tail = "\n\n3 4";
        for (std::size_t k = 0; k < 2 * pairs; ++k) {
          const std::size_t len = token_bytes / (2 * pairs) + (k < token_bytes % (2 * pairs) ? 1 : 0);
          const std::string token = number_of_length(len, static_cast<unsigned>(distance + k), static_cast<unsigned>(k));
          tail += (k % 2 == 0 ? "\n" : " ") + token;
        }
        if (final_line_end) tail += "\n";
        const std::string file = (refilled ? head : std::string()) + tail;
        std::vector<point> want = refilled ? head_points : std::vector<point>{};
        for (const point& p : reference_read(tail)) want.push_back(p);
        const std::string before = file + digits_behind;
        first.read_into(response, before, want.size() + 80);
        second.read_into(excitation, file, want.size() + 8);
        const std::string label = std::to_string(distance) + " bytes" + (final_line_end ? " and a line end" : "") +
                                  (refilled ? ", after a refill" : "") + ": ...";
        std::vector<point> want_before = refilled ? head_points : std::vector<point>{};
        for (const point& p : reference_read(tail + digits_behind)) want_before.push_back(p);
        ASSERT_EQ(differs(response, want_before), "") << label << tail.substr(tail.size() - 60);
        ASSERT_EQ(differs(excitation, want), "") << label << tail.substr(tail.size() - 60);
      }
    }
  }
}

// A number at every offset of the buffer's first refill (64 KiB into the
// file, a 4 KiB block boundary, where the buffer ends and the reader moves
// what is left to the front and reads on): each token across the boundary at
// each of its bytes, as a frequency or as an amplitude, one blank after the
// number before it, or a long run of white space (where a scan that starts a
// full look-ahead before the boundary meets the token at the buffer's end),
// with more pairs after it or with the file ending right after it; and the
// short and the 17-digit amplitude at every start from 140 bytes before the
// boundary, where the quick pairs still run, up to it. Short and 17-digit
// numbers, exponent forms, signs and points, a token longer than the quick
// scan takes, and tokens that stop the reading at the boundary.
TEST(ReadTable, NumberAtEveryOffsetOfARefill) {
  const std::string tokens[] = {
      "7",        "-7",          "+7.",         ".5",
      "-0.25",    "1.2345678901234567",        "-9.8765432109876543e-300",
      "1.234568e+05",            "-1.234568E-05",             "5e3",
      "-2.5E+300",               "123456789012345678901234",  "+0.000012345678901234567",
      "-0000000.000000012345678901234567891E+0000012",  // 44 bytes, still a quick token
      "1.5e+",    // the exponent has no digit: 1.5, then "e+" ends the reading
      "-.",       // no digit: not a number
  };
  std::string long_space;
  for (int i = 0; i < 30; ++i) long_space += " \t\r\n\v\f";
  constexpr std::size_t boundary = 65536;
  const std::string long_line = "1.2345678901234567 2.2345678901234567\n";
  const point long_point = reference_read(long_line)[0];
  test_file file("read_table_test_refill.tmp");
  std::string long_lines;
  while (long_lines.size() < boundary) long_lines += long_line;
  // The file with the token at `start`, after `space`; false when it reads
  // otherwise.
  const auto reads_right = [&](const std::string& token, std::size_t start, bool as_amplitude,
                               const std::string& space, bool file_ends) {
    // Lines of 38, 5 and 4 bytes up to the token's line, which starts with
    // "4" when the token is an amplitude.
    const std::size_t filler = start - space.size() - (as_amplitude ? 1 : 0);
    const std::size_t rest_of_filler = filler % 38 < 12 ? filler % 38 + 38 : filler % 38;
    const std::size_t long_count = (filler - rest_of_filler) / 38, five = rest_of_filler % 4,
                      four = (rest_of_filler - 5 * five) / 4;
    std::string text;
    text.reserve(boundary + 512);
    text.append(long_lines, 0, 38 * long_count);
    for (std::size_t i = 0; i < five; ++i) text += "10 2\n";
    for (std::size_t i = 0; i < four; ++i) text += "1 2\n";
    std::vector<point> want(long_count, long_point);
    want.resize(long_count + five, point{10, 2});
    want.resize(long_count + five + four, point{1, 2});
    const std::string rest = (as_amplitude ? "4" : "") + space + token +
                             (file_ends ? "" : as_amplitude ? "\n5 6\n7 8\n" : " 3\n5 6\n7 8\n");
    for (const point& p : reference_read(rest)) want.push_back(p);
    text += rest;
    file.read_into(excitation, text, want.size() + 8);
    const std::string wrong = differs(excitation, want);
    EXPECT_EQ(wrong, "") << token << " at " << start << (as_amplitude ? " as an amplitude" : " as a frequency")
                         << " after " << space.size() << " bytes of white space"
                         << (file_ends ? ", the file's end" : "");
    return wrong.empty();
  };
  for (const std::string& token : tokens) {
    for (std::size_t start = boundary - token.size() - 2; start <= boundary + 1; ++start) {
      for (bool as_amplitude : {false, true}) {
        ASSERT_TRUE(reads_right(token, start, as_amplitude, " ", false));
        ASSERT_TRUE(reads_right(token, start, as_amplitude, " ", true));
        ASSERT_TRUE(reads_right(token, start, as_amplitude, long_space, false));
      }
    }
  }
  for (const std::string token : {"7", "1.2345678901234567"}) {
    for (std::size_t start = boundary - 140; start < boundary; ++start) {
      ASSERT_TRUE(reads_right(token, start, true, " ", false));
    }
  }
}

// The 200,000th pair met at many places: in the middle of the quick pairs'
// run (their count cut at the cap), within their look-ahead of the file's
// end, at the end itself with and without a line end, and with a refill
// between it and the file's end; the file shifted by leading blanks so that
// the pair meets the buffer at other places too. Pairs after it that would
// be read ("9 9") never are: the table's last index, its last pair, and the
// entry one past the frequencies (where a 200,001st frequency would land,
// the first amplitude) show it.
TEST(ReadTable, CapacityMetAnywhereInTheBuffer) {
  std::string pairs;
  std::vector<point> want;
  for (int i = 0; i < max_points; ++i) {
    pairs += std::to_string(i % 10) + " " + std::to_string(i % 7) + "\n";
    want.push_back({static_cast<double>(i % 10), static_cast<double>(i % 7)});
  }
  pairs.pop_back();  // the line end is part of what follows
  test_file file("read_table_test_cap.tmp");
  for (std::size_t lead : {0, 37}) {
    for (std::size_t after : {0, 1, 2, 5, 49, 50, 51, 101, 102, 127, 128, 129, 229, 230, 1000, 4096, 40000, 70000}) {
      std::string tail = after == 0 ? "" : "\n";
      while (tail.size() + 4 <= after) tail += "9 9\n";
      tail += std::string(after - tail.size(), ' ');
      file.read_into(excitation, std::string(lead, ' ') + pairs + tail, static_cast<std::size_t>(max_points));
      EXPECT_EQ(differs(excitation, want), "") << after << " bytes after the last pair, " << lead << " before the first";
    }
  }
}
