// The 17 leading significant decimal digits of a double, the 17th rounded
// half up on the exact value, by one exact product with a power of ten.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

// For a positive normal double a: digits in [10^16, 10^17) and exp10 with
// digits x 10^(exp10 - 16) the rounded value (a carry into a new leading
// digit already gives 10^16 and exp10 + 1). False, nothing written, for a
// subnormal, zero, infinite or NaN a, and when a lies too close below a
// halfway point for the product to tell; the exact expansion decides those.
bool leading17(double a, std::uint64_t& digits, int& exp10);

// Eight digits of v < 10^8 as ASCII in one little-endian word (the first
// digit in the lowest byte), formed at once in lanes: 4 + 4 digits, then
// pairs, then single digits (each quotient by a multiplication that is exact
// in the lane's range: n / 100 = n 5243 >> 19 for n < 10^4, n / 10 =
// n 103 >> 10 for n < 100).
inline std::uint64_t eight_digits_word(std::uint32_t v) {
  const std::uint64_t fours = (v / 10000) | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 5243) >> 19) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  return digits + 0x3030303030303030u;
}

// Eight digits of v < 10^8 as ASCII, in text order: the word above in one
// store where bytes are in little-endian order, else one at a time.
inline void put8(char* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t text = eight_digits_word(v);
    std::memcpy(p, &text, 8);
  } else {
    for (int i = 7; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
  }
}

// The 17 digits of d < 10^17 as ASCII, leading zeros included.
void put17(char* out, std::uint64_t d);

}  // namespace platform
