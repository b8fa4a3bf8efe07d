#include "platform/text/detail/quick_exp_text.h"

namespace platform {
namespace {

using namespace quick_exp;

// (hi 2^64 + lo) + (a.hi 2^64 + a.lo) + c, modulo 2^128.
u128 add_words(std::uint64_t hi, std::uint64_t lo, u128 a, std::uint64_t c) {
  std::uint64_t low = lo + c;
  hi += low < c ? 1 : 0;
  low += a.lo;
  hi += a.hi + (low < a.lo ? 1 : 0);
  return {hi, low};
}

// The scale G = 10^q 2^(b + 108), q = n - 1 - x, from the power of five's
// 128 bits; the product's upper 128 bits plus the addend give
// U = (T + 1/2 + h) 2^107 within a few units, so a fraction of U whose
// leading 64 bits are neither all zeros nor all ones gives the rounded
// digits. Proof: docs/numerics.md, The quick exponent printer.
template <int Precision>
char* put_exp_wide(char* out, double v, int width) {
  constexpr int n = Precision + 1;
  constexpr u128 up = rounding_addend_128(n);
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t biased = (bits >> 52) & 0x7FF;
  if (biased - 1 >= 0x7FEu) return nullptr;
  const auto b = static_cast<std::int64_t>(biased) - 1023;
  const std::int64_t x0 = (b * 78913) >> 18;  // floor(b log10 2): 78913 / 2^18 is log10 2 to within 2^-22
  std::int64_t x = x0 + ((bits << 1) >= decades.at[x0 + 1 - decade_min] ? 1 : 0);
  const std::uint64_t wn = (bits << 11) | (std::uint64_t{1} << 63);
  const std::int64_t q = n - 1 - x;
  const power_of_five& f = power_of_five_at(static_cast<int>(q));
  // G is (hi 2^64 + lo) >> r; r is 0..7, as G lies in [2^120, 2^128).
  const auto r = static_cast<int>(-(f.e2 + q + b + 108));
  const std::uint64_t g_hi = r == 0 ? f.hi : f.hi >> r;
  const std::uint64_t g_lo = r == 0 ? f.lo : (f.lo >> r) | (f.hi << (64 - r));
  const u128 upper = wide_product(wn, g_hi);
  const u128 lower = wide_product(wn, g_lo);
  const u128 u = add_words(upper.hi, upper.lo, up, lower.hi);
  const std::uint64_t fraction = (u.hi << 21) | (u.lo >> 43);
  if (fraction + 1 <= 1) return nullptr;
  const auto d = static_cast<std::uint32_t>(u.hi >> 43);
  x += d == power_of_ten(n) ? 1 : 0;
  const std::uint32_t lead = d / 1000;
  return put_field<Precision>(out, width, static_cast<std::int64_t>(bits >> 63),
                              digit_text<Precision>(lead, d - lead * 1000), x);
}

}  // namespace

char* put_exp_wide(char* out, double v, int width, int precision) {
  return precision == 4 ? put_exp_wide<4>(out, v, width) : put_exp_wide<5>(out, v, width);
}

}  // namespace platform
