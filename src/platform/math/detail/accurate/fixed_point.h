// Signed fixed-point numbers of a few hundred bits for the exact path of the
// logarithms and the power: one 32-bit limb of integer part, then `frac`
// limbs of fraction, most significant first. Plain integer arithmetic only,
// so the results are the same on every compiler and processor. Products and
// quotients are truncated: each costs at most one unit of the last limb.
#pragma once

#include <cstdint>

namespace platform::fixed {

constexpr int max_frac = 32;

struct number {
  std::uint32_t limb[max_frac + 1];
  int frac;   // fraction limbs in use
  bool neg;
};

number zero(int frac);
number from_int(std::uint32_t v, int frac);
number from_double(double x, int frac);  // exact: |x| < 2^32, no bit below 2^(-32 frac)
number ulps(std::uint32_t n, int frac);  // n units of the last limb

bool is_zero(const number& a);
number neg(number a);
number add(const number& a, const number& b);
number sub(const number& a, const number& b);
number mul(const number& a, const number& b);
number mul_small(const number& a, std::uint32_t m);
number div_small(const number& a, std::uint32_t d);
number div(const number& a, const number& b);  // |a / b| < 2^32, b != 0
number ratio(std::uint64_t num, std::uint64_t den, int frac);  // num < den < 2^62

// The double nearest to a * 2^k (ties to even), with overflow to infinity and
// gradual underflow.
double round_scaled(const number& a, int k);

}  // namespace platform::fixed
