#include "platform/decimal/decimal_scale.h"

#include <bit>

#include "platform/decimal/scaled_product.h"

namespace platform {

bool scale_decimal_wide(std::uint64_t w, long long q, double& out) {
  if (w == 0) {
    out = 0.0;
    return true;
  }
  if (q < scale_q_min || q > scale_q_max) return false;
  // w moved up to bit 63 times the power of five: the 53 bits of the
  // mantissa are the whole part, with the 10 or 11 bits under them in the
  // top word (at least 2^62) as the fraction.
  const int s = std::countl_zero(w);
  const power_of_five& t = power_of_five_at(static_cast<int>(q));
  int top_bit = 62;
  const scaled_product p = scale_by_power_of_five(w << s, t, power_of_five_exact(q), [&top_bit](std::uint64_t top) {
    top_bit = 62 + static_cast<int>(top >> 63);
    return top_bit - 52;
  });
  if (p.in_doubt) return false;
  // To nearest: above the half up, at it to even when it is a true tie and
  // up when the true product lies above it.
  const bool up = p.fraction > p.half || (p.fraction == p.half && (!p.tie || (p.whole & 1) != 0));
  std::uint64_t mantissa = p.whole + (up ? 1 : 0);
  long long e = top_bit + 128 + t.e2 + q - s;  // the value is in [2^e, 2^(e+1))
  if (mantissa == std::uint64_t{1} << 53) {
    mantissa >>= 1;
    ++e;
  }
  if (e < -1022 || e > 1023) return false;
  const std::uint64_t bits = (static_cast<std::uint64_t>(e + 1023) << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1));
  out = std::bit_cast<double>(bits);
  return true;
}

}  // namespace platform
