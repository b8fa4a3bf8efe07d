// ln, lg, pow10 and ln_and_lg answered by the C library's log, log10 and pow,
// to show what the correctly rounded functions cost. Included by the math
// library's face, inside its namespace, only in the build that defines
// VANTOR_MATH_ON_C_LIBRARY (target vantor_math_on_c_library); their own inline
// namespace keeps them apart from the library's functions at link time.
#pragma once

inline namespace c_library {

inline double ln(double x) { return std::log(x); }
inline double lg(double x) { return std::log10(x); }
inline double pow10(double y) { return std::pow(10.0, y); }
inline ln_lg ln_and_lg(double x) { return {std::log(x), std::log10(x)}; }

}  // namespace c_library
