// The exponent form "%W.Pe" of a normal double for the small precisions the
// files use, inline for the line writers: the kept digits come straight from
// one product with a 128-bit scale, without the 17 leading digits in
// between.
//
// The 17-digit reduction and the conversion's own half up make one rule: with
// T the exact value scaled to n = P + 1 integer digits and F its fraction,
// the 17th digit lies at 10^-(17 - n), and half up there reaches the half of
// the last kept digit exactly when F >= 1/2 - h, h = 5 10^-(18 - n). So the
// kept digits are the whole part of T + 1/2 + h: one addition. (F is never
// exactly 1/2 - h: the value would have 18 significant digits ending in 95,
// with a single factor 5, and no double has: its odd part would exceed 2^53.)
// The sum is known to within 2^-106; one whose fraction lies that close to
// a whole number, a zero, a subnormal, an infinity and a NaN are left to the
// exact path: the function then returns nullptr and writes nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/number_text.h"
#include "platform/powers_of_five.h"
#include "platform/wide_product.h"

namespace platform {

namespace quick_exp {

constexpr std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (; n > 0; --n) p *= 10;
  return p;
}

// "e+000" .. "e+309" and "e-001" .. "e-309" as the low five bytes of a
// little-endian word, for x = -309..309.
inline constexpr int exponent_limit = 309;
struct exponent_text_table {
  std::uint64_t at[2 * exponent_limit + 1];
};
constexpr exponent_text_table make_exponent_texts() {
  exponent_text_table t{};
  for (int x = -exponent_limit; x <= exponent_limit; ++x) {
    const auto u = static_cast<std::uint64_t>(x < 0 ? -x : x);
    const std::uint64_t sign = x < 0 ? '-' : '+';
    t.at[x + exponent_limit] = std::uint64_t{'e'} | (sign << 8) | ((u / 100 + '0') << 16) |
                               ((u / 10 % 10 + '0') << 24) | ((u % 10 + '0') << 32);
  }
  return t;
}
inline constexpr exponent_text_table exponent_texts = make_exponent_texts();

// "00" .. "99", the first digit in the low byte.
struct digit_pair_table {
  std::uint16_t at[100];
};
constexpr digit_pair_table make_digit_pairs() {
  digit_pair_table t{};
  for (unsigned i = 0; i < 100; ++i) t.at[i] = static_cast<std::uint16_t>(('0' + i / 10) | (('0' + i % 10) << 8));
  return t;
}
inline constexpr digit_pair_table digit_pairs = make_digit_pairs();

// The kept digits' lead, those above the last four, with the point after
// its first digit: "1." .. "9." for five digits, "1.0" .. "9.9" for six.
// The entry one past the last (10 and 100) is the carry into a new leading
// digit: "1." and "1.0", the four digits below it being 0.
struct lead_table {
  std::uint32_t at[101];
};
constexpr lead_table make_leads(int digits) {
  lead_table t{};
  for (std::uint32_t i = 0; i <= 100; ++i) {
    const std::uint32_t v = digits == 1 ? (i == 10 ? 1 : i) : (i == 100 ? 10 : i);
    t.at[i] = digits == 1 ? ('0' + v) | ('.' << 8) : ('0' + v / 10) | ('.' << 8) | (('0' + v % 10) << 16);
  }
  return t;
}
inline constexpr lead_table leads_of_one = make_leads(1);
inline constexpr lead_table leads_of_two = make_leads(2);

// ceil((1/2 + h) 2^107), h = 1 / (2 10^(17 - n)): 2^106 + ceil(2^106 /
// 10^(17 - n)), by long division.
constexpr u128 rounding_addend(int n) {
  const std::uint64_t divisor = power_of_ten(17 - n);
  u128 q{0, 0};
  std::uint64_t rest = 0;
  for (int i = 127; i >= 0; --i) {
    rest = (rest << 1) | (i == 106 ? 1 : 0);
    const std::uint64_t bit = rest >= divisor ? 1 : 0;
    rest -= bit * divisor;
    if (i >= 64) {
      q.hi |= bit << (i - 64);
    } else {
      q.lo |= bit << i;
    }
  }
  if (rest != 0 && ++q.lo == 0) ++q.hi;
  q.hi += std::uint64_t{1} << 42;
  return q;
}

// (hi 2^64 + lo) + (a.hi 2^64 + a.lo) + c, modulo 2^128.
inline u128 add_words(std::uint64_t hi, std::uint64_t lo, u128 a, std::uint64_t c) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 wide;
  const wide sum = ((static_cast<wide>(hi) << 64) | lo) + ((static_cast<wide>(a.hi) << 64) | a.lo) + c;
  return {static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum)};
#else
  std::uint64_t low = lo + c;
  hi += low < c ? 1 : 0;
  low += a.lo;
  hi += a.hi + (low < a.lo ? 1 : 0);
  return {hi, low};
#endif
}

}  // namespace quick_exp

// "%W.Pe" of v at out for Precision 4 or 5 (a width above 40 is taken as
// 40), or nullptr, nothing written, for what the exact path takes. Writes up
// to 48 bytes at out, the bytes past the text as scratch (a conversion has
// number_text_max bytes of room).
template <int Precision>
inline char* put_exp_quick(char* out, double v, int width) {
  static_assert(Precision == 4 || Precision == 5);
  static_assert(number_text_max >= 48);
  using namespace quick_exp;
  if constexpr (std::endian::native != std::endian::little) {
    return nullptr;
  } else {
    constexpr int n = Precision + 1;
    constexpr std::uint64_t beyond = power_of_ten(n);
    constexpr u128 up = rounding_addend(n);

    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t biased = (bits >> 52) & 0x7FF;
    if (biased - 1 >= 0x7FEu) return nullptr;
    const int negative = static_cast<int>(bits >> 63);
    // a = |v| = wn 2^(b - 63), wn in [2^63, 2^64), and its decimal exponent
    // x is x0 or x0 + 1 of its binade. T = a 10^q, q = n - 1 - x, in
    // [10^(n - 1), 10^n), and with G the binade's scale for that q, T 2^107
    // = wn G' 2^-64 for the untruncated G' in [G, G + 1).
    const binade_scale& s = binade_scales.at[biased];
    const int above = (bits << 1) >= s.decade ? 1 : 0;
    const auto& g = s.scale[6 - n + above];
    const std::uint64_t wn = (bits << 11) | (std::uint64_t{1} << 63);
    const u128 upper = wide_product(wn, g.hi);
    const u128 lower = wide_product(wn, g.lo);
    // U = (T + 1/2 + h) 2^107 from the product's upper 128 bits and the
    // addend: within 2 units below and 1 above the true one, so a fraction
    // of U (its low 107 bits) whose leading 64 bits are neither all zeros
    // nor all ones has the true one's whole part. That is the rounded d.
    const u128 u = add_words(upper.hi, upper.lo, up, lower.hi);
    const std::uint64_t fraction = (u.hi << 21) | (u.lo >> 43);
    if (fraction + 1 <= 1) return nullptr;
    // A carry into a new leading digit (d = 10^n) is written as 10^(n - 1)
    // by the lead table, with the exponent one up.
    const auto d = static_cast<std::uint32_t>(u.hi >> 43);
    const std::int64_t x = s.x0 + above + (d == beyond ? 1 : 0);

    // Blanks, then a '-' that the first digit overwrites when the value is
    // positive; the digits with the point after the first, and the exponent,
    // each in one store (the bytes past the text are scratch).
    constexpr int length = 1 + 1 + Precision + 5;
    if (width > 40) width = 40;
    int blanks = width - length - negative;
    if (blanks < 0) blanks = 0;
    std::memset(out, ' ', 16);
    if (blanks > 16) std::memset(out + 16, ' ', static_cast<std::size_t>(blanks - 16));
    char* at = out + blanks;
    *at = '-';
    at += negative;
    // The digits: the lead with the point, then two pairs (quotients by
    // multiplications exact for d <= 10^6 and low < 10^4).
    const std::uint32_t lead = static_cast<std::uint32_t>((std::uint64_t{d} * 3518437209u) >> 45);  // d / 10^4
    const std::uint32_t low = d - lead * 10000;
    const std::uint32_t hundreds = (low * 5243) >> 19;  // low / 100
    const std::uint64_t pairs =
        digit_pairs.at[hundreds] | (std::uint64_t{digit_pairs.at[low - hundreds * 100]} << 16);
    constexpr int lead_length = Precision == 4 ? 2 : 3;
    const std::uint64_t text =
        (Precision == 4 ? leads_of_one : leads_of_two).at[lead] | (pairs << (8 * lead_length));
    std::memcpy(at, &text, 8);
    at += n + 1;
    std::memcpy(at, &exponent_texts.at[x + exponent_limit], 8);
    return at + 5;
  }
}

// "%W.Pe" for the line writers: the quick path inline, the exact one out of
// line for what it leaves.
template <int Precision>
inline char* put_exp_inline(char* out, double v, int width) {
  char* end = put_exp_quick<Precision>(out, v, width);
  return end != nullptr ? end : put_exp(out, v, width, Precision);
}

}  // namespace platform
