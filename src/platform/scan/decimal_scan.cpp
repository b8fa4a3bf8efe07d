#include "platform/scan/decimal_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/scan/decimal_to_double.h"
#include "platform/scan/detail/scan_text_steps.h"

namespace platform {

// value = D1.D2...Dk x 10^point_shift_ x 10^(+-exponent_); leading zeros are
// never kept, and digits past kept_max only matter as "something nonzero
// follows", which one sticky digit records exactly for the rounding.
void decimal_builder::digit(int d, bool after_point) {
  if (kept_ == 0) {
    if (d == 0) {
      if (after_point) --point_shift_;
      return;
    }
    if (after_point) --point_shift_;
    digits_[kept_++] = static_cast<char>('0' + d);
    return;
  }
  if (!after_point) ++point_shift_;
  if (kept_ < kept_max) {
    digits_[kept_++] = static_cast<char>('0' + d);
  } else if (d != 0) {
    dropped_nonzero_ = true;
  }
}

void decimal_builder::exponent_digit(int d) {
  constexpr long long cap = 1'000'000'000'000LL;  // far past any double
  if (exponent_ < cap) exponent_ = exponent_ * 10 + d;
}

double decimal_builder::value() const {
  const double sign = negative_ ? -1.0 : 1.0;
  if (kept_ == 0) return sign * 0.0;

  long long e = point_shift_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (e > 100000) e = 100000;
  if (e < -100000) e = -100000;

  // Up to 19 digits make an exact 64-bit significand, which is scaled with
  // one rounding unless the case is a hard one.
  if (kept_ <= 19) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < kept_; ++i) m = m * 10 + static_cast<std::uint64_t>(digits_[i] - '0');
    double v = 0;
    if (scan_text_detail::scale_significand(m, e - static_cast<long long>(kept_ - 1), negative_, v)) return v;
  }

  // "D1.D2...Dk[1]e<e>"
  char text[kept_max + 32];
  static_assert(sizeof text < decimal_to_double_unallocated);  // no allocation per number
  std::size_t n = 0;
  text[n++] = digits_[0];
  text[n++] = '.';
  for (std::size_t i = 1; i < kept_; ++i) text[n++] = digits_[i];
  if (dropped_nonzero_) text[n++] = '1';
  text[n++] = 'e';
  auto r = std::to_chars(text + n, text + sizeof text, e);
  double v = 0;
  auto [ptr, ec] = decimal_to_double(text, r.ptr, v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    v = e > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative_ ? -v : v;
}

}  // namespace platform
