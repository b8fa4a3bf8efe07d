// The fast path of 10^y: table-driven, double-double, with a rounding test.
// It answers for most y whose power is a normal double; otherwise (too close
// to the middle between two doubles, or near overflow or underflow) it
// returns false and the caller takes the exact path.
#pragma once

namespace platform::fast {

bool pow10(double y, double& out);  // 2^-60 <= |y| <= 309

}  // namespace platform::fast
