// The 17 leading significant decimal digits of a double, the 17th rounded
// half up on the exact value, by one exact product with a power of ten.
#pragma once

#include <cstdint>

namespace platform {

// For a positive normal double a: digits in [10^16, 10^17) and exp10 with
// digits x 10^(exp10 - 16) the rounded value (a carry into a new leading
// digit already gives 10^16 and exp10 + 1). False, nothing written, for a
// subnormal, zero, infinite or NaN a, and when a lies too close below a
// halfway point for the product to tell; the exact expansion decides those.
bool leading17(double a, std::uint64_t& digits, int& exp10);

// The 17 digits of d < 10^17 as ASCII, leading zeros included.
void put17(char* out, std::uint64_t d);

}  // namespace platform
