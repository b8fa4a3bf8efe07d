// The exponent form "%W.Pe" for the line writers (the product and breakpoint
// lines): the same text as put_exp, with its quick path inline in the writer's
// loop. What the quick path cannot decide goes once to the exact path.
#pragma once

#include "platform/text/detail/quick_exp_text.h"
#include "platform/text/number_text.h"

namespace platform {

// "%W.Pe" by the 17-digit reduction alone: put_exp's exact path, out of line,
// for the values that the quick path leaves.
char* put_exp_exact(char* out, double v, int width, int precision);

// "%W.Pe" for Precision 4 or 5: the quick path inline, the exact one out of
// line for what it leaves. Writes up to 48 bytes at out (number_text_max of
// room is enough).
template <int Precision>
inline char* put_exp_inline(char* out, double v, int width) {
  char* end = put_exp_quick<Precision>(out, v, width);
  return end != nullptr ? end : put_exp_exact(out, v, width, Precision);
}

}  // namespace platform
