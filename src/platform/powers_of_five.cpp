#include "powers_of_five.h"

#include <bit>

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

// 10^k = 5^k 2^k rounded to 53 bits, to nearest and to even on a tie, from
// the 128 leading bits of 5^k; the bits beyond them are nonzero exactly when
// 5^k is inexact there (k < 0 or k > 55).
constexpr decade_table make_decades(const power_of_five_table& p) {
  decade_table t{};
  for (int k = decade_min; k <= decade_max; ++k) {
    const power_of_five& f = p.at[k - power_of_five_min];
    std::uint64_t significand = f.hi >> 11;
    const bool half = ((f.hi >> 10) & 1) != 0;
    const bool beyond = (f.hi & 0x3FF) != 0 || f.lo != 0 || k < 0 || k > 55;
    if (half && (beyond || (significand & 1) != 0)) ++significand;
    // 10^k = significand 2^(e2 + k + 75), and a double's biased exponent is
    // that power plus 52 + 1023.
    auto biased = static_cast<std::uint64_t>(f.e2 + k + 75 + 52 + 1023);
    if (significand == std::uint64_t{1} << 53) {
      significand >>= 1;
      ++biased;
    }
    const std::uint64_t bits = (biased << 52) | (significand & ((std::uint64_t{1} << 52) - 1));
    t.at[k - decade_min] = bits << 1;
  }
  return t;
}

}  // namespace

constinit const power_of_five_table powers_of_five = computed_powers;
constinit const decade_table decades = make_decades(computed_powers);

}  // namespace platform
