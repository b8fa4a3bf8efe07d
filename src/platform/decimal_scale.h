// A decimal significand times a power of ten, rounded once to the nearest
// double (ties to even), without going through text.
#pragma once

#include <cstdint>

namespace platform {

// w x 10^q for w < 2^64. True with the value in out when the rounding is
// certain; false, out untouched, for what is left to the exact long path: a
// result below the normal range or beyond the largest double, a power of ten
// outside the table, and a product too close to a halfway point to decide.
bool scale_decimal(std::uint64_t w, long long q, double& out);

}  // namespace platform
