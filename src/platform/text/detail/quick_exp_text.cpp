/*
 * Builds at compile time the text tables the quick exponent printer reads (exponent suffixes,
 * three-digit groups and leads with a point), each packed into integers with the first character
 * in the lowest byte. It also derives the rounding addends again by exact long division and checks
 * them against the header's literals, so a wrong literal stops the build.
 */
#include "platform/text/detail/quick_exp_text.h"

namespace platform {
namespace quick_exp {
namespace {

constexpr exponent_text_table make_exponent_texts() {
  exponent_text_table t{};
  for (int x = -exponent_limit; x <= exponent_limit; ++x) {
    const auto u = static_cast<std::uint64_t>(x < 0 ? -x : x);
    const std::uint64_t sign = x < 0 ? '-' : '+';
    // For x = -7 the bytes from the lowest up are 'e', '-', '0', '0', '7'.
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
    // The entry at beyond is the carry into a new leading digit and prints as beyond / 10, e.g. 10
    // for two digits, giving "1.0".
    const std::uint32_t v = i == t.beyond ? t.beyond / 10 : i;
    // For v = 57 and two digits: '5', then '.', then the lower digits from byte 2 on, giving
    // "5.7".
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
    // rest stays below divisor < 2^63, so the shift above never loses a bit.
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
  // Rounded up: a nonzero rest adds one unit.
  return r.q.lo + (r.rest ? 1 : 0);
}

static_assert(rounding_addend_64(5) == derived_rounding_addend_64(5) &&
              rounding_addend_64(6) == derived_rounding_addend_64(6));

}  // namespace

constinit const exponent_text_table exponent_texts = make_exponent_texts();
constinit const digit_triple_table digit_triples = make_digit_triples();
constinit const lead_table<2> leads_of_two = make_leads<2>();
constinit const lead_table<3> leads_of_three = make_leads<3>();

}  // namespace quick_exp

}  // namespace platform
