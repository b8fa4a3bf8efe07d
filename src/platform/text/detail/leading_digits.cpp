#include "platform/text/detail/leading_digits.h"

#include <bit>
#include <cstring>

#include "platform/decimal/exponent_form_tables.h"
#include "platform/decimal/powers_of_five.h"
#include "platform/decimal/scaled_product.h"

namespace platform {
namespace {

constexpr std::uint64_t ten16 = 10000000000000000u;
constexpr std::uint64_t ten17 = 100000000000000000u;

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
  // a = m 2^(b - 52) with m in [2^52, 2^53) lies in [2^b, 2^(b+1)), so its
  // decimal exponent x is floor(b log10 2) or one more, as a reaches the next
  // power of ten or not.
  const std::uint64_t wn = (bits << 11) | (std::uint64_t{1} << 63);
  const int b = biased - 1023;
  int x = decimal_exponent_of_binary(b);
  x += (bits << 1) >= decades.at[x + 1 - decade_min] ? 1 : 0;
  // N = a 10^k, k = 16 - x, in [10^16, 10^17): its integer part is the whole
  // part of the scaled product cut shift bits under its top word.
  // Proof: docs/numerics.md, The 17-digit reduction.
  const int k = 16 - x;
  const power_of_five& t = power_of_five_at(k);
  const int shift = 63 - b - k - t.e2 - 128;
  const scaled_product p = scale_by_power_of_five(wn, t, power_of_five_exact(k), [shift](std::uint64_t) { return shift; });
  if (p.in_doubt) return false;
  // Half up on N's binary fraction: the integer form of the rounding that
  // number_text applies to digits as text.
  std::uint64_t d = p.whole + (p.fraction >= p.half ? 1 : 0);
  if (d == ten17) {
    d = ten16;
    ++x;
  }
  digits = d;
  exp10 = x;
  return true;
}

}  // namespace platform
