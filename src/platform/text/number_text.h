// Number text: the printf-style conversions the program writes, with the
// legacy rules its files have always had.
//
// A double is first reduced to its 17 leading significant decimal digits,
// rounded half up on the exact 18th; a conversion then keeps the digits it
// needs from those and rounds half up on the first dropped one. Exponents are
// written with three digits ("e+000"), zero (also negative zero) has no sign,
// and infinities and NaNs are written as the markers "1#INF", "1#IND",
// "1#QNAN" and "1#SNAN", cut, padded and rounded like digits.
//
// Every put_* function writes its text at out, with no terminating zero, and
// returns the end of what it wrote. Nothing is allocated.
#pragma once

#include <cstddef>

namespace platform {

// The limits of the conversions' arguments: a larger width or precision is
// taken as the limit, a negative one as 0. number_text_max is room enough for
// any conversion within them ("%.20f" of the largest double is 1 + 309 + 1 +
// 20 characters), so no call can write past it.
inline constexpr int max_width = 40;
inline constexpr int max_precision = 20;
inline constexpr std::size_t number_text_max = 400;
static_assert(number_text_max >= 1 + 309 + 1 + max_precision && number_text_max >= max_width);

// The 17-digit reduction. For a finite nonzero value, digits holds 17 ASCII
// digits d1..d17 (d1 nonzero) and the value is 0.d1d2...d17 x 10^(exp10 + 1),
// that is d1.d2...d17 x 10^exp10. Zero gives "00000000000000000", exp10 0.
// An infinity or NaN gives its marker, padded with '0' to 17 characters, exp10 0.
struct digits17 {
  char digits[17];
  int exp10;
  bool negative;  // sign written: false for +0 and -0, true for -1#IND
};
digits17 reduce17(double v);

// "%W.Pe"
char* put_exp(char* out, double v, int width, int precision);
// "%W.Pf"; "%lf" is put_fixed(out, v, 0, 6)
char* put_fixed(char* out, double v, int width, int precision);
// "%W.Pg"
char* put_general(char* out, double v, int width, int precision);
// "%ld"
char* put_int(char* out, long long v);

// The length of the marker that starts at p, as the conversions write an
// infinity or NaN with two decimals or more ("1.#INFe+000", "-1.#IND00"): a sign
// or none, a digit, the point and '#', then the rest of the word up to the
// next white space or end. 0 when no marker starts at p. For readers of the
// program's own files; the decimal scanner knows no markers.
std::size_t marker_length(const char* p, const char* end);

}  // namespace platform
