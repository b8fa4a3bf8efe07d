// Stands in for src/platform/ieee_math.h in the C-library build of the intlog
// and breakpoint benchmarks (vantor_bench_c_library): the same calls, answered
// by the C library's log, log10 and pow, to show what vantor's own correctly
// rounded functions cost. Their own inline namespace keeps them apart from
// vantor's functions at link time. Never used by the program.
#pragma once

#include <cmath>

namespace platform {

double indefinite();

inline namespace c_library {

inline double ln(double x) { return std::log(x); }
inline double lg(double x) { return std::log10(x); }
inline double pow10(double y) { return std::pow(10.0, y); }

struct ln_lg {
  double ln;
  double lg;
};

inline ln_lg ln_and_lg(double x) { return {std::log(x), std::log10(x)}; }

}  // namespace c_library

}  // namespace platform
