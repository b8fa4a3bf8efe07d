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

#include <cstdint>

#include "tables/tables.h"

namespace match {

inline constexpr double tolerance = 0.001;

// The tolerance test: the difference is formed first, then its magnitude
// compared, strictly.
inline bool within_tolerance(double fr, double fe) {
  double d = fr - fe;
  return (d < 0 ? -d : d) < tolerance;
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

  // The first j in [start, last] that accepts fe, or -1. Tables that run
  // alike match at the start index or the next one: those two steps of the
  // scan are tried here, inline, with the same answers and the same count
  // of steps as the whole search gives.
  std::int32_t find(double fe, std::int32_t start) {
    if (start >= 0 && start + 1 < r_.last) {
      const double* fr = r_.freq + start;
      if (within_tolerance(fr[0], fe) || (fr[0] < fe && fe < fr[1])) {
        scan_budget_ -= 1;
        return start;
      }
      if (within_tolerance(fr[1], fe) || (fr[1] < fe && fe < fr[2])) {
        scan_budget_ -= 2;
        return start + 1;
      }
    }
    return find_any(fe, start);
  }

 private:
  std::int32_t find_any(double fe, std::int32_t start);
  bool covered(double fe, std::int32_t start);
  const func_table& r_;
  // No index accepts a frequency outside [lowest_, highest_] (see the constructor).
  double lowest_;
  double highest_;
  const bool owns_index_;
  long long scan_budget_;
  bool indexed_ = false;
  std::int32_t removed_below_ = 0;
};

}  // namespace match
