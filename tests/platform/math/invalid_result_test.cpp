// The arithmetic helpers that make every invalid result the indefinite NaN:
// the invalid operations of each kind, NaN operands passing through, and
// ordinary results left exactly as the plain operation gives them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "platform/math/invalid_result.h"
#include "indefinite_nan.h"

namespace {

using bits = std::uint64_t;
constexpr bits indefinite = indefinite_nan_bits;
constexpr bits positive_default = 0x7FF8000000000000u;  // AArch64's default NaN
constexpr bits payload_nan = 0x7FF8000000000123u;       // a quiet NaN of another origin

bits bits_of(double v) { return std::bit_cast<bits>(v); }
double of_bits(bits b) { return std::bit_cast<double>(b); }

// Operands the compiler cannot see, so that every operation runs on the
// processor as it does in the program, not folded at compile time.
double opaque(double v) {
  volatile double kept = v;
  return kept;
}

enum class op { add, sub, mul, div };

double apply(op o, double a, double b) {
  switch (o) {
    case op::add: return platform::add(a, b);
    case op::sub: return platform::sub(a, b);
    case op::mul: return platform::mul(a, b);
    case op::div: return platform::div(a, b);
  }
  return 0;
}

const double inf = std::numeric_limits<double>::infinity();

struct op_case {
  const char* name;
  op o;
  double a, b;
  bits want;
};

const op_case cases[] = {
    // Invalid operations on two numbers: the indefinite.
    {"0 / 0", op::div, 0.0, 0.0, indefinite},
    {"-0 / 0", op::div, -0.0, 0.0, indefinite},
    {"inf / inf", op::div, inf, inf, indefinite},
    {"-inf / inf", op::div, -inf, inf, indefinite},
    {"inf - inf", op::sub, inf, inf, indefinite},
    {"-inf - -inf", op::sub, -inf, -inf, indefinite},
    {"inf + -inf", op::add, inf, -inf, indefinite},
    {"-inf + inf", op::add, -inf, inf, indefinite},
    {"inf * 0", op::mul, inf, 0.0, indefinite},
    {"0 * -inf", op::mul, 0.0, -inf, indefinite},
    {"-0 * inf", op::mul, -0.0, inf, indefinite},
    // A NaN operand passes through, whatever its sign or payload.
    {"indefinite + 1", op::add, of_bits(indefinite), 1.0, indefinite},
    {"1 - indefinite", op::sub, 1.0, of_bits(indefinite), indefinite},
    {"positive NaN * 0", op::mul, of_bits(positive_default), 0.0, positive_default},
    {"inf / positive NaN", op::div, inf, of_bits(positive_default), positive_default},
    {"NaN with payload - inf", op::sub, of_bits(payload_nan), inf, payload_nan},
    {"0 / NaN with payload", op::div, 0.0, of_bits(payload_nan), payload_nan},
    // Ordinary results, infinities and signed zeros: the plain operation's.
    {"1 / 3", op::div, 1.0, 3.0, bits_of(1.0 / 3.0)},
    {"1 / 0", op::div, 1.0, 0.0, bits_of(inf)},
    {"-1 / 0", op::div, -1.0, 0.0, bits_of(-inf)},
    {"0.1 + 0.2", op::add, 0.1, 0.2, bits_of(0.1 + 0.2)},
    {"-0 + -0", op::add, -0.0, -0.0, bits_of(-0.0)},
    {"inf - 1e308", op::sub, inf, 1e308, bits_of(inf)},
    {"1e308 * 10", op::mul, 1e308, 10.0, bits_of(inf)},
    {"-0 * 5", op::mul, -0.0, 5.0, bits_of(-0.0)},
    {"5e-324 / 2", op::div, 5e-324, 2.0, 0u},
};

TEST(InvalidResult, EachOperation) {
  for (const op_case& c : cases) {
    EXPECT_EQ(bits_of(apply(c.o, opaque(c.a), opaque(c.b))), c.want) << c.name;
  }
}

// The fix-up itself, on every processor: a NaN made from two numbers becomes
// the indefinite, whatever NaN the processor made; a NaN operand keeps the
// result the processor gave; a number stays.
TEST(InvalidResult, FixUpOfAMadeNan) {
  struct fix_case {
    const char* name;
    bits result;
    double a, b;
    bits want;
  };
  const fix_case fixes[] = {
      {"positive default NaN from 0 / 0", positive_default, 0.0, 0.0, indefinite},
      {"NaN with payload from inf - inf", payload_nan, inf, inf, indefinite},
      {"the indefinite stays", indefinite, inf, 0.0, indefinite},
      {"first operand a NaN", positive_default, of_bits(positive_default), 1.0, positive_default},
      {"second operand a NaN", payload_nan, 1.0, of_bits(payload_nan), payload_nan},
      {"a number stays", bits_of(2.5), 1.0, 1.5, bits_of(2.5)},
  };
  for (const fix_case& f : fixes) {
    const double got = platform::indefinite_if_made(opaque(of_bits(f.result)), opaque(f.a), opaque(f.b));
    EXPECT_EQ(bits_of(got), f.want) << f.name;
  }
}

}  // namespace
