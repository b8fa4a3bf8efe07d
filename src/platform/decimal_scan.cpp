#include "decimal_scan.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "decimal_scale.h"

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
    if (scale_decimal(m, e - static_cast<long long>(kept_ - 1), v)) return negative_ ? -v : v;
  }

  // "D1.D2...Dk[1]e<e>"
  char text[kept_max + 32];
  std::size_t n = 0;
  text[n++] = digits_[0];
  text[n++] = '.';
  for (std::size_t i = 1; i < kept_; ++i) text[n++] = digits_[i];
  if (dropped_nonzero_) text[n++] = '1';
  text[n++] = 'e';
  auto r = std::to_chars(text + n, text + sizeof text, e);
  double v = 0;
  auto [ptr, ec] = std::from_chars(text, r.ptr, v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    v = e > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative_ ? -v : v;
}

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Eight digits at a time where the bytes are in little-endian order (the
// first character in the lowest byte); elsewhere one at a time.
constexpr bool swar_digits = std::endian::native == std::endian::little;

inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A high bit in every byte that is no digit: a byte x ^ 0x30 below 10 is a
// digit, and (x & 0x7F) + 0x76 reaches 0x80 from 10 on, without a carry out.
inline std::uint64_t non_digit_bytes(std::uint64_t v) {
  const std::uint64_t x = v ^ 0x3030303030303030u;
  return (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

// The value of eight digits: pairs, then fours, then the eight.
inline std::uint64_t eight_digit_value(std::uint64_t v) {
  v -= 0x3030303030303030u;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
}

// Appends the digits at s to m (modulo 2^64; the caller counts them) and
// returns the first byte that is no digit, or end. Whole runs of eight go at
// once; the last few one by one, where the branch predictor learns the
// lengths a file repeats.
inline const char* take_digits(const char* s, const char* end, std::uint64_t& m) {
  if constexpr (swar_digits) {
    while (end - s >= 8) {
      const std::uint64_t v = load8(s);
      if (non_digit_bytes(v) != 0) break;
      m = m * 100000000 + eight_digit_value(v);
      s += 8;
    }
  }
  while (s < end && is_digit(*s)) {
    m = m * 10 + static_cast<std::uint64_t>(*s - '0');
    ++s;
  }
  return s;
}

// The digits of [first, point) less its leading zeros, then fraction more.
std::ptrdiff_t significant_digits(const char* first, const char* point, std::ptrdiff_t fraction) {
  while (first < point && *first == '0') ++first;
  return (point - first) + fraction;
}

}  // namespace

std::ptrdiff_t scan_decimal_text(const char* p, const char* end, double& out) {
  const char* s = p;
  if (s == end) return scan_undecided;
  const bool negative = *s == '-';
  if (negative || *s == '+') ++s;

  std::uint64_t m = 0;
  const char* const first = s;
  s = take_digits(s, end, m);
  const char* const point = s;
  if (s == end) return scan_undecided;
  // Significant digits: those after the point when the integer part is
  // zero (their leading zeros skipped first, so that they are not counted).
  // m is exact for up to 19 integer digits, so m == 0 then means zeros.
  const char* significant_from = first;
  if (*s == '.') {
    const char* f = s + 1;
    if (m == 0 && point - first <= 19) {
      while (f < end && *f == '0') ++f;
      significant_from = f;
    }
    s = take_digits(f, end, m);
  }
  if (s == end) return scan_undecided;
  const std::ptrdiff_t fraction = s > point ? s - point - 1 : 0;
  if ((point - first) + fraction == 0) return 0;
  std::ptrdiff_t significant = significant_from == first ? (point - first) + fraction : s - significant_from;
  if (significant > 19 && significant_from == first) significant = significant_digits(first, point, fraction);

  long long exponent = 0;
  if (*s == 'e' || *s == 'E') {
    const char* x = s + 1;
    if (x == end) return scan_undecided;
    const bool exponent_negative = *x == '-';
    if (exponent_negative || *x == '+') {
      if (++x == end) return scan_undecided;
    }
    if (is_digit(*x)) {
      constexpr long long cap = 1'000'000'000'000LL;  // far past any double
      for (; x < end && is_digit(*x); ++x) {
        if (exponent < cap) exponent = exponent * 10 + (*x - '0');
      }
      if (x == end) return scan_undecided;
      if (exponent_negative) exponent = -exponent;
      s = x;
    }
  }

  if (significant > 19) return scan_undecided;
  double v = 0;
  if (m != 0 && !scale_decimal(m, exponent - fraction, v)) return scan_undecided;
  out = negative ? -v : v;
  return s - p;
}

}  // namespace platform
