#include "platform/text/detail/quick_exp_text.h"

namespace platform {
namespace quick_exp {
namespace {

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

constexpr digit_triple_table make_digit_triples() {
  digit_triple_table t{};
  for (std::uint32_t i = 0; i < 1000; ++i) t.at[i] = ('0' + i / 100) | (('0' + i / 10 % 10) << 8) | (('0' + i % 10) << 16);
  return t;
}

template <int Digits>
constexpr lead_table<Digits> make_leads() {
  lead_table<Digits> t{};
  for (std::uint32_t i = 0; i <= t.beyond; ++i) {
    const std::uint32_t v = i == t.beyond ? t.beyond / 10 : i;
    std::uint32_t text = ('0' + v / (t.beyond / 10)) | ('.' << 8);
    for (std::uint32_t below = t.beyond / 100, at = 16; below > 0; below /= 10, at += 8)
      text |= ('0' + v / below % 10) << at;
    t.at[i] = text;
  }
  return t;
}

// floor(a 2^s / divisor) and whether it leaves a rest, for a < 2^64, s <=
// 64 and divisor < 2^63, by long division.
struct quotient {
  u128 q;
  bool rest;
};
constexpr quotient divide_shifted(std::uint64_t a, int s, std::uint64_t divisor) {
  quotient r{{0, 0}, false};
  std::uint64_t rest = 0;
  for (int i = 127; i >= 0; --i) {
    const int from = i - s;  // the bit of a at position i of a 2^s
    rest = (rest << 1) | (from >= 0 && from < 64 ? (a >> from) & 1 : 0);
    const std::uint64_t bit = rest >= divisor ? 1 : 0;
    rest -= bit * divisor;
    if (i >= 64) {
      r.q.hi |= bit << (i - 64);
    } else {
      r.q.lo |= bit << i;
    }
  }
  r.rest = rest != 0;
  return r;
}

// (1/2 + h) / 10^3 in units of 2^-64, rounded up: 2^63 (10^(17 - n) + 1) /
// 10^(20 - n).
constexpr std::uint64_t derived_rounding_addend_64(int n) {
  const quotient r = divide_shifted(power_of_ten(17 - n) + 1, 63, power_of_ten(20 - n));
  return r.q.lo + (r.rest ? 1 : 0);
}

// The 128-bit tier's half-up addend (see rounding_addend_64): (1/2 + h) in
// units of 2^-107, rounded up: 2^106 + 2^106 / 10^(17 - n).
constexpr u128 rounding_addend_128(int n) {
  const quotient r = divide_shifted(std::uint64_t{1} << 42, 64, power_of_ten(17 - n));
  u128 q = r.q;
  if (r.rest && ++q.lo == 0) ++q.hi;
  q.hi += std::uint64_t{1} << 42;
  return q;
}

static_assert(rounding_addend_64(5) == derived_rounding_addend_64(5) &&
              rounding_addend_64(6) == derived_rounding_addend_64(6));

}  // namespace

constinit const exponent_text_table exponent_texts = make_exponent_texts();
constinit const digit_triple_table digit_triples = make_digit_triples();
constinit const lead_table<2> leads_of_two = make_leads<2>();
constinit const lead_table<3> leads_of_three = make_leads<3>();

}  // namespace quick_exp

namespace {

using namespace quick_exp;

// (hi 2^64 + lo) + (a.hi 2^64 + a.lo) + c, modulo 2^128.
u128 add_words(std::uint64_t hi, std::uint64_t lo, u128 a, std::uint64_t c) {
  std::uint64_t low = lo + c;
  hi += low < c ? 1 : 0;
  low += a.lo;
  hi += a.hi + (low < a.lo ? 1 : 0);
  return {hi, low};
}

// The scale G = 10^q 2^(b + 108), q = n - 1 - x, from the power of five's
// 128 bits; the product's upper 128 bits plus the addend give
// U = (T + 1/2 + h) 2^107 within a few units, so a fraction of U whose
// leading 64 bits are neither all zeros nor all ones gives the rounded
// digits. Proof: docs/numerics.md, The quick exponent printer.
template <int Precision>
char* wide_scale_text(char* out, double v, int width) {
  constexpr int n = Precision + 1;
  constexpr u128 up = rounding_addend_128(n);
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t biased = (bits >> 52) & 0x7FF;
  if (biased - 1 >= 0x7FEu) return nullptr;
  const auto b = static_cast<std::int64_t>(biased) - 1023;
  const std::int64_t x0 = decimal_exponent_of_binary(static_cast<int>(b));
  std::int64_t x = x0 + ((bits << 1) >= decades.at[x0 + 1 - decade_min] ? 1 : 0);
  const std::uint64_t wn = (bits << 11) | (std::uint64_t{1} << 63);
  const std::int64_t q = n - 1 - x;
  const power_of_five& f = power_of_five_at(static_cast<int>(q));
  // G is (hi 2^64 + lo) >> r; r is 0..7, as G lies in [2^120, 2^128).
  const auto r = static_cast<int>(-(f.e2 + q + b + 108));
  const std::uint64_t g_hi = r == 0 ? f.hi : f.hi >> r;
  const std::uint64_t g_lo = r == 0 ? f.lo : (f.lo >> r) | (f.hi << (64 - r));
  const u128 upper = wide_product(wn, g_hi);
  const u128 lower = wide_product(wn, g_lo);
  const u128 u = add_words(upper.hi, upper.lo, up, lower.hi);
  const std::uint64_t fraction = (u.hi << 21) | (u.lo >> 43);
  // All zeros or all ones: fraction + 1 wraps to 0 for all ones, so one
  // compare takes both.
  if (fraction + 1 <= 1) return nullptr;
  const auto d = static_cast<std::uint32_t>(u.hi >> 43);
  x += d == power_of_ten(n) ? 1 : 0;
  const std::uint32_t lead = d / 1000;
  return put_field<Precision>(out, width, static_cast<std::int64_t>(bits >> 63),
                              digit_text<Precision>(lead, d - lead * 1000), x);
}

}  // namespace

char* put_exp_wide_scale(char* out, double v, int width, int precision) {
  return precision == 4 ? wide_scale_text<4>(out, v, width) : wide_scale_text<5>(out, v, width);
}

}  // namespace platform
