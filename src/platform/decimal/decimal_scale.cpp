#include "platform/decimal/decimal_scale.h"

#include <bit>

namespace platform {
namespace {

// 5^q is an exact 128-bit number for these q (5^55 < 2^128 < 5^56).
constexpr bool exact_power(long long q) { return q >= 0 && q <= 55; }

}  // namespace

bool scale_decimal_wide(std::uint64_t w, long long q, double& out) {
  if (w == 0) {
    out = 0.0;
    return true;
  }
  if (q < scale_q_min || q > scale_q_max) return false;

  // w moved up to bit 63 times the power of five's 128 bits T: the 192-bit
  // product P is exact, and the true one lies in [P, P + 2^64).
  // Proof: docs/numerics.md, Scaling a decimal significand.
  const power_of_five& t = power_of_five_at(static_cast<int>(q));
  const int s = std::countl_zero(w);
  const std::uint64_t wn = w << s;
  const u128 upper = wide_product(wn, t.hi);
  // P >> 128 is upper.hi plus a carry of at most one from the low product.
  // The 53 leading bits are in top; below them come `low` (the rest of top),
  // then middle and lower.lo. (scale_decimal_upper has decided every case
  // where neither that carry nor anything below top can change the rounding.)
  const u128 lower = wide_product(wn, t.lo);
  const std::uint64_t middle = upper.lo + lower.hi;
  const std::uint64_t top = upper.hi + static_cast<std::uint64_t>(middle < upper.lo);  // at least 2^62
  const int top_bit = 63 - std::countl_zero(top);  // 62 or 63
  const int drop = top_bit - 52;
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t low = top & ((std::uint64_t{1} << drop) - 1);
  const bool exact = exact_power(q);
  // A halfway point can lie less than 2^64 above P only when P's bits below
  // the mantissa are just under the half: the true product may reach it.
  if (!exact && low == half - 1 && middle == ~std::uint64_t{0}) return false;
  bool up;
  if (low != half) {
    up = low > half;
  } else if (exact && middle == 0 && lower.lo == 0) {
    up = ((top >> drop) & 1) != 0;  // an exact tie: to even
  } else {
    up = true;  // P at or above the halfway point, the true product above it
  }
  std::uint64_t mantissa = (top >> drop) + (up ? 1 : 0);
  long long e = static_cast<long long>(top_bit) + 128 + t.e2 + q - s;  // the value is in [2^e, 2^(e+1))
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
