// What the out-of-line entries (after_quick:: in ieee_math.h) do with an
// argument, and which phase gave the result: the entries return the value,
// the tests check the phase, so that every phase is seen to be reached.
#pragma once

namespace platform::after_quick {

enum class phase {
  special_value,  // NaN, zero, negative, infinite; 10^y that is 1, 0 or infinity
  quick,          // ln_and_lg next to 1, which its shared quick phase does not take
  double_double,
  exact_case,     // 10^23, a tie
  exact_path,
};

struct outcome {
  double value;
  phase by;
};

outcome ln_outcome(double x);
outcome lg_outcome(double x);
outcome pow10_outcome(double y);
// ln_and_lg's two results, each with its phase.
struct ln_lg_outcome {
  outcome ln;
  outcome lg;
};
ln_lg_outcome ln_and_lg_outcome(double x);

}  // namespace platform::after_quick
