#include "platform/number_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t exponent_mask = 0x7FF0000000000000u;
constexpr std::uint64_t fraction_mask = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t quiet_bit = 0x0008000000000000u;
constexpr std::uint64_t indefinite_bits = 0xFFF8000000000000u;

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

// Keeps the first count characters of the reduced value in buf (room for 17),
// rounded half up on the character after them; characters past the 17th are
// '0', and a negative count keeps nothing and drops only leading zeros.
// Returns how many characters of buf are set; the ones after are '0'. On a
// carry into a new leading digit, buf holds that '1' and x goes up one.
int take(const digits17& d, int count, char* buf, int& x) {
  if (count < 0) return 0;
  if (count >= 17) {
    std::memcpy(buf, d.digits, 17);
    return 17;
  }
  std::memcpy(buf, d.digits, static_cast<std::size_t>(count));
  if (d.digits[count] >= '5' && round_half_up(buf, count)) {
    ++x;
    return 1;
  }
  return count;
}

// Writes the n characters from index from of the kept characters (set
// characters of buf, '0' before index 0 and from index set on).
char* put_digits(char* p, const char* buf, int set, int from, int n) {
  for (; n > 0 && from < 0; --n, ++from) *p++ = '0';
  int copied = set - from < n ? set - from : n;
  if (copied > 0) {
    std::memcpy(p, buf + from, static_cast<std::size_t>(copied));
    p += copied;
    n -= copied;
  }
  for (; n > 0; --n) *p++ = '0';
  return p;
}

// Exponent form without the exponent: the first kept character, then the
// point and the given number of decimals when there are any.
char* put_mantissa(char* p, const char* buf, int set, int decimals) {
  *p++ = buf[0];
  if (decimals == 0) return p;
  *p++ = '.';
  return put_digits(p, buf, set, 1, decimals);
}

// The exponent: e, its sign, always, and three digits (a double's decimal
// exponent lies within -324..309).
char* put_exponent(char* p, int e) {
  *p++ = 'e';
  *p++ = e < 0 ? '-' : '+';
  unsigned u = static_cast<unsigned>(e < 0 ? -e : e);
  *p++ = static_cast<char>('0' + u / 100);
  *p++ = static_cast<char>('0' + u / 10 % 10);
  *p++ = static_cast<char>('0' + u % 10);
  return p;
}

// Plain decimal form: the kept characters stand for 10^x, 10^(x-1), ...; the
// integer digits (a single 0 below 1), then the point and the decimals.
char* put_positional(char* p, const char* buf, int set, int x, int decimals) {
  if (x >= 0)
    p = put_digits(p, buf, set, 0, x + 1);
  else
    *p++ = '0';
  if (decimals == 0) return p;
  *p++ = '.';
  return put_digits(p, buf, set, x + 1, decimals);
}

// Removes the trailing zeros of a fraction that ends at end, and the point
// when no digit follows it.
char* strip_fraction_zeros(char* end) {
  while (end[-1] == '0') --end;
  return end[-1] == '.' ? end - 1 : end;
}

// Right-aligns the text [out, end) in width characters, blanks on the left;
// a longer text is never cut.
char* right_align(char* out, char* end, int width) {
  std::size_t len = static_cast<std::size_t>(end - out);
  if (width <= 0 || static_cast<std::size_t>(width) <= len) return end;
  std::size_t blanks = static_cast<std::size_t>(width) - len;
  std::memmove(out + blanks, out, len);
  std::memset(out, ' ', blanks);
  return out + width;
}

int within(int v, int limit) { return v < 0 ? 0 : v > limit ? limit : v; }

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

  // Let x be the exact value, p its 25-digit rounding as to_chars gives it,
  // u one unit in p's 25th digit, so |x - p| <= u/2, and t the 8 digits of p
  // after the 17th (t = 0..99999999, in units u).
  //  - t = 0: x >= p - u/2 lies above the half-way point below p's 17 digits
  //    (its 18th digit is 9 when x < p), so half up gives p's 17 digits. This
  //    also covers a carry to_chars made into a new leading digit.
  //  - 0 < t < 50000000: x lies strictly between p's 17 digits and the
  //    half-way point above them: keep them.
  //  - t > 50000000: x lies strictly between the half-way point and the next
  //    17-digit value: round up.
  //  - t = 50000000: x is within u/2 of the half-way point, on either side:
  //    only the exact expansion decides.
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
  precision = within(precision, max_precision);
  digits17 d = reduce17(v);
  char buf[17];
  int e = d.exp10;
  int set = take(d, precision + 1, buf, e);
  char* p = out;
  if (d.negative) *p++ = '-';
  p = put_mantissa(p, buf, set, precision);
  p = put_exponent(p, e);
  return right_align(out, p, within(width, max_width));
}

char* put_fixed(char* out, double v, int width, int precision) {
  precision = within(precision, max_precision);
  digits17 d = reduce17(v);
  char buf[17];
  int x = d.exp10;
  // The characters from the leading digit down to 10^-precision.
  int set = take(d, x + 1 + precision, buf, x);
  char* p = out;
  if (d.negative) *p++ = '-';
  p = put_positional(p, buf, set, x, precision);
  return right_align(out, p, within(width, max_width));
}

char* put_general(char* out, double v, int width, int precision) {
  precision = within(precision, max_precision);
  if (precision == 0) precision = 1;
  digits17 d = reduce17(v);
  char buf[17];
  int x = d.exp10;
  int set = take(d, precision, buf, x);
  // The form follows from the exponent of the rounded value.
  bool exponent_form = x < -4 || x >= precision;
  int decimals = exponent_form ? precision - 1 : precision - 1 - x;
  char* p = out;
  if (d.negative) *p++ = '-';
  p = exponent_form ? put_mantissa(p, buf, set, decimals) : put_positional(p, buf, set, x, decimals);
  if (decimals > 0) p = strip_fraction_zeros(p);
  if (exponent_form) p = put_exponent(p, x);
  return right_align(out, p, within(width, max_width));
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

}  // namespace platform
