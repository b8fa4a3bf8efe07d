// Logarithmic resampling of one table onto the uniform grid
// fa, fa + bandwidth, fa + 2 bandwidth, ... Between two input points the
// amplitude follows the power law through them (a straight line on log-log
// axes); a grid point that lands exactly on an input frequency after the
// first takes that point's amplitude unchanged.
//
// Every value is formed one double operation at a time in a fixed order, so
// that the grid's length and its last points come out the same on every
// build: which grid point lands on, just below or just above the last input
// frequency depends on the rounding of each single step.
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/console/console.h"
#include "platform/math/ieee_math.h"
#include "platform/math/invalid_result.h"
#include "tables/tables.h"

double bandwidth = 0.0;

namespace {

// Work arrays, static and of fixed size, for the grid points that would
// overwrite input points still to be read. A grid is refused unless its last
// index nn is below max_points, so no index reaches past max_points - 1.
double grid_freq[max_points];
double grid_amp[max_points];

// The power law of segment k, from point k to point k + 1: its slope
// (ln a[k+1] - ln a[k]) / (ln f[k+1] - ln f[k]), each logarithm on its own and
// the differences afterwards, and the base-10 logarithms of its first point.
// A slope is taken only for a segment that a grid point falls in, when the
// first one does (a segment no grid point falls in has no say in the result).
// Both logarithms of a point are taken together, and those of a segment's far
// end serve as the near end of the next one: a grid about as fine as the
// table takes each point's logarithms once.
//
// An amplitude equal to the one before it (a flat stretch, common in spectra)
// takes that one's logarithms, and an exponent equal to the last one that
// power's value (a flat stretch gives every grid point in it the same one):
// the same bits give the same result, and a value whose rounding needs the
// slow exact path then takes it once, not at every point.
class segment_law {
 public:
  segment_law(const double* f, const double* a) : f_(f), a_(a) {}

  // 10 to the power (slope (lg x - lg f[k]) + lg a[k]).
  double at(std::int32_t k, double x) {
    if (k != seg_) enter(k);
    const double lx = platform::lg(x);
    const double d = platform::sub(lx, f0_.lg);
    const double s = platform::mul(slope_, d);
    const double e = platform::add(s, a0_.lg);
    if (!same_bits(e, last_exponent_)) {
      last_exponent_ = e;
      last_power_ = platform::pow10(e);
    }
    return last_power_;
  }

 private:
  static bool same_bits(double u, double v) { return std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(v); }

  void enter(std::int32_t k) {
    if (seg_ >= 0 && k == seg_ + 1) {
      a0_ = a1_;
      f0_ = f1_;
    } else {
      a0_ = amplitude_logs(a_[k]);
      f0_ = platform::ln_and_lg(f_[k]);
    }
    a1_ = amplitude_logs(a_[k + 1]);
    f1_ = platform::ln_and_lg(f_[k + 1]);
    const double da = platform::sub(a1_.ln, a0_.ln);
    const double df = platform::sub(f1_.ln, f0_.ln);
    slope_ = platform::div(da, df);
    seg_ = k;
  }

  // The logarithms of an amplitude, or those of the last one taken when it
  // has the same bits.
  platform::ln_lg amplitude_logs(double v) {
    if (!same_bits(v, last_amplitude_)) {
      last_amplitude_ = v;
      last_amplitude_logs_ = platform::ln_and_lg(v);
    }
    return last_amplitude_logs_;
  }

  const double* f_;
  const double* a_;
  std::int32_t seg_ = -1;
  double slope_ = 0;
  platform::ln_lg f0_{};  // of f[k]
  platform::ln_lg a0_{};  // of a[k]
  platform::ln_lg f1_{};  // of f[k + 1]
  platform::ln_lg a1_{};  // of a[k + 1]
  double last_amplitude_ = 1;  // and its logarithms, exactly 0
  platform::ln_lg last_amplitude_logs_{0, 0};
  double last_exponent_ = 0;  // and 10 to its power, exactly 1
  double last_power_ = 1;
};

// The grid's last index nn for the quotient q: the integer part of q,
// truncated toward zero, plus 1; a quotient that is no number (a step of 0)
// counts as 0. Prints the " fz=  fa=  nt=" trace line when nn is a 32-bit
// number. Returns false, after saying why, when the grid's nn + 1 points do
// not fit in a table, or when nn is below the 32-bit range; the table then
// keeps its points.
bool grid_last_index(double q, double fz, double fa, std::int32_t& nn) {
  const double points = (std::isfinite(q) ? std::trunc(q) : 0.0) + 2.0;  // nn + 1, exact while nn is 32-bit
  if (points < -2147483647.0) {
    platform::say(
        "\n The step gives no usable grid for the frequency range of this table. "
        "The table is left unchanged. \n");
    return false;
  }
  if (points <= 2147483648.0) {
    nn = static_cast<std::int32_t>(points - 1.0);
    platform::text_line()
        .text(" fz=")
        .fixed(fz, 0, 6)
        .text("  fa=")
        .fixed(fa, 0, 6)
        .text("   nt=")
        .integer(nn)
        .text("  \n")
        .say();
  }
  if (points > max_points) {
    platform::text_line()
        .text("\n The step is too small for the frequency range of this table: the grid would need ")
        .fixed(points, 0, 0)
        .text(" points, more than the ")
        .integer(max_points)
        .text(" a table holds. The table is left unchanged. \n")
        .say();
    return false;
  }
  return true;
}

// Grid point i in turn, i = 0, 1, ..., nn. One below fa or NaN is left
// untouched: (0, 0), or f[0] and a[0] at point 0. For the others the first j
// in 1..L with f[j] >= x is found by stepping j up from where the last one
// left it (at most L + nn steps over the grid), in a table of any order; a
// NaN frequency is stepped over. That needs the grid frequencies at or above
// fa never to decrease, and they do not, for every input that gets here:
// - a finite positive step, a finite fa, two points or more (every usable
//   step): x rises with i, and x >= fa always holds.
// - a step of 0, -0, NaN or an infinity, an fa that is infinite or NaN, or
//   one point: nn = 1, two grid points, at most one x value at or above fa.
// - a finite negative step, a finite fa: x is fa for a first run of points,
//   where i step is lost in the sum, and below fa after it. nn <= 1 (below 0:
//   no grid point) unless the last frequency lies below the first by |step|
//   or more; then the grid is as long as q says, up to max_points points:
//   the one long grid that a positive step does not give.
// Grid point i goes straight into the table at index i while i < j or when
// untouched; from the first one that would overwrite an input point still
// to be read (a grid finer than the table), the rest goes through the work
// arrays. Proof: docs/numerics.md, The resampling's grid search.
void resample(double* f, double* a, std::int32_t L, std::int32_t nn) {
  segment_law law(f, a);
  const double fa = f[0];
  const double step = bandwidth;
  double* to_f = f;
  double* to_a = a;
  std::int32_t deferred = nn + 1;  // the first grid point put in the work arrays
  std::int32_t j = 1;              // the first j with f[j] >= x, or L + 1
  for (std::int32_t i = 0; i <= nn; ++i) {
    const double x = static_cast<double>(i) * step + fa;
    if (x >= fa) {
      while (j <= L && !(f[j] >= x)) ++j;
      if (j <= L) {
        // x == f[j]: the input point's own amplitude, untouched.
        const double amp = x < f[j] ? law.at(j - 1, x) : a[j];
        if (to_f == f && i >= j) {
          to_f = grid_freq;
          to_a = grid_amp;
          deferred = i;  // at least 1: j is
        }
        to_f[i] = x;
        to_a[i] = amp;
        continue;
      }
    }
    if (i > 0) {  // grid point 0 untouched keeps f[0] and a[0]
      to_f[i] = 0;
      to_a[i] = 0;
    }
  }
  for (std::int32_t k = deferred; k <= nn; ++k) {
    f[k] = grid_freq[k];
    a[k] = grid_amp[k];
  }
}

}  // namespace

void intlog(double* f, double* a, std::int32_t& last) {
  platform::say("\n intlog \n");
  const std::int32_t L = last;
  if (L < 0) {
    // No first or last frequency to build a grid from.
    platform::say("\n The table is empty; there is nothing to resample. \n");
    return;
  }

  const double fa = f[0];
  const double fz = f[L];
  const double span = fz - fa;
  const double q = span / bandwidth;
  std::int32_t nn = 0;
  if (!grid_last_index(q, fz, fa, nn)) return;

  resample(f, a, L, nn);
  last = nn;
  platform::text_line().text("\n nn=").integer(nn).text(" ").say();
}
