#include "platform/math/ieee_math.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/math/detail/accurate/accurate_log.h"
#include "platform/math/detail/accurate/accurate_pow10.h"
#include "platform/math/detail/accurate/exact_math.h"
#include "platform/math/detail/after_quick.h"
#include "platform/math/detail/quick_log.h"
#include "platform/math/invalid_result.h"

namespace platform {

double indefinite() { return std::bit_cast<double>(indefinite_bits); }

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A NaN operand comes back quiet with its sign and payload, as the hardware
// passes it through an arithmetic operation.
double quiet(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) | 0x0008000000000000u);
}

using after_quick::outcome;
using after_quick::phase;

// The logarithms' special arguments (NaN, zero, negative, +infinity): true
// with the result in out.
bool special_log(double x, outcome& out) {
  if (x != x) out = {quiet(x), phase::special_value};
  else if (x <= 0) out = {x == 0 ? -infinity : indefinite(), phase::special_value};
  else if (x == infinity) out = {infinity, phase::special_value};
  else return false;
  return true;
}

}  // namespace

namespace quick {
const tables::lane_pair abs_bounds = {abs_bound, abs_bound};
}  // namespace quick

namespace after_quick {

outcome ln_outcome(double x) {
  outcome out;
  if (special_log(x, out)) return out;
  // ln 1 needs no case of its own: there z = 0 and every term is 0, so the
  // double-double phase gives +0 with an error bound of 0.
  if (double_double::ln(x, out.value)) return {out.value, phase::double_double};
  return {exact::ln(x), phase::exact_path};
}

outcome lg_outcome(double x) {
  outcome out;
  if (special_log(x, out)) return out;
  // The only doubles with a rational base-10 logarithm, 10^0 .. 10^22, need
  // no case of their own: lg x = k is a double, far from the middle between
  // two, and the double-double phase decides it.
  if (double_double::lg(x, out.value)) return {out.value, phase::double_double};
  return {exact::lg(x), phase::exact_path};
}

outcome pow10_outcome(double y) {
  if (y != y) return {quiet(y), phase::special_value};
  // Beyond these, the power rounds to infinity or to 0.
  if (y > 308.3) return {infinity, phase::special_value};
  if (y < -323.7) return {0, phase::special_value};
  // 10^y within 2^-58 of 1 rounds to 1.
  if (y < 0x1p-60 && y > -0x1p-60) return {1, phase::special_value};
  double out;
  if (double_double::pow10(y, out)) return {out, phase::double_double};
  // 10^23 lies exactly midway between two doubles, so no error bound decides
  // it; the literal is rounded to the even one, as the function must. It is
  // the only such power: 10^y is irrational for y not an integer, 10^-k is not
  // a binary fraction, 10^k above 10^23 needs more than 54 bits, and 10^0 ..
  // 10^22 are doubles, far from the middle, which the phases decide.
  if (y == 23) return {1e23, phase::exact_case};
  return {exact::pow10(y), phase::exact_path};
}

ln_lg_outcome ln_and_lg_outcome(double x) {
  // Next to 1 the shared quick phase is not tried: the series about 1 is.
  if (quick::next_to_1(x)) {
    ln_lg_outcome out{{0, phase::quick}, {0, phase::quick}};
    if (!quick::ln_near1(x, out.ln.value)) out.ln = ln_outcome(x);
    if (!quick::lg_near1(x, out.lg.value)) out.lg = lg_outcome(x);
    return out;
  }
  return {ln_outcome(x), lg_outcome(x)};
}

double ln(double x) { return ln_outcome(x).value; }
double lg(double x) { return lg_outcome(x).value; }
double pow10(double y) { return pow10_outcome(y).value; }

ln_lg ln_and_lg(double x) {
  const ln_lg_outcome o = ln_and_lg_outcome(x);
  return {o.ln.value, o.lg.value};
}

}  // namespace after_quick

}  // namespace platform
