// The search behind the product: for an excitation frequency, the first
// response index at or after the start index where the tolerance test or the
// enclosure test succeeds. It finds the same index as a plain forward scan
// over the response table, for tables in any order.
//
// Cost. A scan that ends at a match costs the steps from the start index to
// it, and the start index then moves there; as start indices never decrease,
// all such scans together cost one pass over the table plus one step per
// point. Only a point that matches nothing costs a scan to the end of the
// table, up to a whole pass. So the search scans plainly until its scans have
// cost about four passes, then builds an index of the excitation frequencies
// each response index accepts (once, n log n for n response points). From
// then on a point that nothing at or after the start index accepts is turned
// away in log n steps without a scan, and every scan ends at a match. A whole
// product thus costs (n + m) log n for m excitation points at most, whatever
// the tables hold and in whatever order.
#pragma once

#include <cmath>
#include <cstdint>

#include "tables/tables.h"

namespace match {

inline constexpr double tolerance = 0.001;

// The tolerance test: the difference is formed first, then its magnitude
// compared, strictly.
inline bool within_tolerance(double fr, double fe) {
  return std::fabs(fr - fe) < tolerance;
}

// One search over one response table, for start indices that never
// decrease from call to call. The index lives in static storage, so one
// search at a time owns it: a search made while another is alive never builds
// it and keeps scanning plainly, with the same answers.
class response_search {
 public:
  explicit response_search(const func_table& response);
  ~response_search();
  response_search(const response_search&) = delete;
  response_search& operator=(const response_search&) = delete;

  // The first index j at or after the start index that accepts fe, with the
  // test that accepted it there, as one number (which the caller keeps in a
  // register): 2 j + 1 for the tolerance test, 2 j for the enclosure test,
  // and -1 when no index accepts fe.
  // Tables that run alike match at the start index or the next one: those
  // two steps of the scan are tried here, inline, with the same answers as
  // the whole search gives. They are not counted against the scan budget:
  // they cost two steps per point at most.
  std::int32_t find_match(double fe, std::int32_t start) {
    if (start >= 0 && start + 1 < r_.last) {
      const double* fr = r_.freq + start;
      if (within_tolerance(fr[0], fe)) return 2 * start + 1;
      if (fr[0] < fe && fe < fr[1]) return 2 * start;
      if (within_tolerance(fr[1], fe)) return 2 * start + 3;
      if (fr[1] < fe && fe < fr[2]) return 2 * start + 2;
    }
    const std::int32_t j = find_any(fe, start);
    if (j < 0) return -1;
    return 2 * j + (within_tolerance(r_.freq[j], fe) ? 1 : 0);
  }

  // The first j in [start, last] that accepts fe, or -1.
  std::int32_t find(double fe, std::int32_t start) {
    const std::int32_t m = find_match(fe, start);
    return m < 0 ? -1 : m / 2;
  }

 private:
  std::int32_t find_any(double fe, std::int32_t start);
  void find_bounds();
  bool covered(double fe, std::int32_t start);
  const func_table& r_;
  // No index accepts a frequency outside [lowest_, highest_] (see
  // find_bounds), once bounded_.
  bool bounded_ = false;
  double lowest_ = 0;
  double highest_ = 0;
  const bool owns_index_;
  long long scan_budget_;
  bool indexed_ = false;
  std::int32_t removed_below_ = 0;
};

}  // namespace match
