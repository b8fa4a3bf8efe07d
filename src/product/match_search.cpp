#include "product/match_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "product/detail/match_index_use.h"

namespace match {
namespace {

// For every response index j, the excitation frequencies that index j
// accepts form one closed interval of doubles: the tolerance test holds on an
// interval around fr(j) (fr(j) - fe rounds monotonically), and the enclosure
// interval (fr(j), fr(j+1)) starts right after fr(j). A count of intervals
// over each stretch of the frequency axis then tells at once whether any
// index from the start index on accepts a frequency; only then is the table
// scanned, and the scan ends at the match, where the start index moves.

// Scans this short go to the table's end without the bounds or the index.
constexpr std::int32_t short_scan = 64;

// Doubles in numeric order as unsigned keys, -0 folded onto +0.
std::uint64_t key_of(double v) {
  if (v == 0) v = 0.0;
  std::uint64_t b = std::bit_cast<std::uint64_t>(v);
  return (b >> 63) ? ~b : b | (std::uint64_t{1} << 63);
}

double of_key(std::uint64_t k) { return std::bit_cast<double>((k >> 63) ? k & ~(std::uint64_t{1} << 63) : ~k); }

double next_up(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }
double next_down(double v) { return std::nextafter(v, -std::numeric_limits<double>::infinity()); }

bool encloses(const func_table& r, std::int32_t j, double fe) {
  return j < r.last && r.freq[j] < fe && fe < r.freq[j + 1];
}
bool accepts(const func_table& r, std::int32_t j, double fe) {
  return within_tolerance(r.freq[j], fe) || encloses(r, j, fe);
}

// The bounds of the tolerance interval, over the doubles in order: fr - fe
// rounds monotonically, so the test fails below the lower bound and holds
// from it up to fr (and from fr up to the upper bound). Each bound lies
// within a few doubles of fr -/+ tolerance, except near 0, where some 2^62
// doubles can lie between: a gallop from that guess, doubling its stride,
// then a bisection, finds it in few steps either way.
template <class Holds>
std::uint64_t first_holding(std::uint64_t guess, std::uint64_t floor, std::uint64_t top, Holds holds) {
  // holds at top, and holds turns true once over [floor, top]
  std::uint64_t lo, hi;  // fails at lo (or lo == floor), holds at hi
  if (holds(guess)) {
    hi = guess;
    std::uint64_t stride = 1;
    while (hi - floor > stride && holds(hi - stride)) {
      hi -= stride;
      if (stride < std::uint64_t{1} << 62) stride *= 2;
    }
    lo = hi - floor > stride ? hi - stride : floor;
    if (lo == floor && holds(lo)) return lo;
  } else {
    lo = guess;
    std::uint64_t stride = 1;
    while (top - lo > stride && !holds(lo + stride)) {
      lo += stride;
      if (stride < std::uint64_t{1} << 62) stride *= 2;
    }
    hi = top - lo > stride ? lo + stride : top;
  }
  while (hi - lo > 1) {
    std::uint64_t mid = lo + (hi - lo) / 2;
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

double lowest_within(double fr) {
  const std::uint64_t floor = key_of(-std::numeric_limits<double>::max());
  const std::uint64_t top = key_of(fr);
  // fr - tolerance lies within [-max, fr] for a finite fr, so the guess
  // lies within [floor, top].
  const std::uint64_t guess = key_of(fr - tolerance);
  return of_key(first_holding(guess, floor, top, [fr](std::uint64_t k) { return within_tolerance(fr, of_key(k)); }));
}

// The same search mirrored: keys counted down from the largest double.
double highest_within(double fr) {
  const std::uint64_t ceiling = key_of(std::numeric_limits<double>::max());
  const std::uint64_t bottom = ceiling - key_of(fr);
  const std::uint64_t guess = ceiling - key_of(fr + tolerance);  // within [0, bottom], as above
  const std::uint64_t k = first_holding(guess, 0, bottom,
                                        [fr, ceiling](std::uint64_t m) { return within_tolerance(fr, of_key(ceiling - m)); });
  return of_key(ceiling - k);
}

// The interval [lo, hi] of finite excitation frequencies that index j
// accepts; false when there is none.
bool accepted_interval(const func_table& r, std::int32_t j, double& lo, double& hi) {
  const double fr = r.freq[j];
  bool any = false;
  if (std::isfinite(fr)) {
    lo = lowest_within(fr);
    hi = highest_within(fr);
    any = true;
  }
  if (j < r.last && fr < r.freq[j + 1]) {
    double elo = next_up(fr), ehi = next_down(r.freq[j + 1]);
    if (elo <= ehi) {
      if (!any) lo = elo, hi = ehi, any = true;
      else hi = std::max(hi, ehi);
    }
  }
  // Both intervals lie within [-max, max] (the tolerance bounds are found
  // among finite doubles, next_up(-inf) is -max and next_down(inf) is max)
  // and neither is empty.
  return any;
}

}  // namespace

namespace detail {
namespace {
index_use use = {0, 0};
}
index_use index_use_so_far() { return use; }
}  // namespace detail

// The index of one search, built once its scan budget is spent.
// The stretches: the sorted distinct interval bounds (lower bounds and one
// past the upper bounds); stretch p runs from bound p up to bound p + 1. A
// segment tree over the stretches counts the intervals of the points from
// removed_below on that cover each stretch.
struct response_search::interval_index {
  std::vector<std::uint64_t> bounds;
  // Each point's stretches [first, end), or first == end for none.
  std::vector<std::int32_t> first_stretch;
  std::vector<std::int32_t> end_stretch;
  // Interval counts on the nodes of the segment tree.
  std::vector<std::int32_t> counts;
  std::int32_t removed_below = 0;

  explicit interval_index(const func_table& r);
  bool covered(double fe, std::int32_t start);

 private:
  std::int32_t stretch_at(std::uint64_t k) const {
    return static_cast<std::int32_t>(std::lower_bound(bounds.begin(), bounds.end(), k) - bounds.begin());
  }
  void add_interval(std::int32_t l, std::int32_t e, std::int32_t delta);
  bool stretch_covered(std::int32_t p) const;
};

void response_search::interval_index::add_interval(std::int32_t l, std::int32_t e, std::int32_t delta) {
  const std::int32_t n = static_cast<std::int32_t>(bounds.size());
  for (l += n, e += n; l < e; l >>= 1, e >>= 1) {
    if (l & 1) counts[static_cast<std::size_t>(l++)] += delta;
    if (e & 1) counts[static_cast<std::size_t>(--e)] += delta;
  }
}

bool response_search::interval_index::stretch_covered(std::int32_t p) const {
  std::int64_t sum = 0;
  for (std::int32_t i = p + static_cast<std::int32_t>(bounds.size()); i >= 1; i >>= 1) {
    sum += counts[static_cast<std::size_t>(i)];
  }
  return sum > 0;
}

// Each point's interval is found once, as keys [lo, end), kept from the pass
// that sorts the bounds to the pass that counts them: finding an interval's
// bounds is the costly part.
response_search::interval_index::interval_index(const func_table& r) {
  const std::size_t n = static_cast<std::size_t>(r.last) + 1;
  std::vector<std::uint64_t> lo_key(n), end_key(n);
  bounds.reserve(2 * n);
  for (std::size_t j = 0; j < n; ++j) {
    double lo, hi;
    if (accepted_interval(r, static_cast<std::int32_t>(j), lo, hi)) {
      lo_key[j] = key_of(lo);
      end_key[j] = key_of(hi) + 1;
      bounds.push_back(lo_key[j]);
      bounds.push_back(end_key[j]);
    } else {
      lo_key[j] = end_key[j] = 0;  // empty
    }
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  counts.assign(2 * bounds.size(), 0);
  first_stretch.assign(n, 0);
  end_stretch.assign(n, 0);
  for (std::size_t j = 0; j < n; ++j) {
    if (lo_key[j] < end_key[j]) {
      first_stretch[j] = stretch_at(lo_key[j]);
      end_stretch[j] = stretch_at(end_key[j]);
      add_interval(first_stretch[j], end_stretch[j], 1);
    }
  }
  ++detail::use.builds;
  detail::use.answered = 0;
}

// Whether any point from start on accepts fe: the points below start leave
// the counts first.
bool response_search::interval_index::covered(double fe, std::int32_t start) {
  for (; removed_below < start; ++removed_below) {
    const auto j = static_cast<std::size_t>(removed_below);
    add_interval(first_stretch[j], end_stretch[j], -1);
  }
  ++detail::use.answered;
  const std::uint64_t k = key_of(fe);
  const std::int32_t p =
      static_cast<std::int32_t>(std::upper_bound(bounds.begin(), bounds.end(), k) - bounds.begin()) - 1;
  if (p < 0 || p + 1 >= static_cast<std::int32_t>(bounds.size())) return false;
  return stretch_covered(p);
}

response_search::response_search(const func_table& response)
    : r_(response), scan_budget_(4 * (static_cast<long long>(response.last) + 1) + 1024) {}

response_search::~response_search() = default;

// The tolerance test can hold only within 1 of a point: above fr + 1 (or
// below fr - 1), rounded, a frequency lies more than 0.125 from fr, and the
// enclosure test only between two points, below the upper one's fr + 1. So an
// excitation wholly above or below the response is refused at once, without
// scans or the index. A NaN frequency passes both comparisons. Found at the
// first search past the inline steps: a product whose points all match
// there never needs this pass over the table.
void response_search::find_bounds() {
  lowest_ = std::numeric_limits<double>::infinity();
  highest_ = -std::numeric_limits<double>::infinity();
  const double* fr = r_.freq;
  for (std::int32_t j = 0; j <= r_.last; ++j) {
    const double below = fr[j] - 1.0;
    const double above = fr[j] + 1.0;
    if (below < lowest_) lowest_ = below;
    if (above > highest_) highest_ = above;
  }
  bounded_ = true;
}

// The index only spares scans: without memory for it the search goes on
// scanning plainly, with the same answers.
void response_search::build_index() {
  try {
    index_ = std::make_unique<interval_index>(r_);
  } catch (const std::bad_alloc&) {
    index_refused_ = true;
  }
}

std::int32_t response_search::find_any(double fe, std::int32_t start) {
  if (start > r_.last || !std::isfinite(fe)) return -1;  // an infinite or NaN frequency matches nothing
  // Near the end of the table a plain scan to its end costs less than the
  // pass that finds the bounds: tables that run alike end this way, with an
  // excitation point or two above the response.
  if (r_.last - start >= short_scan) {
    if (!bounded_) find_bounds();
    if (fe > highest_ || fe < lowest_) return -1;
    if (scan_budget_ <= 0 && !index_refused_) {
      if (!index_) build_index();
      if (index_ && !index_->covered(fe, start)) return -1;
    }
  }
  for (std::int32_t j = start; j <= r_.last; ++j) {
    --scan_budget_;
    if (accepts(r_, j, fe)) return j;
  }
  return -1;
}

}  // namespace match
