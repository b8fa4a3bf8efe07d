// The search behind the product: for an excitation frequency, the first
// response point at or after the start index where the tolerance test or the
// enclosure test succeeds. It finds the same point as a plain forward scan
// over the response table, for tables in any order.
//
// Cost. A scan that ends at a match costs the steps from the start index to
// it, and the start index then moves there; as start indices never decrease,
// all such scans together cost one pass over the table plus one step per
// point. Only a point that matches nothing costs a scan to the end of the
// table, up to a whole pass. So the search scans plainly until its scans have
// cost about four passes, then builds an index of the excitation frequencies
// each response point accepts (once, n log n for n response points). From
// then on a point that nothing at or after the start index accepts is turned
// away in log n steps without a scan, and every scan ends at a match. A whole
// product thus costs (n + m) log n for m excitation points at most, whatever
// the tables hold and in whatever order.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "tables/tables.h"

namespace match {

inline constexpr double tolerance = 0.001;

// The tolerance test: the difference is formed first, then its magnitude
// compared, strictly.
inline bool within_tolerance(double fr, double fe) {
  return std::fabs(fr - fe) < tolerance;
}

// What an excitation frequency matched: response point j within the
// tolerance (the product takes its amplitude), response point j and the next
// enclosing it (the product interpolates between them), or nothing.
struct response_match {
  std::int32_t point;  // j, or -1 for no match
  bool within;         // the tolerance test accepted j (else the enclosure test)
  bool found() const { return point >= 0; }
};

// One search over one response table, for start indices that never
// decrease from call to call.
class response_search {
 public:
  explicit response_search(const func_table& response);
  ~response_search();
  response_search(const response_search&) = delete;
  response_search& operator=(const response_search&) = delete;

  // The first point j at or after the start index that accepts fe, and the
  // test that accepted it there.
  // Tables that run alike match at the start index or the next one: those
  // two steps of the scan are tried here, inline, with the same answers as
  // the whole search gives. They are not counted against the scan budget:
  // they cost two steps per point at most.
  response_match find(double fe, std::int32_t start) {
    if (start >= 0 && start + 1 < r_.last) {
      const double* fr = r_.freq + start;
      if (within_tolerance(fr[0], fe)) return {start, true};
      if (fr[0] < fe && fe < fr[1]) return {start, false};
      if (within_tolerance(fr[1], fe)) return {start + 1, true};
      if (fr[1] < fe && fe < fr[2]) return {start + 1, false};
    }
    const std::int32_t j = find_any(fe, start);
    if (j < 0) return {-1, false};
    return {j, within_tolerance(r_.freq[j], fe)};
  }

 private:
  struct interval_index;
  std::int32_t find_any(double fe, std::int32_t start);
  void find_bounds();
  void build_index();
  const func_table& r_;
  // No point accepts a frequency outside [lowest_, highest_] (see
  // find_bounds), once bounded_.
  bool bounded_ = false;
  double lowest_ = 0;
  double highest_ = 0;
  long long scan_budget_;
  std::unique_ptr<interval_index> index_;  // built when the budget is spent
  bool index_refused_ = false;             // no memory for it: scan plainly
};

}  // namespace match
