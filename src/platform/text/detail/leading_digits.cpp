#include "platform/text/detail/leading_digits.h"

#include <bit>
#include <cstring>

#include "platform/decimal/powers_of_five.h"
#include "platform/decimal/wide_product.h"

namespace platform {
namespace {

constexpr std::uint64_t ten16 = 10000000000000000u;
constexpr std::uint64_t ten17 = 100000000000000000u;

// floor(b log10 2) for |b| <= 1100: 78913 / 2^18 is log10 2 to within 2^-22.
constexpr int floor_log10_pow2(int b) { return (b * 78913) >> 18; }

}  // namespace

// The first eight digits go in one store, so that a conversion reading its
// few leading digits back gets them from that store directly.
void put17(char* out, std::uint64_t d) {
  const auto high = static_cast<std::uint32_t>(d / 1000000000);  // the first 8 digits
  const auto low = static_cast<std::uint32_t>(d - std::uint64_t{high} * 1000000000);  // the last 9
  put8(out, high);
  out[8] = static_cast<char>('0' + low / 100000000);
  put8(out + 9, low % 100000000);
}

bool leading17(double a, std::uint64_t& digits, int& exp10) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF || (bits >> 63) != 0) return false;
  // a = m 2^(b - 52) with m in [2^52, 2^53), so a lies in [2^b, 2^(b+1)) and
  // in [10^x, 2 10^(x+1)) for x = floor(b log10 2): its decimal exponent is
  // x or x + 1.
  const std::uint64_t wn = ((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52)) << 11;
  const int b = biased - 1023;
  int x = floor_log10_pow2(b);
  for (;;) {
    // N = a 10^k, k = 16 - x, in [10^16, 2 10^17), from the exact product
    // P = wn T with the power of five's 128 bits T.
    // Proof: docs/numerics.md, The 17-digit reduction.
    const int k = 16 - x;
    const power_of_five& t = power_of_five_at(k);
    const u128 upper = wide_product(wn, t.hi);
    // N's integer part is P >> shift, all of it within P >> 128 (N < 2^58),
    // which is upper.hi plus a carry of at most one from the low product.
    // Unless the fraction bits of upper.hi are one below the half or all
    // ones, that carry, and all below, leave the rounding as it is, and the
    // low product is not needed.
    const int shift = 63 - b - k - t.e2 - 128;
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t top = upper.hi;
    if ((top & mask) == half - 1 || (top & mask) == mask) {
      const u128 lower = wide_product(wn, t.lo);
      const std::uint64_t middle = upper.lo + lower.hi;
      top += static_cast<std::uint64_t>(middle < upper.lo);
      const bool exact = k >= 0 && k <= 55;
      // Below the half by less than 2^64: the true product may reach it.
      if (!exact && (top & mask) == half - 1 && middle == ~std::uint64_t{0}) return false;
    }
    std::uint64_t d = top >> shift;
    if (d >= ten17) {
      ++x;
      // One digit too many: round on d's last digit, which needs d exact;
      // with N's fraction bits all ones, the product again with the next
      // power. Proof: docs/numerics.md, The 17-digit reduction.
      if ((top & mask) == mask) continue;
      const std::uint64_t last = d % 10;
      d = d / 10 + (last >= 5 ? 1 : 0);
    } else if ((top & mask) >= half) {
      ++d;
    }
    if (d == ten17) {
      d = ten16;
      ++x;
    }
    digits = d;
    exp10 = x;
    return true;
  }
}

}  // namespace platform
