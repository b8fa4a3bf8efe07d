// The exponent form "%W.Pe" of a normal double for the small precisions the
// files use, inline for the line writers: the kept digits come straight from
// one product with a 128-bit power of five, without the 17 leading digits in
// between.
//
// The 17-digit reduction and the conversion's own half up make one rule: with
// T the exact value scaled to n = P + 1 integer digits and F its fraction,
// the 17th digit lies at 10^-(17 - n), and half up there reaches the half of
// the last kept digit exactly when F >= 1/2 - h, h = 5 10^-(18 - n). So the
// kept digits round up when F >= 1/2 - h: one comparison. (F is never
// exactly 1/2 - h: the value would have 18 significant digits ending in 95,
// with a single factor 5, and no double has: its odd part would exceed 2^53.)
// The product knows F to within 2^-63; a fraction that close below the
// threshold, a zero, a subnormal, an infinity and a NaN are left to the exact
// path: the function then returns nullptr and writes nothing.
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

// The low word of (hi 2^64 + lo) >> s for 0 < s < 64: one double shift.
inline std::uint64_t shift_right_pair(std::uint64_t hi, std::uint64_t lo, int s) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 wide;
  return static_cast<std::uint64_t>(((static_cast<wide>(hi) << 64) | lo) >> (s & 63));
#else
  return (hi << (64 - s)) | (lo >> s);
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
    constexpr std::uint64_t smallest = power_of_ten(n - 1);
    constexpr std::uint64_t beyond = power_of_ten(n);
    // The threshold 1/2 - h in units of 2^-64, rounded down (2^64 h is
    // 2^64 / (2 10^(17 - n)), never an integer).
    constexpr std::uint64_t up_from = (std::uint64_t{1} << 63) - (~std::uint64_t{0} / (2 * power_of_ten(17 - n)) + 1);
    // How far below the true fraction the computed one may lie, in units of
    // 2^-64: under one unit from the bits below it, under one from the power
    // of five's truncated tail.
    constexpr std::uint64_t doubt = 2;

    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
    if (static_cast<std::uint64_t>(biased - 1) >= 0x7FEu) return nullptr;
    const int negative = static_cast<int>(bits >> 63);
    // a = |v| = wn 2^(b - 63), wn in [2^63, 2^64), and a in [10^x0, 2
    // 10^(x0 + 1)): the decimal exponent x is x0 or x0 + 1, the latter when
    // a reaches 10^(x0 + 1) rounded to a double. That is one too high only
    // when a is that rounded power and it lies below the true one (as the
    // double 1e-7 does); T is then just below 10^(n - 1).
    const std::uint64_t wn = (bits << 11) | (std::uint64_t{1} << 63);
    const std::int64_t b = biased - 1023;
    const std::int64_t x0 = (b * 78913) >> 18;  // floor(b log10 2): 78913 / 2^18 is log10 2 to within 2^-22
    std::int64_t x = x0 + static_cast<std::int64_t>((bits << 1) >= decades.at[x0 + 1 - decade_min]);
    // T = a 10^q, q = n - 1 - x, in [10^(n - 1), 10^n). With 5^q = (hi 2^64
    // + lo + r) 2^e2, 0 <= r < 1, the 192-bit P = wn (hi 2^64 + lo) gives
    // T = (P + wn r) 2^-(s + 64): below P's top word lie the fraction's first
    // 64 bits and then fewer than 2^64 units of doubt.
    const std::int64_t q = n - 1 - x;
    const power_of_five& f = powers_of_five.at[q - power_of_five_min];
    const u128 upper = wide_product(wn, f.hi);
    const u128 lower = wide_product(wn, f.lo);
    const std::uint64_t middle = upper.lo + lower.hi;
    const std::uint64_t top = upper.hi + (middle < upper.lo ? 1 : 0);
    const int shift = static_cast<int>(-(1 + f.e2 + b + q) - 64);  // s - 64, within 36..63
    const std::uint64_t fraction = shift_right_pair(top, middle, shift);
    // The whole part (below 2^28) and the fraction's first 32 bits, all in
    // the top word.
    const std::uint64_t key = top >> (shift - 32);
    const std::uint64_t whole = key >> 32;
    // The whole part is 10^(n - 1) .. 10^n - 1, or one below 10^(n - 1): x
    // one too high as above, or the product just below an exact power of
    // ten. Either way the value then rounds to 10^(n - 1) when F >= (9 +
    // (1/2 - h)) / 10, where 10 T, the scaling by the lower exponent,
    // carries; carries_from is that threshold rounded up, and key_from the
    // same to 32 bits, up. Any other whole part cannot come out; it would be
    // left to the exact path.
    constexpr std::uint64_t carries_from = 0 - (~up_from / 10);
    constexpr std::uint64_t key_from = ((smallest - 1) << 32) | ((carries_from >> 32) + 1);
    constexpr std::uint64_t key_beyond = beyond << 32;
    if ((key - key_from >= key_beyond - key_from) | (up_from - fraction < doubt)) return nullptr;
    // Rounded, without a branch, as the side of the half is anybody's guess.
    // A carry into a new leading digit (d = 10^n) is written as 10^(n - 1)
    // by the lead table, with the exponent one up.
    const auto d = static_cast<std::uint32_t>(whole + static_cast<std::uint64_t>(fraction > up_from));
    x += static_cast<std::int64_t>(d == beyond);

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
