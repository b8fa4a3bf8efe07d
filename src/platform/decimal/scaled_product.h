// The one exact product behind the conversions between binary and decimal:
// a significand times the 128 leading bits of a power of five, cut into a
// whole part and the fraction under it, with the one case that the table's
// truncated tail leaves in doubt. The decimal scaling (scale_decimal_wide)
// and the printer's 17 digits (leading17) round from it.
// Proof: docs/numerics.md, Scaling a decimal significand.
#pragma once

#include <cstdint>

#include "platform/decimal/powers_of_five.h"
#include "platform/decimal/wide_product.h"

namespace platform {

// With 5^q = (T + f) 2^e2 from the table, P = wn T (192 bits) is exact and
// the true product wn (T + f) lies in [P, P + 2^64), at P when 5^q is exact.
// whole is P >> (128 + shift) and fraction the shift bits under it, half the
// fraction's half. whole + (fraction >= half) is P rounded half up at the
// cut (a fraction of all ones may still miss a carry from the lower product,
// which would give the same rounded value).
struct scaled_product {
  std::uint64_t whole;
  std::uint64_t fraction;
  std::uint64_t half;
  // The true product may reach the half from below although P lies under it:
  // the fraction one below the half, the 64 bits under it all ones, and 5^q
  // inexact. The rounding is then left to an exact method.
  bool in_doubt;
  // P is exactly at the half, nothing under it, and 5^q exact: a true tie.
  bool tie;
};

// wn in [2^63, 2^64), t = power_of_five_at(q), exact =
// power_of_five_exact(q), and shift_of(upper word) the cut in 1..63 bits
// under the top word of P (at least 2^62), for a caller that keeps a fixed
// number of bits and so needs to see the top word first.
template <class ShiftOf>
inline scaled_product scale_by_power_of_five(std::uint64_t wn, const power_of_five& t, bool exact, ShiftOf shift_of) {
  const u128 upper = wide_product(wn, t.hi);
  const int shift = shift_of(upper.hi);
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  scaled_product r{upper.hi >> shift, upper.hi & mask, half, false, false};
  // The lower product adds at most one to the top word (upper.hi is below
  // 2^64 - 1, so it never wraps); that changes the rounding only from one
  // below the half, and only at the half can there be a tie.
  if (r.fraction == half - 1 || r.fraction == half) {
    const u128 lower = wide_product(wn, t.lo);
    const std::uint64_t middle = upper.lo + lower.hi;
    const std::uint64_t top = upper.hi + static_cast<std::uint64_t>(middle < upper.lo);
    r.whole = top >> shift;
    r.fraction = top & mask;
    r.in_doubt = !exact && r.fraction == half - 1 && middle == ~std::uint64_t{0};
    r.tie = exact && r.fraction == half && middle == 0 && lower.lo == 0;
  }
  return r;
}

}  // namespace platform
