// The scaled product of a significand and a power of five, the one product
// behind the decimal scaling and the printer's 17 digits: each case of its
// cut on products built for it, its rounding against the exact product on
// the real table, and the scaling's three tiers against from_chars.
#include "platform/decimal/scaled_product.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/decimal/decimal_scale.h"
#include "platform/decimal/powers_of_five.h"
#include "sweep_scale.h"

namespace {

using std::uint64_t;
using platform::power_of_five;
using platform::scaled_product;

scaled_product cut(uint64_t wn, const power_of_five& t, bool exact, int shift) {
  return platform::scale_by_power_of_five(wn, t, exact, [shift](uint64_t) { return shift; });
}

// Products built for each case of the cut, 10 bits under the top word. With
// wn = 2^63, P = T 2^63: the top word is hi >> 1, the middle word (hi & 1)
// 2^63 + (lo >> 1) and the lowest (lo & 1) 2^63, so any pattern without a
// carry. With wn = 2^64 - 1, P = T (2^64 - 1): the top word is hi - 1 and
// the lower product carries into it when lo > hi (lo = hi + 1 leaves a
// middle word of 0 and a lowest word of -lo).
struct cut_case {
  const char* name;
  uint64_t wn, hi, lo;
  bool exact;
  uint64_t want_fraction;
  bool want_doubt, want_tie;
};

TEST(ScaledProduct, EachCaseOfTheCut) {
  constexpr uint64_t whole = (uint64_t{1} << 52) | 0x2468ACE;
  constexpr uint64_t half = 0x200;
  constexpr uint64_t two63 = uint64_t{1} << 63, all_ones = ~uint64_t{0};
  const auto top = [](uint64_t fraction) { return (whole << 10) | fraction; };
  // wn = 2^63: hi and lo for a top word, a middle word and the lowest word's top bit.
  const auto hi_of = [&](uint64_t fraction, uint64_t middle) { return (top(fraction) << 1) | (middle >> 63); };
  const auto lo_of = [](uint64_t middle, uint64_t lowest) { return (middle << 1) | (lowest >> 63); };
  const cut_case cases[] = {
      {"away from the half: the upper product alone", two63, hi_of(0x123, all_ones), lo_of(all_ones, 0), false, 0x123,
       false, false},
      {"one below the half, all ones under it, 5^q inexact: in doubt", two63, hi_of(half - 1, all_ones),
       lo_of(all_ones, 0), false, half - 1, true, false},
      {"the same with 5^q exact: P is the true product", two63, hi_of(half - 1, all_ones), lo_of(all_ones, 0), true,
       half - 1, false, false},
      {"one below the half, the middle word one short of all ones", two63, hi_of(half - 1, all_ones - 1),
       lo_of(all_ones - 1, 0), false, half - 1, false, false},
      {"at the half, nothing under it, 5^q exact: a tie", two63, hi_of(half, 0), lo_of(0, 0), true, half, false, true},
      {"at the half, nothing under it, 5^q inexact: above it", two63, hi_of(half, 0), lo_of(0, 0), false, half, false,
       false},
      {"at the half, a bit in the lowest word", two63, hi_of(half, 0), lo_of(0, two63), true, half, false, false},
      {"at the half, a bit in the middle word", two63, hi_of(half, 1), lo_of(1, 0), true, half, false, false},
      {"a carry from the lower product onto the half", all_ones, top(half - 1) + 1, top(half - 1) + 2, true, half,
       false, false},
      {"a carry from the lower product past the half", all_ones, top(half) + 1, top(half) + 2, true, half + 1, false,
       false},
      {"all ones: the carry is not taken, the rounding is the same", all_ones, top(0x3FF) + 1, top(0x3FF) + 2, false,
       0x3FF, false, false},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.name);
    const scaled_product p = cut(c.wn, power_of_five{c.hi, c.lo, 0}, c.exact, 10);
    EXPECT_EQ(p.whole, whole);
    EXPECT_EQ(p.fraction, c.want_fraction);
    EXPECT_EQ(p.half, half);
    EXPECT_EQ(p.in_doubt, c.want_doubt);
    EXPECT_EQ(p.tie, c.want_tie);
  }
}

// A non-negative integer in 32-bit words, least significant first.
struct big {
  std::vector<uint32_t> w;
  explicit big(uint64_t v = 0) : w{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)} {}
  big& times(uint32_t k) {
    uint64_t carry = 0;
    for (uint32_t& x : w) {
      carry += uint64_t{x} * k;
      x = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) w.push_back(static_cast<uint32_t>(carry));
    return *this;
  }
  big& times_five_to(int k) {
    for (; k > 0; --k) times(5);
    return *this;
  }
  big& times_two_to(int k) {
    for (; k >= 16; k -= 16) times(uint32_t{1} << 16);
    return times(uint32_t{1} << k);
  }
  big& times64(uint64_t k) {  // by a 64-bit number: the two halves, added
    big high = *this;
    high.times(static_cast<uint32_t>(k >> 32)).times_two_to(32);
    times(static_cast<uint32_t>(k));
    return add(high);
  }
  big& add(const big& b) {
    w.resize(std::max(w.size(), b.w.size()) + 1, 0);
    uint64_t carry = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      carry += uint64_t{w[i]} + (i < b.w.size() ? b.w[i] : 0);
      w[i] = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    return *this;
  }
  friend int compare(const big& a, const big& b) {
    for (std::size_t i = std::max(a.w.size(), b.w.size()); i-- > 0;) {
      const uint32_t x = i < a.w.size() ? a.w[i] : 0, y = i < b.w.size() ? b.w[i] : 0;
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
};

// Checks one product against the exact wn 5^q 2^-e2 cut shift bits under
// the top word (2^(128 + shift) its unit): unless in doubt, whole +
// (fraction >= half) is its half-up rounding R, so (2R - 1) D <= 2 N < (2R
// + 1) D for the product N / D, and a tie is exactly the lower bound.
// Returns whether the product was in doubt.
bool agrees_with_exact(uint64_t wn, int q, int shift) {
  const power_of_five& t = platform::power_of_five_at(q);
  const scaled_product p = cut(wn, t, platform::power_of_five_exact(q), shift);
  if (p.in_doubt) return true;
  const uint64_t rounded = p.whole + (p.fraction >= p.half ? 1 : 0);
  // N / D = wn 5^q 2^-(e2 + 128 + shift), as integers.
  const int two = -(t.e2 + 128 + shift);
  big num(wn), den(1);
  num.times_five_to(q > 0 ? q : 0).times_two_to(two > 0 ? two + 1 : 1);  // 2N
  den.times_five_to(q < 0 ? -q : 0).times_two_to(two < 0 ? -two : 0);
  big below = den, above = den;
  below.times64(2 * rounded - 1);
  above.times64(2 * rounded + 1);
  const int at_below = compare(below, num);
  EXPECT_LE(at_below, 0) << wn << " 5^" << q << " cut " << shift << ": rounded up too far";
  EXPECT_LT(compare(num, above), 0) << wn << " 5^" << q << " cut " << shift << ": rounded down too far";
  EXPECT_EQ(p.tie, at_below == 0) << wn << " 5^" << q << " cut " << shift;
  return false;
}

// Random significands over the whole table at every cut, and exact ties
// with their neighbours: wn = 2^E u (u odd) makes wn 5^q 2^-e2 an odd
// multiple of 2^(E - e2), a tie at the cut 127 + shift = E - e2.
TEST(ScaledProduct, RoundsAsTheExactProduct) {
  std::mt19937_64 rng(2201);
  int doubts = 0;
  for (int i = 0; i < 2000 * sweep_scale; ++i) {
    const uint64_t wn = rng() | (uint64_t{1} << 63);
    const int q = static_cast<int>(rng() % (platform::power_of_five_max - platform::power_of_five_min + 1)) +
                  platform::power_of_five_min;
    doubts += agrees_with_exact(wn, q, 1 + static_cast<int>(rng() % 63));
  }
  int ties = 0;
  for (int q = 0; q <= 27; ++q) {
    const int e2 = platform::power_of_five_at(q).e2;
    for (int shift = 1; shift <= 63; ++shift) {
      const int e = 127 + shift + e2;
      if (e < 0 || e > 62) continue;
      for (int k = 0; k < 4; ++k) {
        const uint64_t wn = ((rng() | 1) << e) | (uint64_t{1} << 63);
        if (std::countr_zero(wn) != e) continue;
        ++ties;
        for (const uint64_t near : {wn, wn - 1, wn + 1}) doubts += agrees_with_exact(near, q, shift);
      }
    }
  }
  EXPECT_GT(ties, 500);
  EXPECT_EQ(doubts, 0);
}

double from_chars(uint64_t w, int q) {
  const std::string t = std::to_string(w) + "e" + std::to_string(q);
  double v = 0;
#if defined(__cpp_lib_to_chars)
  std::from_chars(t.data(), t.data() + t.size(), v);
#else
  v = std::strtod(t.c_str(), nullptr);  // a standard library without from_chars for doubles
#endif
  return v;
}

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Each tier of the scaling where it decides, and scale_decimal as a whole,
// against from_chars: random significands at every power; halfway points
// between two doubles (h = c 2^k, c odd of 54 bits) written as w 10^q
// exactly (for q >= 0 and k >= q), where a tie rounds to even; and their
// neighbours w +- 1. Every tier is reached.
TEST(ScaledProduct, ScalingTiersAgreeWithFromChars) {
  std::mt19937_64 rng(2202);
  int decided[3] = {0, 0, 0};  // normal, wide, whole
  const auto check = [&](uint64_t w, int q) {
    const double want = from_chars(w, q);
    double v = -1;
    if (platform::scale_decimal(w, q, v)) {
      ++decided[2];
      EXPECT_EQ(bits(v), bits(want)) << "scale_decimal " << w << "e" << q;
    }
    const bool normal = want >= 0x1p-1022 && want <= 0x1p1022;
    if (w != 0 && normal && q >= platform::scale_q_min && q <= platform::scale_q_max &&
        platform::scale_decimal_normal(w, q, v)) {
      ++decided[0];
      EXPECT_EQ(bits(v), bits(want)) << "scale_decimal_normal " << w << "e" << q;
    }
    if (platform::scale_decimal_wide(w, q, v)) {
      ++decided[1];
      EXPECT_EQ(bits(v), bits(want)) << "scale_decimal_wide " << w << "e" << q;
    }
  };
  for (int i = 0; i < 3000 * sweep_scale; ++i) {
    const uint64_t w = rng() >> (rng() % 64);
    check(w, static_cast<int>(rng() % 660) - 340);
  }
  // h = c 2^k: for k < 0, h = c 5^-k 10^k, w = c 5^-k (it fits 64 bits
  // for -k <= 4); for k >= 0, w = c 2^k, q = 0.
  for (int i = 0; i < 2000 * sweep_scale; ++i) {
    const uint64_t c = (uint64_t{1} << 53) | (rng() >> 11) | 1;
    const int k = static_cast<int>(rng() % 15) - 4;
    uint64_t w = c;
    int q = 0;
    if (k < 0) {
      for (int j = 0; j < -k; ++j) w *= 5;
      q = k;
    } else {
      w <<= std::min(k, 9);
      q = 0;
    }
    for (const uint64_t near : {w, w - 1, w + 1}) check(near, q);
  }
  for (int tier = 0; tier < 3; ++tier) EXPECT_GT(decided[tier], 1000) << "tier " << tier;
}

}  // namespace
