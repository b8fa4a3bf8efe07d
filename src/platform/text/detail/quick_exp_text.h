// The exponent form "%W.Pe" of a normal double for the small precisions the
// files use, inline for the line writers: the kept digits come straight from
// one 64-bit product of the significand with a scale of the binary exponent,
// without the 17 leading digits in between.
//
// With T the exact value scaled to n = P + 1 integer digits, the two half-up
// roundings make one rule: the kept digits are the whole part of
// T + 1/2 + h, h = 5 10^-(18 - n). A fraction too close to a whole number,
// a zero, a subnormal, an infinity and a
// NaN are left to the exact path (the 17-digit reduction): the function then
// returns nullptr and writes nothing. Proof: docs/numerics.md, The quick
// exponent printer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/decimal/exponent_form_tables.h"
#include "platform/decimal/wide_product.h"
#include "platform/text/number_text.h"

namespace platform {

namespace quick_exp {

constexpr std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (; n > 0; --n) p *= 10;
  return p;
}

// The tables of text, built at compile time in quick_exp_text.cpp.

// "e+000" .. "e+309" and "e-001" .. "e-309" as the low five bytes of a
// little-endian word, for x = -309..309.
inline constexpr int exponent_limit = 309;
struct exponent_text_table {
  std::uint64_t at[2 * exponent_limit + 1];
};
extern const exponent_text_table exponent_texts;

// "000" .. "999", the first digit in the low byte.
struct digit_triple_table {
  std::uint32_t at[1000];
};
extern const digit_triple_table digit_triples;

// The kept digits' lead, those above the last three, with the point after
// its first digit: "1.0" .. "9.9" for five digits, "1.00" .. "9.99" for six.
// The entry one past the last (100 and 1000) is the carry into a new leading
// digit: "1.0" and "1.00", the three digits below it being 0.
template <int Digits>
struct lead_table {
  static constexpr std::uint32_t beyond = Digits == 2 ? 100 : 1000;
  std::uint32_t at[beyond + 1];
};
extern const lead_table<2> leads_of_two;
extern const lead_table<3> leads_of_three;

// Half up as an addend: the quick tier never forms the 17 digits that
// number_text rounds as text, so both of its roundings become one addition
// to the scaled value. (1/2 + h) / 10^3 in units of 2^-64, rounded up, for
// n = 5 and 6 kept digits: 2^63 (10^(17 - n) + 1) / 10^(20 - n). Literals,
// so that the quick path folds them into its code; quick_exp_text.cpp
// derives them again and checks them.
constexpr std::uint64_t rounding_addend_64(int n) { return n == 6 ? 0x0020C49BA5E4BC42u : 0x0020C49BA5E37800u; }

// a b + plus = (hi 2^(64 - s) + lo) 2^s for 0 <= s < 64 (the sum below
// 2^128): its bits above 2^(64 + s) in hi, the 64 below them returned.
inline std::uint64_t split_product(std::uint64_t a, std::uint64_t b, int s, u128 plus, std::uint64_t& hi) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 wide;
  const wide p = static_cast<wide>(a) * b + ((static_cast<wide>(plus.hi) << 64) | plus.lo);
  hi = static_cast<std::uint64_t>(p >> 64) >> s;
  return static_cast<std::uint64_t>(p >> s);
#else
  u128 p = wide_product(a, b);
  p.lo += plus.lo;
  p.hi += plus.hi + (p.lo < plus.lo ? 1 : 0);
  hi = p.hi >> s;
  return s == 0 ? p.lo : (p.hi << (64 - s)) | (p.lo >> s);
#endif
}

// The kept digits as text, the point after the first, in the low n + 1
// bytes: from their lead (the digits above the last three, 10^(n - 3) for
// a carry into a new leading digit) and the three below it.
template <int Precision>
inline std::uint64_t digit_text(std::uint64_t lead, std::uint64_t triple) {
  constexpr int lead_length = Precision == 4 ? 3 : 4;
  const std::uint64_t low = digit_triples.at[triple];
  return (Precision == 4 ? leads_of_two.at[lead] : leads_of_three.at[lead]) | (low << (8 * lead_length));
}

// The field: blanks to the width (a width above 40 is taken as 40), the
// sign, the kept digits' text and the exponent text of x, each in one
// store where the width allows (the bytes past the text are scratch, up to
// 48 bytes from out). Returns its end.
template <int Precision>
inline char* put_field(char* out, int width, std::int64_t negative, std::uint64_t text, std::int64_t x) {
  constexpr int n = Precision + 1;
  constexpr int length = 1 + 1 + Precision + 5;
  if (width > 40) width = 40;
  char* at;
  if (width > length) {
    // Right-aligned: the digits start at the same place with or without a
    // sign, which takes the blank before them.
    std::memset(out, ' ', 16);
    if (width - length > 16) std::memset(out + 16, ' ', static_cast<std::size_t>(width - length - 16));
    at = out + (width - length);
  } else {
    at = out + negative;
  }
  // A '-' before the digits, or on the first digit, which overwrites it.
  at[-negative] = '-';
  std::memcpy(at, &text, 8);
  at += n + 1;
  std::memcpy(at, &exponent_texts.at[x + exponent_limit], 8);
  return at + 5;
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
    // V = (T + 1/2 + h) / 10^3 has k bits of fraction in the upper word of
    // the product: V is below 10^(n - 3) + 1 and a scale below 2^64.
    constexpr int k = n == 6 ? 53 : 56;
    constexpr std::uint64_t up = rounding_addend_64(n);
    // How far below and above the true fraction of T + 1/2 + h the computed
    // one may lie, in units of 2^-64: 10^3 2^-k from the scale's truncated
    // tail, and 10^3 2^-64 from the fraction's and the addend's last bits.
    constexpr std::uint64_t doubt_below = std::uint64_t{1} << 22;
    constexpr std::uint64_t doubt_above = std::uint64_t{1} << 14;
    static_assert((power_of_ten(3) << (64 - k)) + power_of_ten(3) <= doubt_below && power_of_ten(3) <= doubt_above);

    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    // The bits without the sign, and the binary exponent b's place in the
    // table; the values beyond it, and those that are not normal, are the
    // exact path's.
    constexpr std::uint64_t lowest = static_cast<std::uint64_t>(binade_b_min + 1023) << 53;
    constexpr std::uint64_t span = static_cast<std::uint64_t>(binade_b_max - binade_b_min + 1) << 53;
    const std::uint64_t magnitude = bits << 1;
    if (magnitude - lowest >= span) return nullptr;
    const auto negative = static_cast<std::int64_t>(bits >> 63);
    // |v| = wn 2^(b - 63), wn in [2^63, 2^64), and its decimal exponent x is
    // x0 or x0 + 1 of its binade; T = |v| 10^(n - 1 - x) in [10^(n - 1),
    // 10^n).
    const binade_scale& s = binade_scales.at[(magnitude - lowest) >> 53];
    const std::int64_t above = magnitude >= s.decade ? 1 : 0;
    const std::uint64_t wn = (bits << 11) | (std::uint64_t{1} << 63);
    std::uint64_t lead;
    const std::uint64_t fraction =
        split_product(wn, s.scale[(n == 6 ? 0 : 2) + above], k, {up >> (64 - k), up << k}, lead);
    std::uint64_t triple;
    const std::uint64_t rest = split_product(fraction, 1000, 0, {0, 0}, triple);
    // rest in [2^64 - doubt_below, 2^64) or [0, doubt_above): the sum wraps
    // past 2^64 for a fraction just under a whole number, so one compare
    // takes both sides.
    if (rest + doubt_below < doubt_below + doubt_above) return nullptr;
    // A carry into a new leading digit (lead 10^(n - 3), the one lead that
    // reaches 2^c with the offset) is written as 10^(n - 1) by the lead
    // table, with the exponent one up.
    constexpr int c = n == 6 ? 10 : 7;
    const std::int64_t x = s.x0 + above + static_cast<std::int64_t>((lead + ((1 << c) - power_of_ten(n - 3))) >> c);
    return put_field<Precision>(out, width, negative, digit_text<Precision>(lead, triple), x);
  }
}

}  // namespace platform
