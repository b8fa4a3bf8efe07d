#include "platform/text/number_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/math/invalid_result.h"
#include "platform/scan/decimal_scan.h"
#include "platform/text/detail/leading_digits.h"
#include "platform/text/detail/quick_exp_text.h"
#include "platform/text/line_text.h"

namespace platform {

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t exponent_mask = 0x7FF0000000000000u;
constexpr std::uint64_t fraction_mask = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t quiet_bit = 0x0008000000000000u;

// Reads the exponent of a to_chars scientific text; p points at the 'e'.
int read_exponent(const char* p, const char* end) {
  ++p;
  bool minus = *p == '-';
  ++p;
  int e = 0;
  for (; p < end; ++p) e = e * 10 + (*p - '0');
  return minus ? -e : e;
}

// Rounds the n characters at s up by one unit in the last, as half up does
// when the dropped character after them is '5' or more. A '9' turns into '0'
// and carries; any other character becomes the next one (this is also how a
// marker rounds). When the carry runs out of the first character, s[0]
// becomes '1' (the rest are '0') and the result is true: the value went up to
// the next power of ten, so its exponent goes up one.
bool round_half_up(char* s, int n) {
  int i = n - 1;
  while (i >= 0 && s[i] == '9') s[i--] = '0';
  if (i >= 0) {
    ++s[i];
    return false;
  }
  s[0] = '1';
  return true;
}

void set_marker(digits17& d, const char* marker) {
  std::size_t n = std::strlen(marker);
  std::memcpy(d.digits, marker, n);
  std::memset(d.digits + n, '0', sizeof d.digits - n);
  d.exp10 = 0;
}

// The 17 leading digits of a to_chars scientific text with the given number
// of decimals (at least 17), rounded half up on the 18th, and its exponent.
void from_scientific(digits17& d, const char* text, int decimals, const char* end) {
  d.digits[0] = text[0];
  std::memcpy(d.digits + 1, text + 2, 16);
  d.exp10 = read_exponent(text + 2 + decimals, end);
  if (text[18] >= '5' && round_half_up(d.digits, 17)) ++d.exp10;
}

// The rare case where 25 digits cannot tell whether the value lies below the
// half-way point after the 17th digit: the whole exact expansion (at most 767
// significant digits for a double) decides.
void reduce_exact(digits17& d, double a) {
  constexpr int decimals = 780;
  char text[800];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, decimals);
  from_scientific(d, text, decimals, r.ptr);
}

// A value as one conversion keeps it: set characters in buf (those after are
// '0'), the first of them standing for 10^x, and the sign.
struct kept {
  char buf[17];
  int set;
  int x;
  bool negative;
};

// Keeps the first count characters of the reduced value, rounded half up on
// the character after them; characters past the 17th are '0', and a negative
// count keeps nothing and drops only leading zeros. A carry into a new
// leading digit leaves that '1' alone and raises x by one.
kept keep(const digits17& d, int count) {
  kept k;
  k.x = d.exp10;
  k.negative = d.negative;
  if (count < 0) {
    k.set = 0;
  } else if (count >= 17) {
    std::memcpy(k.buf, d.digits, 17);
    k.set = 17;
  } else {
    std::memcpy(k.buf, d.digits, static_cast<std::size_t>(count));
    k.set = count;
    if (d.digits[count] >= '5' && round_half_up(k.buf, count)) {
      k.set = 1;
      ++k.x;
    }
  }
  return k;
}

// Writes the n kept characters from index from on ('0' before index 0 and
// from index set on).
char* put_digits(char* p, const kept& k, int from, int n) {
  for (; n > 0 && from < 0; --n, ++from) *p++ = '0';
  int copied = k.set - from < n ? k.set - from : n;
  if (copied > 0) {
    std::memcpy(p, k.buf + from, static_cast<std::size_t>(copied));
    p += copied;
    n -= copied;
  }
  for (; n > 0; --n) *p++ = '0';
  return p;
}

// The exponent's sign and three digits.
inline char* put_exponent(char* p, int x) {
  *p++ = 'e';
  *p++ = x < 0 ? '-' : '+';
  unsigned u = static_cast<unsigned>(x < 0 ? -x : x);
  *p++ = static_cast<char>('0' + u / 100);
  *p++ = static_cast<char>('0' + u / 10 % 10);
  *p++ = static_cast<char>('0' + u % 10);
  return p;
}

// Blanks that right-align a text of len characters in width (at most
// max_width); a longer text is never cut.
char* pad(char* out, int width, int len) {
  if (width > max_width) width = max_width;
  if (width <= len) return out;
  std::memset(out, ' ', static_cast<std::size_t>(width - len));
  return out + (width - len);
}

// Exponent form: the sign, the first kept character, the point and the
// decimals when there are any, e, the exponent's sign, always, and three
// digits (a double's decimal exponent lies within -324..309).
inline char* lay_out_exp(char* out, int width, const kept& k, int decimals) {
  char* p = pad(out, width, (k.negative ? 1 : 0) + 1 + (decimals > 0 ? 1 + decimals : 0) + 5);
  if (k.negative) *p++ = '-';
  *p++ = k.buf[0];
  if (decimals > 0) {
    *p++ = '.';
    p = put_digits(p, k, 1, decimals);
  }
  return put_exponent(p, k.x);
}

// Plain decimal form: the sign, the integer digits (a single 0 below 1), the
// point and the decimals when there are any.
char* lay_out_fixed(char* out, int width, const kept& k, int decimals) {
  const int int_digits = k.x >= 0 ? k.x + 1 : 1;
  char* p = pad(out, width, (k.negative ? 1 : 0) + int_digits + (decimals > 0 ? 1 + decimals : 0));
  if (k.negative) *p++ = '-';
  if (k.x >= 0)
    p = put_digits(p, k, 0, int_digits);
  else
    *p++ = '0';
  if (decimals > 0) {
    *p++ = '.';
    p = put_digits(p, k, k.x + 1, decimals);
  }
  return p;
}

int nonnegative(int v) { return v < 0 ? 0 : v; }
int precision_within(int precision) { return precision > max_precision ? max_precision : nonnegative(precision); }

}  // namespace

digits17 reduce17(double v) {
  digits17 d{};
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bool sign = (bits & sign_bit) != 0;

  if ((bits & exponent_mask) == exponent_mask) {
    std::uint64_t fraction = bits & fraction_mask;
    d.negative = sign;
    if (fraction == 0)
      set_marker(d, "1#INF");
    else if (bits == indefinite_bits)
      set_marker(d, "1#IND");
    else if (fraction & quiet_bit)
      set_marker(d, "1#QNAN");
    else
      set_marker(d, "1#SNAN");
    return d;
  }
  if ((bits & ~sign_bit) == 0) {
    std::memset(d.digits, '0', sizeof d.digits);
    return d;
  }
  d.negative = sign;
  double a = sign ? -v : v;

  // Nearly always one exact product with a power of ten decides the digits.
  std::uint64_t digits = 0;
  if (leading17(a, digits, d.exp10)) {
    put17(d.digits, digits);
    return d;
  }

  // Otherwise (a subnormal, or a value within 2^-64 of a half-way point), 25
  // correctly rounded digits decide unless their 8 after the 17th are
  // 50000000; then only the exact expansion does.
  // Proof: docs/numerics.md, The 17-digit reduction.
  constexpr int decimals = 24;
  char text[40];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, decimals);
  if (std::memcmp(text + 18, "50000000", 8) == 0)
    reduce_exact(d, a);
  else
    from_scientific(d, text, decimals, r.ptr);
  return d;
}

char* put_exp(char* out, double v, int width, int precision) {
  precision = precision_within(precision);
  // The precisions files use; the rest, and what the quick path leaves, go
  // through the 17-character reduction.
  char* end = nullptr;
  switch (precision) {
    case 4: end = put_exp_quick<4>(out, v, width); break;
    case 5: end = put_exp_quick<5>(out, v, width); break;
    default: break;
  }
  if (end != nullptr) return end;
  return put_exp_exact(out, v, width, precision);
}

char* put_exp_exact(char* out, double v, int width, int precision) {
  precision = precision_within(precision);
  return lay_out_exp(out, width, keep(reduce17(v), precision + 1), precision);
}

char* put_fixed(char* out, double v, int width, int precision) {
  precision = precision_within(precision);
  const digits17 d = reduce17(v);
  // The characters from the leading digit down to 10^-precision.
  return lay_out_fixed(out, width, keep(d, d.exp10 + 1 + precision), precision);
}

char* put_general(char* out, double v, int width, int precision) {
  precision = precision_within(precision);
  if (precision == 0) precision = 1;
  const kept k = keep(reduce17(v), precision);
  // The form follows from the exponent x of the rounded value: exponent form
  // when x is below -4 or at least the precision, else plain form with
  // precision - 1 - x decimals. Either way the fraction's trailing zeros are
  // not written, nor a point with no digit after it.
  int last = k.set - 1;
  while (last >= 0 && k.buf[last] == '0') --last;
  if (k.x < -4 || k.x >= precision) return lay_out_exp(out, width, k, nonnegative(last));
  return lay_out_fixed(out, width, k, nonnegative(last - k.x));
}

char* put_int(char* out, long long v) {
  unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char tmp[24];
  char* t = tmp + sizeof tmp;
  do {
    *--t = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *out++ = '-';
  std::size_t n = static_cast<std::size_t>(tmp + sizeof tmp - t);
  std::memcpy(out, t, n);
  return out + n;
}

std::size_t marker_length(const char* p, const char* end) {
  const char* q = p;
  if (q < end && (*q == '+' || *q == '-')) ++q;
  if (end - q < 3 || !(q[0] >= '0' && q[0] <= '9') || q[1] != '.' || q[2] != '#') return 0;
  q += 3;
  while (q < end && !is_space(static_cast<unsigned char>(*q))) ++q;
  return static_cast<std::size_t>(q - p);
}

}  // namespace platform
