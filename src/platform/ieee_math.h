// Logarithms and powers with the IEEE special values of the legacy platform:
// every invalid operation gives the indefinite NaN (sign bit set, quiet, no
// payload), a NaN operand passes through quieted, log of 0 is -infinity.
// Every result is the exact value rounded to the nearest double, computed
// with integer and plain double arithmetic only, so that every compiler,
// C library and processor gives the same bits.
#pragma once

namespace platform {

double indefinite();     // the indefinite NaN, bits 0xFFF8000000000000
double ln(double x);     // natural logarithm
double lg(double x);     // base-10 logarithm
double pow10(double y);  // 10 to the power y

}  // namespace platform
