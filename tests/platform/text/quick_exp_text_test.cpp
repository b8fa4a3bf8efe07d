// The quick exponent form of the product and breakpoint lines, held against
// the exact formatter (the big-integer reference that put_exp's exact path
// is tested against, and put_exp itself): the same text wherever it decides,
// nothing written where it leaves a value to the exact path, and a decision
// for every normal value within its table of scales but a vanishing few.
#include "platform/text/detail/quick_exp_text.h"

#include <gtest/gtest.h>

#include "indefinite_nan.h"
#include "sweep_scale.h"

#include "fuzz/reference.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/text/number_text.h"

namespace {


using std::uint64_t;

std::string hex(uint64_t b) {
  char t[24];
  std::snprintf(t, sizeof t, "0x%016llX", static_cast<unsigned long long>(b));
  return t;
}

double parse(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// The quick path with a precision chosen at run time.
char* quick(int precision, char* out, double v, int width) {
  return precision == 4 ? platform::put_exp_quick<4>(out, v, width) : platform::put_exp_quick<5>(out, v, width);
}

class checker {
 public:
  ~checker() { EXPECT_EQ(failures_, 0) << "mismatches among " << checked_ << " values"; }

  // Both precisions, in the widths the files use and a few others.
  void check(double v) {
    for (int precision : {4, 5}) {
      for (int width : {14, 8, 0, 17}) compare(v, precision, width);
    }
  }
  void check_around(double v, int steps = 3) {
    double lo = v, hi = v;
    check(v);
    for (int i = 0; i < steps; ++i) {
      lo = std::nextafter(lo, -INFINITY);
      hi = std::nextafter(hi, INFINITY);
      check(lo);
      check(hi);
    }
  }
  int decided() const { return decided_; }
  int left() const { return left_; }
  int normal() const { return normal_; }
  // The normal values within the quick path's table of scales (every
  // normal binade): the rest it leaves to the exact path.
  int in_table() const { return in_table_; }

 private:
  void compare(double v, int precision, int width) {
    ++checked_;
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const std::string want = ref::exp_text(bits, width, precision);
    // A heap block of exactly the room a conversion has, so that the
    // sanitizer sees a store past it; filled so that a write is seen.
    std::vector<char> buf(platform::number_text_max, '\x7F');
    char* end = quick(precision, buf.data(), v, width);
    if (std::isnormal(v)) ++normal_;
    const int b = std::ilogb(v);
    const bool inside = std::isnormal(v) && b >= platform::binade_b_min && b <= platform::binade_b_max;
    in_table_ += inside ? 1 : 0;
    if (end == nullptr) {
      ++left_;
      if (std::count(buf.begin(), buf.end(), '\x7F') != static_cast<std::ptrdiff_t>(buf.size()))
        fail(v, precision, width, "written although left", want);
    } else {
      ++decided_;
      if (!inside) fail(v, precision, width, "decided a value that is not normal or beyond the table", want);
      const std::string got(buf.data(), end);
      if (got != want) fail(v, precision, width, got, want);
    }
    std::vector<char> exact(platform::number_text_max);
    const std::string got(exact.data(), platform::put_exp(exact.data(), v, width, precision));
    if (got != want) fail(v, precision, width, "put_exp: " + got, want);
  }
  void fail(double v, int precision, int width, const std::string& got, const std::string& want) {
    if (++failures_ <= 20) {
      char t[40];
      std::snprintf(t, sizeof t, "%.17g", v);
      ADD_FAILURE() << "%" << width << "." << precision << "e of " << t << " ("
                    << hex(std::bit_cast<uint64_t>(v)) << "): got \"" << got << "\", want \"" << want << "\"";
    }
  }

  int failures_ = 0;
  int checked_ = 0;
  int decided_ = 0;
  int left_ = 0;
  int normal_ = 0;
  int in_table_ = 0;
};

// A non-negative integer in 32-bit words, least significant first: just
// what checking the binade scales needs.
struct binary_big {
  std::vector<uint32_t> w;
  explicit binary_big(uint64_t hi, uint64_t lo = 0) {
    w = {static_cast<uint32_t>(lo), static_cast<uint32_t>(lo >> 32), static_cast<uint32_t>(hi),
         static_cast<uint32_t>(hi >> 32)};
  }
  binary_big& times(uint32_t k) {
    uint64_t carry = 0;
    for (uint32_t& x : w) {
      carry += uint64_t{x} * k;
      x = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) w.push_back(static_cast<uint32_t>(carry));
    return *this;
  }
  binary_big& times_ten_to(int k) {
    for (; k >= 9; k -= 9) times(1000000000u);
    for (; k > 0; --k) times(10);
    return *this;
  }
  binary_big& times_two_to(int k) {
    for (; k >= 31; k -= 31) times(uint32_t{1} << 31);
    return times(uint32_t{1} << k);
  }
  friend bool operator<(const binary_big& a, const binary_big& b) {
    std::size_t n = std::max(a.w.size(), b.w.size());
    for (std::size_t i = n; i-- > 0;) {
      const uint32_t x = i < a.w.size() ? a.w[i] : 0, y = i < b.w.size() ? b.w[i] : 0;
      if (x != y) return x < y;
    }
    return false;
  }
};

// Per binade of the table: the decimal exponent of its lowest value, the
// entry of the next power of ten, and each scale that a value of the binade
// takes the whole part of 10^q 2^(b + 1 + k): G <= 10^q 2^(b + 1 + k) < G +
// 1, in integers.
TEST(QuickExpText, BinadeScales) {
  for (int b = platform::binade_b_min; b <= platform::binade_b_max; ++b) {
    const platform::binade_scale& s = platform::binade_scales.at[b - platform::binade_b_min];
    const int biased = b + 1023;
    std::string digits;
    int x = 0;
    ref::exact_digits(static_cast<uint64_t>(biased) << 52, digits, x);
    EXPECT_EQ(s.x0, x) << "binade " << b;
    EXPECT_EQ(s.decade, platform::decades.at[x + 1 - platform::decade_min]) << "binade " << b;
    const bool decade_inside = static_cast<int>(s.decade >> 53) == biased;
    for (int j = 0; j < 4; ++j) {
      if (j % 2 == 1 && !decade_inside) continue;
      const int k = j < 2 ? 53 : 56;
      const int q = (j < 2 ? 2 : 1) - static_cast<int>(s.x0) - j % 2, t = b + 1 + k;
      const auto scaled = [&](uint64_t plus) {
        binary_big g(s.scale[j] + plus < plus ? 1 : 0, s.scale[j] + plus);
        return g.times_ten_to(std::max(-q, 0)).times_two_to(std::max(-t, 0));
      };
      binary_big exact(0, 1);
      exact.times_ten_to(std::max(q, 0)).times_two_to(std::max(t, 0));
      EXPECT_FALSE(exact < scaled(0)) << "binade " << b << ", scale " << j;
      EXPECT_TRUE(exact < scaled(1)) << "binade " << b << ", scale " << j;
      EXPECT_GE(s.scale[j], uint64_t{1} << 59) << "binade " << b << ", scale " << j;
    }
  }
}

// The powers of ten that tell a value's decimal exponent: each the smallest
// double at or above it (the exact expansions of it and of the double below
// it).
TEST(QuickExpText, DecadesAtOrAbove) {
  for (int k = platform::decade_min; k <= platform::decade_max; ++k) {
    const uint64_t decade = platform::decades.at[k - platform::decade_min] >> 1;
    std::string digits;
    int x = 0;
    ref::exact_digits(decade, digits, x);
    EXPECT_EQ(x, k);
    ref::exact_digits(decade - 1, digits, x);
    EXPECT_EQ(x, k - 1);
  }
}

// Random bit patterns over the whole range, both signs: every normal one
// within the table decided.
TEST(QuickExpText, RandomDoubles) {
  checker c;
  std::mt19937_64 rng(21);
  for (int i = 0; i < 10000 * sweep_scale; ++i) c.check(std::bit_cast<double>(rng()));
  EXPECT_EQ(c.decided(), c.in_table());
}

// Zero, subnormals, infinities and NaNs are the exact path's: nothing is
// written for them.
TEST(QuickExpText, LeavesWhatIsNotNormal) {
  checker c;
  for (uint64_t bits : {uint64_t{0}, uint64_t{0x8000000000000000u}, uint64_t{1}, uint64_t{0x800FFFFFFFFFFFFFu},
                        uint64_t{0x000FFFFFFFFFFFFFu}, uint64_t{0x7FF0000000000000u}, uint64_t{0xFFF0000000000000u},
                        indefinite_nan_bits, uint64_t{0x7FF8000000000001u}, uint64_t{0x7FF0000000000001u}})
    c.check(std::bit_cast<double>(bits));
  EXPECT_EQ(c.decided(), 0);
  // The smallest normal values and the largest, on both sides.
  c.check_around(DBL_MIN);
  c.check_around(-DBL_MIN);
  c.check(DBL_MAX);
  c.check(-DBL_MAX);
  c.check(std::nextafter(DBL_MAX, 0.0));
}

// Powers of ten (where the decimal exponent changes and the table of
// powers may put a value one decade off), values that carry into a new
// leading digit, and powers of two, each with its neighbours.
TEST(QuickExpText, DecadesAndCarries) {
  checker c;
  for (int e = -307; e <= 308; ++e) {
    for (const char* m : {"1", "9.99995", "9.999995", "9.9999949999999999", "9.9999994999999999", "9.99994999999999995",
                          "9.999994999999999995", "-1"}) {
      const double v = parse(std::string(m) + "e" + std::to_string(e));
      if (std::isnormal(v)) c.check_around(v);
    }
  }
  for (int e = -1022; e <= 1023; ++e) c.check_around(std::ldexp(1.0, e), 1);
  // All but a vanishing few: those the 64-bit scale leaves in doubt.
  EXPECT_LE(c.in_table() - c.decided(), c.in_table() / 100);
}

// Values next to the half of the last kept digit, and values just below it
// that the 17-digit reduction lifts onto it: the kept digits followed by
// 5, or by 4 and nines up to the 17th digit and a tail that puts the 18th
// digit at the half or next to it.
TEST(QuickExpText, NextToTheHalfOfTheLastDigit) {
  checker c;
  std::mt19937_64 rng(22);
  for (int i = 0; i < 1000 * sweep_scale; ++i) {
    const int kept = 5 + static_cast<int>(rng() % 2);
    std::string m = std::to_string(1 + rng() % 9);
    for (int k = 1; k < kept; ++k) m += static_cast<char>('0' + rng() % 10);
    if (rng() % 4 == 0) m = std::string(static_cast<std::size_t>(kept), '9');
    // Every other one within the quick path's table of scales.
    const int exponents = i % 2 == 0 ? 601 : 71;
    const std::string e = "e" + std::to_string(static_cast<int>(rng() % exponents) - exponents / 2);
    const std::string text = m.substr(0, 1) + "." + m.substr(1);
    c.check_around(parse(text + "5" + e), 2);
    const std::string nines(static_cast<std::size_t>(16 - kept), '9');
    for (const char* tail : {"5", "49", "51", "4999", "5001"}) c.check_around(parse(text + "4" + nines + tail + e), 1);
  }
  // All but a vanishing few: those the 64-bit scale leaves in doubt.
  EXPECT_LE(c.in_table() - c.decided(), c.in_table() / 100);
}

// Doubles whose exact expansion ends in a 5 at the 18th digit: the
// reduction rounds them up, and the kept digits follow from the rounded
// value.
TEST(QuickExpText, ExactTiesAtThe18thDigit) {
  checker c;
  std::mt19937_64 rng(23);
  constexpr uint64_t two53 = uint64_t{1} << 53;
  for (int k = 2; k <= 25; ++k) {
    uint64_t p5 = 1;
    for (int i = 0; i < k; ++i) p5 *= 5;
    const uint64_t lo = (100000000000000000u + p5 - 1) / p5;
    const uint64_t hi = std::min<uint64_t>((1000000000000000000u - 1) / p5, two53 - 1);
    if (lo > hi) continue;
    for (int i = 0; i < 40 * sweep_scale; ++i) {
      uint64_t m = (lo + rng() % (hi - lo + 1)) | 1;
      if (m > hi) m -= 2;
      const double v = std::ldexp(static_cast<double>(m), -k);
      c.check(v);
      c.check(-v);
    }
  }
  EXPECT_EQ(c.decided(), c.in_table());
}

// Numbers like the files' own: a few significant digits, a moderate
// exponent, and their neighbours.
TEST(QuickExpText, ShortDecimals) {
  checker c;
  std::mt19937_64 rng(24);
  char text[64];
  for (int i = 0; i < 5000 * sweep_scale; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 8);
    const auto m = static_cast<long long>(rng() % static_cast<uint64_t>(std::pow(10.0, digits)));
    const int e = static_cast<int>(rng() % 21) - 10 - digits;
    std::snprintf(text, sizeof text, "%s%llde%d", rng() % 4 == 0 ? "-" : "", m, e);
    c.check_around(parse(text), 1);
  }
  // All but a vanishing few: those the 64-bit scale leaves in doubt.
  EXPECT_LE(c.in_table() - c.decided(), c.in_table() / 100);
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 u128;

// The smallest t >= 0 with (a t) mod m in [l, r], 0 <= l <= r < m. When the
// first multiple of a at or above l is past r, no multiple lies in [l, r],
// and a t - m y in [l, r] turns into (m y) mod a in the mirrored interval:
// Euclid's steps, one level each.
std::optional<u128> first_in(u128 a, u128 m, u128 l, u128 r) {
  if (l == 0) return u128{0};
  a %= m;
  if (a == 0) return std::nullopt;
  const u128 k = (l + a - 1) / a;
  if (a * k <= r) return k;
  const std::optional<u128> y = first_in(m % a, a, (a - r % a) % a, (a - l % a) % a);
  if (!y) return std::nullopt;
  return (l + m * *y + a - 1) / a;
}

// The smallest t >= from with (a t) mod m in [l, r] (an interval that may
// wrap past m).
std::optional<u128> first_from(u128 a, u128 m, u128 l, u128 r, u128 from) {
  const u128 s = a % m * (from % m) % m;
  const u128 lo = (l + m - s) % m, hi = (r + m - s) % m;
  std::optional<u128> t = lo <= hi ? first_in(a, m, lo, hi) : first_in(a, m, lo, m - 1);
  if (lo > hi) {
    const std::optional<u128> low = first_in(a, m, 0, hi);
    if (low && (!t || *low < *t)) t = low;
  }
  if (!t) return std::nullopt;
  return from + *t;
}

// Doubles whose scaled fraction F lies within 2^-46 of 1/2 - h, the point
// where the 17-digit reduction starts to lift the last kept digit (the
// doubles nearest to a decimal there lie some 2^-36 away from it), and
// within 2^-41, across the edge of what the quick path's 64-bit scale
// leaves to the exact path. With a =
// m 2^-(j + q) and q >= 0, T = m 5^q / 2^j, so F is (m 5^q mod 2^j) / 2^j:
// the m wanted are those with m 5^q mod 2^j in a short interval, found by
// the search above, with T's whole part of n digits.
TEST(QuickExpText, FractionsNextToTheThreshold) {
  checker c;
  int sides[2][2] = {{0, 0}, {0, 0}};  // [precision 4 or 5][below, at or above]
  for (int window : {46, 41}) {
    for (int precision : {4, 5}) {
      const int n = precision + 1;
      u128 d = 2;  // 1 / h = 2 10^(17 - n)
      for (int i = 0; i < 17 - n; ++i) d *= 10;
      for (int q = 0; q <= 15; ++q) {
        u128 p5 = 1;
        for (int i = 0; i < q; ++i) p5 *= 5;
        for (int j = 50; j <= 63; ++j) {
          const u128 m = u128{1} << j;
          u128 smallest = 1;
          for (int i = 0; i < n - 1; ++i) smallest *= 10;
          // m' in [2^52, 2^53) with T in [10^(n - 1), 10^n)
          u128 from = (smallest * m + p5 - 1) / p5;
          u128 to = (smallest * 10 * m + p5 - 1) / p5;  // past the last
          if (from < (u128{1} << 52)) from = u128{1} << 52;
          if (to > (u128{1} << 53)) to = u128{1} << 53;
          if (from >= to) continue;
          // (1/2 - h) 2^j, rounded down, and 2^(j - window) either side.
          const u128 threshold = (m >> 1) - (m + d - 1) / d;
          const u128 w = u128{1} << (j - window);
          for (int found = 0; found < 20; ++found) {
            const std::optional<u128> x = first_from(p5, m, threshold - w, threshold + w, from);
            if (!x || *x >= to) break;
            const u128 r = p5 % m * (*x % m) % m;
            ASSERT_LE(threshold - w, r);
            ASSERT_LE(r, threshold + w);
            // F >= 1/2 - h  <=>  r d >= 2^(j - 1) d - 2^j
            ++sides[precision - 4][r * d + m >= (m >> 1) * d ? 1 : 0];
            const double v = std::ldexp(static_cast<double>(static_cast<uint64_t>(*x)), -(j + q));
            c.check(v);
            c.check(-v);
            from = *x + 1;
          }
        }
      }
    }
  }
  for (auto& side : sides) {
    EXPECT_GT(side[0], 100);
    EXPECT_GT(side[1], 100);
  }
  // On both sides of the edge: some decided, some left in doubt.
  EXPECT_GT(c.decided(), 100);
  EXPECT_GT(c.in_table() - c.decided(), 100);
}

// Doubles whose scaled fraction F lies just below 1/2 - h, within 2^-52 of
// it (the same search, on the one side): T + 1/2 + h then falls short of a
// whole number by so little that the 64-bit scale's fraction may come out
// just above it. Those the quick path must leave to the exact path; taken
// as they come, their last kept digit would be one too high.
TEST(QuickExpText, FractionsJustBelowTheThresholdInDoubt) {
  checker c;
  int found = 0;
  for (int precision : {4, 5}) {
    const int n = precision + 1;
    u128 d = 2;  // 1 / h = 2 10^(17 - n)
    for (int i = 0; i < 17 - n; ++i) d *= 10;
    for (int q = 0; q <= 15; ++q) {
      u128 p5 = 1;
      for (int i = 0; i < q; ++i) p5 *= 5;
      for (int j = 50; j <= 63; ++j) {
        const u128 m = u128{1} << j;
        u128 smallest = 1;
        for (int i = 0; i < n - 1; ++i) smallest *= 10;
        u128 from = (smallest * m + p5 - 1) / p5;
        u128 to = (smallest * 10 * m + p5 - 1) / p5;
        if (from < (u128{1} << 52)) from = u128{1} << 52;
        if (to > (u128{1} << 53)) to = u128{1} << 53;
        if (from >= to) continue;
        // F < 1/2 - h  <=>  r d < 2^(j - 1) d - 2^j: r up to the threshold
        // rounded down, and 2^(j - 52) below it.
        const u128 threshold = ((m >> 1) * d - m - 1) / d;
        const u128 w = j > 52 ? u128{1} << (j - 52) : u128{1};
        for (int k = 0; k < 20; ++k) {
          const std::optional<u128> x = first_from(p5, m, threshold - w, threshold, from);
          if (!x || *x >= to) break;
          ++found;
          const double v = std::ldexp(static_cast<double>(static_cast<uint64_t>(*x)), -(j + q));
          c.check(v);
          c.check(-v);
          from = *x + 1;
        }
      }
    }
  }
  EXPECT_GT(found, 40);
  // Many are left in doubt (a computed fraction far enough below the whole
  // number is decided, rightly).
  EXPECT_GT(c.in_table() - c.decided(), 100);
}

// Doubles above 10^16 whose scaled fraction F lies at or just above 1/2 - h,
// within 2^-44 of it: T + 1/2 + h just reaches a whole number, and the
// 64-bit scale, truncated (10^-s is not a whole number of units), may put
// its fraction just below it. Those the quick path must leave too; taken as
// they come, their last kept digit would be one too low. With a = m 2^e, T =
// m 2^e / 10^s, so F is (m 2^e mod 10^s) / 10^s: the same search with the
// powers of two and ten swapped.
TEST(QuickExpText, TruncatedScalesJustAboveTheThresholdInDoubt) {
  checker c;
  int found = 0;
  for (int precision : {4, 5}) {
    const int n = precision + 1;
    for (int s = 18 - n; s <= 19; ++s) {
      u128 m = 1;  // 10^s
      for (int i = 0; i < s; ++i) m *= 10;
      u128 smallest = 1;
      for (int i = 0; i < n - 1; ++i) smallest *= 10;
      // (1/2 - h) 10^s, a whole number as s >= 18 - n.
      u128 h = 5;
      for (int i = 0; i < s - 18 + n; ++i) h *= 10;
      const u128 threshold = m / 2 - h;
      const u128 w = m >> 44;
      for (int e = 1; e <= 40; ++e) {
        const u128 p2 = u128{1} << e;
        u128 from = (smallest * m + p2 - 1) / p2;
        u128 to = (smallest * 10 * m + p2 - 1) / p2;
        if (from < (u128{1} << 52)) from = u128{1} << 52;
        if (to > (u128{1} << 53)) to = u128{1} << 53;
        if (from >= to) continue;
        for (int k = 0; k < 20; ++k) {
          const std::optional<u128> x = first_from(p2 % m, m, threshold, threshold + w, from);
          if (!x || *x >= to) break;
          ++found;
          const double v = std::ldexp(static_cast<double>(static_cast<uint64_t>(*x)), e);
          c.check(v);
          c.check(-v);
          from = *x + 1;
        }
      }
    }
  }
  EXPECT_GT(found, 40);
  EXPECT_GT(c.in_table() - c.decided(), 0);
}
#endif

}  // namespace
