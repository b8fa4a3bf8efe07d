// Arithmetic whose invalid results (0 / 0, inf / inf, inf - inf, inf * 0)
// are the indefinite NaN on every processor. x86-64 makes the indefinite,
// bits 0xFFF8000000000000, which is printed as -1.#IND; other processors make
// their own default NaN (AArch64: 0x7FF8000000000000, printed as 1.#QNAN),
// so there each such result is replaced by the indefinite. A NaN operand
// passes through as the processor propagates it. On x86-64 the helpers are
// the plain operations and cost nothing.
#pragma once

#include <bit>
#include <cstdint>

namespace platform {

inline constexpr std::uint64_t indefinite_bits = 0xFFF8000000000000u;

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
inline constexpr bool default_nan_is_indefinite = true;
#else
inline constexpr bool default_nan_is_indefinite = false;
#endif

// Read from memory whenever it replaces a result: a NaN constant that the
// optimizer sees may lose its sign when folded into the next operation
// (GCC turns x + indefinite into x - (the positive NaN)).
inline const volatile std::uint64_t indefinite_word = indefinite_bits;

// r, the result of an operation on a and b, with a NaN that the operation
// made from two numbers replaced by the indefinite; on every processor.
inline double indefinite_if_made(double r, double a, double b) {
  if (r == r || a != a || b != b) return r;
  const std::uint64_t bits = indefinite_word;
  return std::bit_cast<double>(bits);
}

// The same fix-up where the processor needs it, and r itself where its own
// default NaN is the indefinite already.
inline double made_nan(double r, double a, double b) {
  if constexpr (default_nan_is_indefinite) {
    return r;
  } else {
    return indefinite_if_made(r, a, b);
  }
}

inline double add(double a, double b) { return made_nan(a + b, a, b); }
inline double sub(double a, double b) { return made_nan(a - b, a, b); }
inline double mul(double a, double b) { return made_nan(a * b, a, b); }
inline double div(double a, double b) { return made_nan(a / b, a, b); }

}  // namespace platform
