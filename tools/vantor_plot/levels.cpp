#include "levels.h"

#include <cmath>

namespace plot {

bool on_log_axes(double f, double a) {
  return f > 0.0 && a > 0.0 && std::isfinite(f) && std::isfinite(a);
}

// With r = ln(f2/f1) and x = (n + 1) r = ln(a2 f2 / (a1 f1)), the area is
// a1 f1 r (e^x - 1) / x. Near slope -1 (small x) the factor (e^x - 1) / x is
// taken from expm1, which keeps its accuracy however small x is, and is 1 at
// x = 0; the textbook form divides by n + 1 and loses the digits that n + 1
// cancels. Further out the form (a2 f2 - a1 f1) r / x is as accurate and
// cannot overflow in e^x before the area does.
double power_law_area(double f1, double a1, double f2, double a2) {
  if (f2 == f1) return 0.0;
  const double r = std::log1p((f2 - f1) / f1);
  const double p1 = a1 * f1;
  const double p2 = a2 * f2;
  double x = std::log(p2 / p1);
  if (!std::isfinite(x)) x = (std::log(a2) - std::log(a1)) + r;  // a product or ratio out of range
  if (std::fabs(x) < 0.5) return p1 * r * (x == 0.0 ? 1.0 : std::expm1(x) / x);
  return (p2 - p1) * (r / x);
}

double level::rms() const { return std::sqrt(area); }

level measure(const double* freq, const double* amp, std::int32_t count) {
  level l;
  double f0 = 0.0, a0 = 0.0;
  for (std::int32_t i = 0; i < count; ++i) {
    const double f = freq[i], a = amp[i];
    if (!on_log_axes(f, a)) continue;
    if (l.drawn == 0) {
      l.first_freq = f;
    } else if (f < f0) {
      ++l.falling;
    } else {
      l.area += power_law_area(f0, a0, f, a);
    }
    l.last_freq = f;
    f0 = f;
    a0 = a;
    ++l.drawn;
  }
  return l;
}

}  // namespace plot
