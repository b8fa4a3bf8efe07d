// The argument reduction shared by the quick and double-double phases of 10^y:
// 10^y = 2^k 2^(j/256) exp(r), where n = 256 k + j is the integer nearest
// 256 y log2(10) and r = y ln 10 - n ln2/256.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/math/detail/double_double.h"
#include "platform/math/detail/ieee_tables.h"

namespace platform::reduction {

struct pow10_reduced {
  double nd;              // n
  std::int64_t k;         // floor(n / 256)
  const dd::pair* two_j;  // 2^(j/256)
};

inline pow10_reduced pow10(double y) {
  const double t = y * 0x1.a934f0979a371p+9;  // 256 log2(10)
  const double shifter = 0x1.8p52;             // rounds t to an integer
  const double shifted = t + shifter;
  // 1.5 2^52 + n, |n| < 2^31 here: its low 32 bits are n in two's complement
  // (no conversion from double).
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(shifted)));
  return {shifted - shifter, n >> 8, &tables::exp2_table[n & 255]};
}

// Only results in the normal range, with room for the rounding: 2^k from
// 2^-1020 to 2^1023.
inline bool normal_scale(std::int64_t k) { return k >= -1020 && k <= 1023; }

inline double scale_of(std::int64_t k) { return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52); }

}  // namespace platform::reduction
