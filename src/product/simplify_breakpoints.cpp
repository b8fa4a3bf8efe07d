// The simplified breakpoints: the first product point, every interior point
// where the log-log slope changes by more than 0.1, and the closing point.
#include <cmath>
#include <cstddef>
#include <string_view>

#include "platform/console/console.h"
#include "platform/math/ieee_math.h"
#include "platform/math/invalid_result.h"
#include "platform/text/line_text.h"
#include "platform/text/number_text.h"
#include "product/product.h"

namespace {

constexpr std::string_view amplitude_error = "\n Amplitude error. \n";

// Two numbers and five separators; room for markers and any exponent.
constexpr std::size_t line_room = 2 * platform::number_text_max + 8;
static_assert(line_room <= platform::text_writer::max_reserve);

// One " %8.4e  %8.4e \n" line, formatted straight into the file's buffer,
// then the same bytes to the console.
void put_point(platform::text_writer& out, double f, double a) {
  char* const start = out.reserve(line_room);
  char* p = start;
  *p++ = ' ';
  p = platform::put_exp_inline<4>(p, f, 8);
  *p++ = ' ';
  *p++ = ' ';
  p = platform::put_exp_inline<4>(p, a, 8);
  *p++ = ' ';
  *p++ = '\n';
  const auto n = static_cast<std::size_t>(p - start);
  out.commit(n);
  platform::say(std::string_view(start, n));
}

// Not greater than 0: zero, negative or NaN.
bool bad_amplitude(double a) { return !(a > 0.0); }

// ln(ratio of amplitudes) / ln(ratio of frequencies), each ratio first.
double slope(double a_from, double a_to, double f_from, double f_to) {
  const double num = platform::ln(platform::div(a_to, a_from));
  const double den = platform::ln(platform::div(f_to, f_from));
  return platform::div(num, den);
}

// The slope as the test first takes it, within 2^-16 of its magnitude, or
// infinite or NaN. Where both ratios lie next to 1 (1 - 2^-10 <= r < 1 +
// 2^-9), as neighbouring points of a smooth function mostly give, the
// logarithms are taken as z (1 - z / 2), z = r - 1 (exact there): ln(1 + z)
// = z (1 - z / 2) (1 + e), |e| < z^2 / 3 (1 + |z|) < 2^-19.5, so the
// quotient lies within 2^-18.4 of the slope (the roundings add some 2^-50).
// A ratio of exactly 1 gives 0 either way, exactly, and in the frequencies an
// infinite or NaN quotient. Elsewhere it is the slope itself.
double estimate_slope(double a_from, double a_to, double f_from, double f_to) {
  const double ra = platform::div(a_to, a_from);
  const double rf = platform::div(f_to, f_from);
  if (platform::next_to_one(ra) && platform::next_to_one(rf)) {
    const double za = ra - 1.0;
    const double zf = rf - 1.0;
    // z (1 - z / 2) is half of z (2 - z): the halves cancel.
    return (za * (2.0 - za)) / (zf * (2.0 - zf));
  }
  return platform::div(platform::ln(ra), platform::ln(rf));
}

// The test |s1 - s2| > 0.1 (a NaN difference fails, and so does a difference
// of exactly 0.1) on two estimates: 1 or 0 when they decide it, -1 when only
// the exact slopes can. The computed difference d lies within 2^-16 (|s1| +
// |s2|), and its own rounding, of the exact slopes' difference; with twice
// that and a little more on either side of 0.1, the exact difference lies
// more than 2^-51 above 0.1 (or below), so it also rounds above 0.1 (or
// below). An infinite or NaN estimate is never decided here.
int slopes_differ(double s1, double s2) {
  const double d = std::fabs(s1 - s2);
  const double margin = (std::fabs(s1) + std::fabs(s2) + d) * 0x1p-15 + 0x1p-50;
  if (d < 0.1 - margin) return 0;
  if (d > 0.1 + margin) return 1;
  return -1;
}

}  // namespace

void simplify_breakpoints(const product_table& prod, const double* exc_freq, std::int32_t lastb,
                          platform::text_writer& out) {
  const double* pf = prod.freq;
  const double* pa = prod.amp;

  put_point(out, pf[0], pa[0]);
  if (bad_amplitude(pa[0])) platform::say(amplitude_error);

  // The right-hand slope of point i is the left-hand slope of point i + 1,
  // formed from the same operands, so each segment's slope is estimated
  // once; both slopes are taken exactly where the estimates cannot decide.
  if (lastb > 1) {
    double s2 = estimate_slope(pa[0], pa[1], exc_freq[0], exc_freq[1]);
    for (std::int32_t i = 1; i < lastb; ++i) {
      const double s1 = s2;
      s2 = estimate_slope(pa[i], pa[i + 1], exc_freq[i], exc_freq[i + 1]);
      bool differ;
      switch (slopes_differ(s1, s2)) {
        case 0: differ = false; break;
        case 1: differ = true; break;
        default: {
          const double e1 = slope(pa[i - 1], pa[i], exc_freq[i - 1], exc_freq[i]);
          const double e2 = slope(pa[i], pa[i + 1], exc_freq[i], exc_freq[i + 1]);
          differ = std::fabs(platform::sub(e1, e2)) > 0.1;
        }
      }
      if (!differ) continue;
      if (pf[i] >= pf[i - 1] && pf[i] > 0.0) put_point(out, pf[i], pa[i]);
      if (bad_amplitude(pa[i])) platform::say(amplitude_error);
    }
  }

  if (lastb >= 2) {
    const std::int32_t c = lastb - 1;
    if (pf[c] >= pf[c - 1] && pf[c] > 0.0) put_point(out, pf[c], pa[c]);
  }
}
