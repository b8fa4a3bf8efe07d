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

}  // namespace

constinit const power_of_five_table powers_of_five = make_powers();

}  // namespace platform
