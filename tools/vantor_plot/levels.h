// The level of one curve as vantor-plot reports it: the area under the curve
// on log-log axes, each segment between two points taken as a power law, and
// its square root (for a PSD in g^2/Hz, the overall g rms).
#pragma once

#include <cstdint>

namespace plot {

// A point can stand on log axes when its frequency and amplitude are both
// positive and finite.
bool on_log_axes(double f, double a);

// The area under the power law through (f1, a1) and (f2, a2), from f1 to f2:
// a1 f1 / (n + 1) ((f2/f1)^(n + 1) - 1) with the slope n = ln(a2/a1) / ln(f2/f1),
// and a1 f1 ln(f2/f1) for n = -1. Both points on log axes; 0 when f2 == f1,
// negative when f2 < f1.
double power_law_area(double f1, double a1, double f2, double a2);

// One curve's level over the points that stand on log axes, in file order
// (the points the picture draws, joined as it joins them).
struct level {
  std::int32_t drawn = 0;    // points on log axes
  double first_freq = 0.0;   // frequency of the first and the last of them
  double last_freq = 0.0;
  double area = 0.0;         // sum of the segments where frequency rises
  std::int32_t falling = 0;  // segments left out of the area: frequency falls
  double rms() const;        // square root of the area
};
level measure(const double* freq, const double* amp, std::int32_t count);

}  // namespace plot
