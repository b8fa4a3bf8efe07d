#include "platform/math/detail/accurate/fixed_point.h"

#include <bit>

namespace platform::fixed {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Gives a the sign neg; a zero is never negative, so that each value has one
// form. In place: the numbers are large enough that copies show.
void set_sign(number& a, bool neg) { a.neg = neg && !is_zero(a); }

int compare_mag(const number& a, const number& b) {
  for (int i = 0; i <= a.frac; ++i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

// |a| + |b|; the integer limb must not overflow.
number add_mag(const number& a, const number& b) {
  number r = zero(a.frac);
  u64 carry = 0;
  for (int i = a.frac; i >= 0; --i) {
    const u64 t = u64{a.limb[i]} + b.limb[i] + carry;
    r.limb[i] = static_cast<u32>(t);
    carry = t >> 32;
  }
  return r;
}

// |a| - |b| for |a| >= |b|.
number sub_mag(const number& a, const number& b) {
  number r = zero(a.frac);
  u64 borrow = 0;
  for (int i = a.frac; i >= 0; --i) {
    const u64 t = u64{a.limb[i]} - b.limb[i] - borrow;
    r.limb[i] = static_cast<u32>(t);
    borrow = (t >> 32) & 1;
  }
  return r;
}

// Signed sum of a and (b with its sign flipped when flip).
number add_signed(const number& a, const number& b, bool flip) {
  const bool bneg = b.neg != flip;
  number r;
  if (a.neg == bneg) {
    r = add_mag(a, b);
    set_sign(r, a.neg);
  } else if (compare_mag(a, b) >= 0) {
    r = sub_mag(a, b);
    set_sign(r, a.neg);
  } else {
    r = sub_mag(b, a);
    set_sign(r, bneg);
  }
  return r;
}

// The bit of weight 2^w of |a|.
int bit_at(const number& a, int w) {
  if (w >= 32 || w < -32 * a.frac) return 0;
  const int i = w >= 0 ? 0 : (-w + 31) / 32;
  return static_cast<int>((a.limb[i] >> (w + 32 * i)) & 1u);
}

// Whether |a| has a bit set below weight 2^w.
bool any_below(const number& a, int w) {
  if (w <= -32 * a.frac) return false;
  if (w > 32) w = 32;
  const int i = w > 0 ? 0 : (-w + 32) / 32;  // limb holding weight 2^(w-1)
  const int shift = w + 32 * i;             // bits of that limb below 2^w
  if (shift > 0 && (a.limb[i] & ((shift >= 32) ? ~u32{0} : ((u32{1} << shift) - 1))) != 0) return true;
  for (int j = i + 1; j <= a.frac; ++j)
    if (a.limb[j] != 0) return true;
  return false;
}

}  // namespace

number zero(int frac) {
  number r{};
  r.frac = frac;
  r.neg = false;
  return r;
}

number from_int(u32 v, int frac) {
  number r = zero(frac);
  r.limb[0] = v;
  return r;
}

number from_double(double x, int frac) {
  number r = zero(frac);
  const u64 bits = std::bit_cast<u64>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  u64 mant = bits & ((u64{1} << 52) - 1);
  int e = biased == 0 ? -1074 : biased - 1075;  // x = mant * 2^e
  if (biased != 0) mant |= u64{1} << 52;
  for (int b = 0; b < 53; ++b) {
    if ((mant >> b) & 1) {
      const int w = e + b;
      const int i = w >= 0 ? 0 : (-w + 31) / 32;
      r.limb[i] |= u32{1} << (w + 32 * i);
    }
  }
  set_sign(r, (bits >> 63) != 0);
  return r;
}

number ulps(u32 n, int frac) {
  number r = zero(frac);
  r.limb[frac] = n;
  return r;
}

bool is_zero(const number& a) {
  for (int i = 0; i <= a.frac; ++i)
    if (a.limb[i] != 0) return false;
  return true;
}

number neg(number a) {
  set_sign(a, !a.neg);
  return a;
}

number add(const number& a, const number& b) { return add_signed(a, b, false); }
number sub(const number& a, const number& b) { return add_signed(a, b, true); }

number mul(const number& a, const number& b) {
  const int n = a.frac;
  // Full product of the limbs, index i + j has weight 2^(-32 (i + j)).
  u32 acc[2 * max_frac + 2] = {};
  for (int i = n; i >= 0; --i) {
    u64 carry = 0;
    for (int j = n; j >= 0; --j) {
      const u64 t = u64{a.limb[i]} * b.limb[j] + acc[i + j + 1] + carry;
      acc[i + j + 1] = static_cast<u32>(t);
      carry = t >> 32;
    }
    acc[i] = static_cast<u32>(carry);
  }
  // acc[k] has weight 2^(-32 (k - 1)); keep weights 2^0 .. 2^(-32 n).
  number r = zero(n);
  for (int k = 0; k <= n; ++k) r.limb[k] = acc[k + 1];
  set_sign(r, a.neg != b.neg);
  return r;
}

number mul_small(const number& a, u32 m) {
  number r = zero(a.frac);
  u64 carry = 0;
  for (int i = a.frac; i >= 0; --i) {
    const u64 t = u64{a.limb[i]} * m + carry;
    r.limb[i] = static_cast<u32>(t);
    carry = t >> 32;
  }
  set_sign(r, a.neg);
  return r;
}

number div_small(const number& a, u32 d) {
  number r = zero(a.frac);
  u64 rem = 0;
  for (int i = 0; i <= a.frac; ++i) {
    const u64 t = (rem << 32) | a.limb[i];
    r.limb[i] = static_cast<u32>(t / d);
    rem = t % d;
  }
  set_sign(r, a.neg);
  return r;
}

number div(const number& a, const number& b) {
  // Restoring binary division of the integer A * 2^(32 frac) by B, where A and
  // B are the limbs read as integers: the quotient's limbs are a / b.
  const int n = a.frac;
  const int len = n + 2;  // remainder limbs: one more than B for 2R + 1
  u32 rem[max_frac + 3] = {};
  u32 den[max_frac + 3] = {};
  for (int i = 0; i <= n; ++i) den[i + 1] = b.limb[i];
  number q = zero(n);
  const int total = 32 * (2 * n + 1);
  for (int bit = 0; bit < total; ++bit) {
    // Next bit of the dividend, most significant first.
    const int li = bit / 32;
    const u32 in = li <= n ? (a.limb[li] >> (31 - bit % 32)) & 1u : 0u;
    for (int i = 0; i < len - 1; ++i) rem[i] = (rem[i] << 1) | (rem[i + 1] >> 31);
    rem[len - 1] = (rem[len - 1] << 1) | in;
    int c = 0;
    for (int i = 0; i < len && c == 0; ++i)
      if (rem[i] != den[i]) c = rem[i] < den[i] ? -1 : 1;
    const u32 qbit = c >= 0 ? 1u : 0u;
    if (qbit) {
      u64 borrow = 0;
      for (int i = len - 1; i >= 0; --i) {
        const u64 t = u64{rem[i]} - den[i] - borrow;
        rem[i] = static_cast<u32>(t);
        borrow = (t >> 32) & 1;
      }
    }
    // Shift the quotient left by one and bring in the new bit.
    for (int i = 0; i < n; ++i) q.limb[i] = (q.limb[i] << 1) | (q.limb[i + 1] >> 31);
    q.limb[n] = (q.limb[n] << 1) | qbit;
  }
  set_sign(q, a.neg != b.neg);
  return q;
}

number ratio(u64 num, u64 den, int frac) {
  // Restoring binary division, one quotient bit at a time; the remainder
  // stays below 2 den < 2^63.
  number q = zero(frac);
  u64 rem = num;
  for (int i = 1; i <= frac; ++i) {
    u32 limb = 0;
    for (int b = 0; b < 32; ++b) {
      rem <<= 1;
      limb <<= 1;
      if (rem >= den) {
        rem -= den;
        limb |= 1;
      }
    }
    q.limb[i] = limb;
  }
  return q;
}

double round_scaled(const number& a, int k) {
  const u64 sign = a.neg ? u64{1} << 63 : 0;
  int lead = -1;  // limb index of the leading bit
  for (int i = 0; i <= a.frac; ++i)
    if (a.limb[i] != 0) {
      lead = i;
      break;
    }
  if (lead < 0) return std::bit_cast<double>(sign);
  const int top = 31 - std::countl_zero(a.limb[lead]) - 32 * lead;  // weight of the leading bit
  const int e = top + k;                                            // exponent of the value
  if (e > 1023) return std::bit_cast<double>(sign | 0x7FF0000000000000u);
  const int u = e - 52 > -1074 ? e - 52 : -1074;  // weight of the last bit kept, in the value
  const int w0 = u - k;                           // the same weight in a
  u64 q = 0;
  for (int w = top; w >= w0; --w) q = (q << 1) | static_cast<u64>(bit_at(a, w));
  const int half = bit_at(a, w0 - 1);
  const bool sticky = any_below(a, w0 - 1);
  if (half && (sticky || (q & 1))) ++q;
  int ue = u;
  if (q == (u64{1} << 53)) {
    q >>= 1;
    ++ue;
  }
  if (q < (u64{1} << 52)) return std::bit_cast<double>(sign | q);  // subnormal or zero
  const u64 biased = static_cast<u64>(ue + 52 + 1023);
  if (biased >= 2047) return std::bit_cast<double>(sign | 0x7FF0000000000000u);
  return std::bit_cast<double>(sign | (biased << 52) | (q & ((u64{1} << 52) - 1)));
}

}  // namespace platform::fixed
