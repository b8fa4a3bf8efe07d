// The argument reduction of the double-double phase of the logarithms.
#pragma once

#include <bit>
#include <cstdint>

namespace platform::reduction {

// x = 2^e m, where j is m's first 8 fraction bits rounded: each table
// interval is centred on 1 + j/256, and 1 is a centre. From j = 128 on, m is
// halved: m lies in [0.748, 1.5) and e ln 2 never cancels against ln m.
struct reduced {
  double m;
  int e;
  unsigned j;
};

// x positive, normal and finite.
inline reduced reduce_normal(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int e = static_cast<int>(bits >> 52) - 1023;
  const std::uint64_t frac = bits & 0x000FFFFFFFFFFFFFu;
  const unsigned j = static_cast<unsigned>((frac + (std::uint64_t{1} << 43)) >> 44);
  const unsigned half = (j + 128) >> 8;  // j >= 128, without a branch: j is as good as random
  return {std::bit_cast<double>(frac | (std::uint64_t{1023 - half} << 52)), e + static_cast<int>(half), j};
}

// Any positive finite x: a subnormal is scaled into the normal range first.
inline reduced reduce(double x) {
  if ((std::bit_cast<std::uint64_t>(x) >> 52) != 0) return reduce_normal(x);
  reduced a = reduce_normal(x * 0x1p54);
  a.e -= 54;
  return a;
}

}  // namespace platform::reduction
