// Error-free transformations on doubles: a sum or a product as an unevaluated
// pair hi + lo that is exact. They use nothing but IEEE additions and
// multiplications, each rounded on its own (no fused multiply-add), so every
// compiler and processor gives the same bits.
#pragma once

namespace platform::dd {

struct pair {
  double hi;
  double lo;
};

// a + b exactly, whatever their magnitudes.
inline pair two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double err = (a - (s - bb)) + (b - bb);
  return {s, err};
}

// a + b exactly when |a| >= |b| (or a is 0).
inline pair fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Splits a into hi + lo, each of at most 26 significant bits, so that products
// of halves are exact. |a| must stay well below 2^996.
inline pair split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// a * b exactly, for b already split into halves (bh, bl).
inline pair two_prod(double a, pair b) {
  const double p = a * (b.hi + b.lo);
  const pair as = split(a);
  const double err = ((as.hi * b.hi - p) + as.hi * b.lo + as.lo * b.hi) + as.lo * b.lo;
  return {p, err};
}

inline pair two_prod(double a, double b) { return two_prod(a, split(b)); }

}  // namespace platform::dd
