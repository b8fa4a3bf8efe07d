// Two doubles worked side by side, one IEEE operation per lane: with GCC and
// Clang one SSE2 or NEON instruction for both lanes, elsewhere two plain
// ones. Each lane's result has the bits that the same operation on plain
// doubles gives (products and sums are never fused: -ffp-contract=off).
#pragma once

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::lanes {

// Two doubles as they stand in memory, 16-byte aligned so that load takes
// them whole: in the tables, one quantity in base e and in base 10, the two
// lanes of ln and lg of one argument at once.
struct alignas(16) pair {
  double ln;
  double lg;
};

#if defined(__GNUC__)
using two = double __attribute__((vector_size(16)));

inline bool both_equal(two a, two b) {
#if defined(__SSE2__)
  return _mm_movemask_pd(_mm_cmpeq_pd(a, b)) == 3;  // one bit per lane
#else
  const auto same = a == b;  // all bits set in a lane where they compare equal
  return (same[0] & same[1]) != 0;
#endif
}
#else
struct two {
  double v[2];
  double operator[](int i) const { return v[i]; }
};

inline two operator+(two a, two b) { return {a.v[0] + b.v[0], a.v[1] + b.v[1]}; }
inline two operator-(two a, two b) { return {a.v[0] - b.v[0], a.v[1] - b.v[1]}; }
inline two operator*(two a, two b) { return {a.v[0] * b.v[0], a.v[1] * b.v[1]}; }
inline bool both_equal(two a, two b) { return a.v[0] == b.v[0] && a.v[1] == b.v[1]; }
#endif

inline two both(double v) { return two{v, v}; }
inline two load(const pair& p) { return std::bit_cast<two>(p); }

}  // namespace platform::lanes
