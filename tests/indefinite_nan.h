// The bits of the indefinite NaN (sign and quiet bit set, no payload), the
// NaN that every invalid operation gives and that is written as -1.#IND:
// stated once for the tests, apart from the program's own constant, so that
// a wrong constant in the program shows.
#pragma once

#include <cstdint>

inline constexpr std::uint64_t indefinite_nan_bits = 0xFFF8000000000000u;
