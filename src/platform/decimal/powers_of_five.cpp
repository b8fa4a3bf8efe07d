#include "platform/decimal/powers_of_five.h"

#include <bit>

#include "platform/decimal/exponent_form_tables.h"

namespace platform {
namespace {

// The table is computed by the compiler from exact big integers, in 32-bit
// limbs (least significant first): 5^q by repeated multiplication, and
// 5^-q as floor(2^k / 5^q) by repeated division, with k large enough that
// every quotient keeps far more than 128 bits (5^342 < 2^795).
constexpr int limb_count = 40;
constexpr int reciprocal_bits = 1024;  // k
struct big {
  std::uint32_t limb[limb_count] = {};
};

constexpr int bit_length(const big& b) {
  for (int i = limb_count - 1; i >= 0; --i) {
    if (b.limb[i] != 0) return i * 32 + 32 - std::countl_zero(b.limb[i]);
  }
  return 0;
}

constexpr void times_five(big& b) {
  std::uint64_t carry = 0;
  for (std::uint32_t& l : b.limb) {
    const std::uint64_t v = std::uint64_t{l} * 5 + carry;
    l = static_cast<std::uint32_t>(v);
    carry = v >> 32;
  }
}

constexpr void divide_by_five(big& b) {
  std::uint64_t rest = 0;
  for (int i = limb_count - 1; i >= 0; --i) {
    const std::uint64_t v = (rest << 32) | b.limb[i];
    b.limb[i] = static_cast<std::uint32_t>(v / 5);
    rest = v % 5;
  }
}

// The 128 leading bits of b (zeros below its lowest bit), scaled by 2^-extra.
constexpr power_of_five leading_bits(const big& b, int extra) {
  const int length = bit_length(b);
  power_of_five p{0, 0, length - 128 - extra};
  for (int k = 0; k < 128; ++k) {
    const int i = length - 1 - k;
    const std::uint64_t bit = i >= 0 ? (b.limb[i / 32] >> (i % 32)) & 1 : 0;
    if (k < 64) {
      p.hi = (p.hi << 1) | bit;
    } else {
      p.lo = (p.lo << 1) | bit;
    }
  }
  return p;
}

constexpr power_of_five_table make_powers() {
  power_of_five_table t{};
  big b{};
  b.limb[0] = 1;
  for (int q = 0; q <= power_of_five_max; ++q) {
    t.at[q - power_of_five_min] = leading_bits(b, 0);
    times_five(b);
  }
  big r{};
  r.limb[reciprocal_bits / 32] = std::uint32_t{1} << (reciprocal_bits % 32);
  for (int q = -1; q >= power_of_five_min; --q) {
    divide_by_five(r);
    t.at[q - power_of_five_min] = leading_bits(r, reciprocal_bits);
  }
  return t;
}

constexpr power_of_five_table computed_powers = make_powers();

// The smallest double at or above 10^k = 5^k 2^k, from the 128 leading bits
// of 5^k; the bits beyond them are nonzero exactly when 5^k is inexact there.
// Its bits, shifted left by one.
constexpr std::uint64_t decade_at_or_above(const power_of_five_table& p, int k) {
  const power_of_five& f = p.at[k - power_of_five_min];
  std::uint64_t significand = f.hi >> 11;
  const bool exact = (f.hi & 0x7FF) == 0 && f.lo == 0 && power_of_five_exact(k);
  if (!exact) ++significand;
  // 10^k = significand 2^(e2 + k + 75), and a double's biased exponent is
  // that power plus 52 + 1023.
  auto biased = static_cast<std::uint64_t>(f.e2 + k + 75 + 52 + 1023);
  if (significand == std::uint64_t{1} << 53) {
    significand >>= 1;
    ++biased;
  }
  return ((biased << 52) | (significand & ((std::uint64_t{1} << 52) - 1))) << 1;
}

constexpr binade_scale_table make_binade_scales(const power_of_five_table& p) {
  binade_scale_table t{};
  for (int b = binade_b_min; b <= binade_b_max; ++b) {
    binade_scale& s = t.at[b - binade_b_min];
    s.x0 = decimal_exponent_of_binary(b);
    s.decade = decade_at_or_above(p, static_cast<int>(s.x0) + 1);
    for (int j = 0; j < 4; ++j) {
      // 10^q 2^(b + 1 + k) = (hi 2^64 + lo + f) 2^(e2 + q + b + 1 + k), f <
      // 1: its whole part is hi >> (r - 64), r = -(e2 + q + b + 1 + k), r >=
      // 64 by the bounds of the scale (a scale that no value takes, for x0 +
      // 1 where 10^(x0 + 1) lies past the binade, is clamped to a word).
      const int k = j < 2 ? 53 : 56;
      const int q = (j < 2 ? 2 : 1) - static_cast<int>(s.x0) - j % 2;
      const power_of_five& f = p.at[q - power_of_five_min];
      const int r = -(f.e2 + q + b + 1 + k);
      s.scale[j] = r < 64 ? ~std::uint64_t{0} : r < 128 ? f.hi >> (r - 64) : 0;
    }
  }
  return t;
}

}  // namespace

constinit const power_of_five_table powers_of_five = computed_powers;
constinit const binade_scale_table binade_scales = make_binade_scales(computed_powers);
constinit const decade_table decades = [] {
  decade_table t{};
  for (int k = decade_min; k <= decade_max; ++k) t.at[k - decade_min] = decade_at_or_above(computed_powers, k);
  return t;
}();

}  // namespace platform
