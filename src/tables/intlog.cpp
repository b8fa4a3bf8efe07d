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
#include <cstring>
#include <limits>

#include "platform/console/console.h"
#include "platform/math/ieee_math.h"
#include "platform/math/invalid_result.h"
#include "tables/tables.h"

double bandwidth = 0.0;

namespace {

// Work arrays, static and of fixed size. A grid is refused unless its last
// index nn is below max_points, so no index reaches past max_points - 1.
double grid_freq[max_points];
double grid_amp[max_points];
// Grid points 1 to grid_written may hold values from an earlier call; the
// ones after it are still zero.
std::int32_t grid_written = 0;

// first_reach[j - 1] is the largest of f[1..j], NaN ignored, or NaN while
// f[1..j] holds nothing but NaN. It never decreases once it is a number, so
// the first j with first_reach[j - 1] >= x is found by bisection, and it is
// also the first j with f[j] >= x: the first j at which a grid point x
// satisfies x < f[j] or x == f[j], whatever the order of the table.
double first_reach[max_points];

// first_reach for f[1..last], last >= 1. When f[1..last] holds no NaN and
// never decreases, the largest of f[1..j] compares equal to f[j] itself, so
// the table serves as it is and the work array's pages are not touched.
const double* build_first_reach(const double* f, std::int32_t last) {
  // The pairs compared in runs of 64 without a branch per pair, which the
  // compiler can take several at a time; the first run that falls ends the
  // test. A NaN fails its comparisons.
  unsigned rising = f[1] == f[1];
  for (std::int32_t from = 2; rising != 0 && from <= last; from += 64) {
    const std::int32_t to = last - from < 64 ? last : from + 63;
    for (std::int32_t j = from; j <= to; ++j) rising &= static_cast<unsigned>(f[j] >= f[j - 1]);
  }
  if (rising != 0) return f + 1;
  double top = std::nan("");
  for (std::int32_t j = 1; j <= last; ++j) {
    double v = f[j];
    if (!std::isnan(v) && !(top >= v)) top = v;  // NaN top: the first number wins
    first_reach[j - 1] = top;
  }
  return first_reach;
}

// The first j in 1..last with f[j] >= x, or 0 when there is none, for grid
// frequencies in turn. The answer never moves back while x does not
// decrease, so each search starts where the last one ended, with steps that
// double until they pass the answer, then a bisection: a grid about as fine
// as the table finds each answer in a step or two. A smaller x (a negative
// step) searches the whole table again.
class first_match {
 public:
  first_match(const double* reach, std::int32_t last) : reach_(reach), last_(last) {}

  std::int32_t operator()(double x) {
    if (!(x >= previous_)) from_ = 0;
    previous_ = x;
    std::int32_t lo = from_;  // first_reach index; j = index + 1
    std::int32_t hi = last_;  // one past the last index
    // first_reach[lo - 1] < x is known; find a hi with first_reach[hi] >= x.
    for (std::int32_t stride = 1; lo < hi; stride *= 2) {
      const std::int32_t probe = lo + stride - 1;
      if (probe >= hi) break;
      if (reach_[probe] >= x) {
        hi = probe;
        break;
      }
      lo = probe + 1;
    }
    while (lo < hi) {
      std::int32_t mid = lo + (hi - lo) / 2;
      if (reach_[mid] >= x) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    from_ = lo;
    return lo < last_ ? lo + 1 : 0;
  }

 private:
  const double* reach_;  // first_reach, or what serves as it
  std::int32_t last_;
  std::int32_t from_ = 0;
  double previous_ = -std::numeric_limits<double>::infinity();
};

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

// Grid point i in turn, i = 0, 1, ...: its frequency x = i bandwidth + fa
// (afresh from its index: adding the step over and over would drift) and its
// amplitude, or false when it is left untouched. j is the input point it
// matched, or 0.
class grid_walk {
 public:
  grid_walk(const double* f, const double* a, std::int32_t last, const double* reach)
      : f_(f), a_(a), fa_(f[0]), match_(reach, last), law_(f, a) {}

  bool at(std::int32_t i, double& x, double& amp, std::int32_t& j) {
    const double step = static_cast<double>(i) * bandwidth;
    x = step + fa_;
    j = 0;
    if (x < fa_ || std::isnan(x)) return false;
    j = match_(x);
    if (j == 0) return false;
    // x == f[j]: the input point's own amplitude, untouched.
    amp = x < f_[j] ? law_.at(j - 1, x) : a_[j];
    return true;
  }

 private:
  const double* f_;
  const double* a_;
  const double fa_;
  first_match match_;
  segment_law law_;
};

// Any table, any step: the grid is built in the work arrays, then copied
// over the table. Only what this call reads is cleared: grid points 1 to nn,
// the ones a grid frequency may leave untouched, and of those only the ones
// an earlier call may have written (the rest are still zero, and their pages
// untouched).
void resample_any(double* f, double* a, std::int32_t L, std::int32_t nn, const double* reach) {
  const std::int32_t stale = nn < grid_written ? nn : grid_written;
  if (stale >= 1) {
    std::memset(grid_freq + 1, 0, sizeof(double) * static_cast<std::size_t>(stale));
    std::memset(grid_amp + 1, 0, sizeof(double) * static_cast<std::size_t>(stale));
  }
  if (nn > grid_written) grid_written = nn;
  grid_amp[0] = a[0];
  grid_freq[0] = f[0];
  if (L > 0) {
    grid_walk walk(f, a, L, reach);
    for (std::int32_t i = 0; i <= nn; ++i) {
      double x = 0;
      double amp = 0;
      std::int32_t j = 0;
      if (walk.at(i, x, amp, j)) {
        grid_freq[i] = x;
        grid_amp[i] = amp;
      }
    }
  }
  for (std::int32_t k = 0; k <= nn; ++k) {
    f[k] = grid_freq[k];
    a[k] = grid_amp[k];
  }
}

// Any table with a finite first frequency and a positive finite step: the
// grid frequencies rise with i (each is rounded from a larger exact value),
// so the first j with f[j] >= x never moves back, whatever the order of the
// table (the f[j] passed for one grid point are below it, so below every
// later one too), and it is found by stepping j up from where the last grid
// point left it: over the whole grid, at most L + nn steps. A NaN frequency
// is never at or above x and is stepped over, as the search from j = 1
// passes it. Once grid point i has matched input point j, no later grid
// point reads an input point below j - 1 and none reads j - 1 again once
// past it (a segment's logarithms are kept while grid points fall in it),
// and once a grid point lies above the table none reads anything. So grid
// point i goes straight into the table at index i while i < j, or when it
// matched nothing; from the first grid point that would overwrite an input
// point still to be read (a grid finer than the table there), the rest goes
// through the work arrays. A grid no finer than its table never touches
// them.
void resample_rising_grid(double* f, double* a, std::int32_t L, std::int32_t nn) {
  segment_law law(f, a);
  const double fa = f[0];
  const double step = bandwidth;
  double* to_f = f;
  double* to_a = a;
  std::int32_t deferred = nn + 1;  // the first grid point put in the work arrays
  std::int32_t j = 1;              // the first j with f[j] >= x, or L + 1
  for (std::int32_t i = 0; i <= nn; ++i) {
    const double x = static_cast<double>(i) * step + fa;
    if (x >= fa) {  // else x < fa or NaN: untouched
      while (j <= L && !(f[j] >= x)) ++j;
      if (j <= L) {
        // x == f[j]: the input point's own amplitude, untouched.
        const double amp = x < f[j] ? law.at(j - 1, x) : a[j];
        if (to_f == f && i >= j) {
          to_f = grid_freq;
          to_a = grid_amp;
          deferred = i;  // at least 1: j is
          if (nn > grid_written) grid_written = nn;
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

  if (L > 0 && bandwidth > 0 && bandwidth < std::numeric_limits<double>::infinity() && std::isfinite(fa)) {
    resample_rising_grid(f, a, L, nn);
  } else {
    resample_any(f, a, L, nn, L > 0 ? build_first_reach(f, L) : nullptr);
  }
  last = nn;
  platform::text_line().text("\n nn=").integer(nn).text(" ").say();
}
