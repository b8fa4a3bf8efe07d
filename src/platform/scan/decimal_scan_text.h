// The in-place scan of one number from bytes in memory: scan_decimal_text
// (see decimal_scan.h for what it decides and what it leaves), and the quick
// scan of the common tokens on its own, for a reader that keeps a full
// look-ahead in its buffer and so needs no bound check per token.
#pragma once

#include <cstddef>

#include "platform/scan/decimal_scan.h"
#include "platform/scan/detail/scan_text_steps.h"

namespace platform {

// The bytes that scan_common_token may read from p: a caller that has them
// all in its buffer need not check where the buffer ends.
inline constexpr std::ptrdiff_t common_token_reach = scan_text_detail::quick_reach;

// The tokens files are made of (at most 7 digits before the point, 19 in
// all, 7 in the exponent) read at p, with common_token_reach bytes there:
// the token's length with its value in out, 0 when no number starts at p,
// or a negative value for a token that scan_decimal_text or scan_decimal
// must read.
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_common_token(const char* p, double& out) {
  return scan_text_detail::scan_quick(p, out);
}

// The quick scan where common_token_reach bytes are there and it decides the
// token; else the bounded one.
VANTOR_ALWAYS_INLINE std::ptrdiff_t scan_decimal_text(const char* p, const char* end, double& out) {
  using namespace scan_text_detail;
  if (end - p >= quick_reach) {
    const std::ptrdiff_t n = scan_quick(p, out);
    if (n != not_quick) return n;
  }
  return scan_bounded(p, end, out);
}

}  // namespace platform
