// Inputs shared by the tests of ln, lg and pow10: the published hard-to-round
// cases (hard_cases/), a fixed pseudo-random sample of the kinds of input
// that matter, and the digest of a run's result bits. The same inputs on
// every platform: the generator is our own and every input is made with
// integer arithmetic or one correctly rounded operation.
#pragma once

#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ieee_inputs {

enum class fn { ln, lg, pow10 };

inline const char* file_name(fn f) {
  return f == fn::ln ? "log.txt" : f == fn::lg ? "log10.txt" : "exp10.txt";
}

// One double written as C's %a does: [-]0x1.<hex>p<exp> or [-]0x0.<hex>p-1022.
inline bool parse_hex_double(const std::string& s, double& out) {
  std::size_t i = 0;
  std::uint64_t sign = 0;
  if (i < s.size() && s[i] == '-') {
    sign = std::uint64_t{1} << 63;
    ++i;
  }
  if (s.compare(i, 2, "0x") != 0 || i + 3 >= s.size()) return false;
  const char lead = s[i + 2];
  if ((lead != '0' && lead != '1') || s[i + 3] != '.') return false;
  i += 4;
  std::uint64_t mant = 0;
  int digits = 0;
  for (; i < s.size() && s[i] != 'p'; ++i, ++digits) {
    const char c = s[i];
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0 || digits == 13) return false;
    mant = mant << 4 | static_cast<std::uint64_t>(v);
  }
  if (i >= s.size()) return false;
  mant <<= 4 * (13 - digits);
  const int e = std::stoi(s.substr(i + 1));
  std::uint64_t bits;
  if (lead == '1') {
    if (e < -1022 || e > 1023) return false;
    bits = static_cast<std::uint64_t>(e + 1023) << 52 | mant;
  } else {
    if (e != -1022) return false;
    bits = mant;
  }
  out = std::bit_cast<double>(sign | bits);
  return true;
}

// Every input of hard_cases/<file>; empty when the file cannot be read.
inline std::vector<double> hard_cases(fn f) {
  std::vector<double> v;
  std::ifstream in(std::string(VANTOR_HARD_CASES) + "/" + file_name(f));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double x;
    if (parse_hex_double(line, x)) v.push_back(x);
  }
  return v;
}

// splitmix64: small, fast, and the same sequence everywhere.
class rng {
 public:
  explicit rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }

 private:
  std::uint64_t s_;
};

inline double pow10_exact(int k) {  // 10^k, 0 <= k <= 22: exact
  double p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

// A decimal of 2 to 6 significant digits times 10^-6 .. 10^6, rounded once.
inline double short_decimal(rng& r) {
  const int digits = 2 + static_cast<int>(r.below(5));
  const double low = pow10_exact(digits - 1);
  const double m = low + static_cast<double>(r.below(static_cast<std::uint64_t>(9 * low)));
  const int e = static_cast<int>(r.below(13)) - 6 - (digits - 1);
  return e >= 0 ? m * pow10_exact(e) : m / pow10_exact(-e);
}

inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

// A positive argument of the logarithms, the kinds in turn: short decimals,
// any positive finite double, subnormals, next to 1, next to 10^k.
inline double log_argument(rng& r, std::uint64_t i) {
  switch (i % 5) {
    case 0:
      return short_decimal(r);
    case 1:
      return from_bits(1 + r.below(0x7FEFFFFFFFFFFFFFu));
    case 2:
      return from_bits(1 + r.below(0x000FFFFFFFFFFFFFu));
    case 3: {  // 1 +- up to 2^40 ulps, most of them within a few
      const std::uint64_t spread = std::uint64_t{1} << (r.below(41));
      const std::uint64_t one = 0x3FF0000000000000u;
      return from_bits(r.below(2) ? one + r.below(spread) : one - 1 - r.below(spread));
    }
    default: {  // the double nearest 10^k, k in -30 .. 30, +- up to 64 ulps
      const int k = static_cast<int>(r.below(61)) - 30;
      const double p = k >= 0 ? (k <= 22 ? pow10_exact(k) : pow10_exact(22) * pow10_exact(k - 22))
                              : (k >= -22 ? 1 / pow10_exact(-k) : 1 / pow10_exact(22) / pow10_exact(-k - 22));
      const auto d = static_cast<std::int64_t>(r.below(129)) - 64;
      return from_bits(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(p)) + d));
    }
  }
}

// An exponent of pow10, the kinds in turn: short decimals in [-6, 6], any
// exponent from below the underflow to above the overflow, near the limits,
// next to integers, tiny ones.
inline double pow10_argument(rng& r, std::uint64_t i) {
  const double unit = 0x1p-53;
  const double u = static_cast<double>(r.next() >> 11) * unit;  // [0, 1)
  switch (i % 5) {
    case 0:
      return (static_cast<double>(r.below(1200001)) - 600000.0) / 100000.0;
    case 1:
      return -330.0 + u * 645.0;
    case 2:  // [-324, -307] (subnormal results) or [307, 308.3] (overflow)
      return r.below(2) ? -324.0 + u * 17.0 : 307.0 + u * 1.3;
    case 3: {
      const double k = static_cast<double>(r.below(641)) - 320.0;
      const auto d = static_cast<std::int64_t>(r.below(2001)) - 1000;
      return k == 0 ? static_cast<double>(d) * 0x1p-40
                    : from_bits(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(k)) + d));
    }
    default: {
      const double t = from_bits(0x3C00000000000000u + r.below(0x0400000000000000u));  // 2^-63 .. 2^1
      return r.below(2) ? t : -t;
    }
  }
}

inline double argument(fn f, rng& r, std::uint64_t i) {
  return f == fn::pow10 ? pow10_argument(r, i) : log_argument(r, i);
}

inline std::uint64_t seed(fn f) { return f == fn::ln ? 101 : f == fn::lg ? 102 : 103; }

// FNV-1a 64 over the result bits, least significant byte first.
class digest {
 public:
  void add(double v) {
    std::uint64_t b = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i, b >>= 8) h_ = (h_ ^ (b & 0xFF)) * 0x100000001B3u;
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325u;
};

// The fixed sample that the digest covers, per function, after the hard cases.
constexpr std::uint64_t digest_sample = 20000;

// The digest of the correctly rounded results over the hard cases and the
// sample (ieee_math_mpfr_test checks that these are MPFR's).
inline std::uint64_t expected_digest(fn f) {
  return f == fn::ln ? 0xC643CC5A1367FDE3u : f == fn::lg ? 0x274495B0C86BF624u : 0xC5110E02DF13ACB5u;
}

}  // namespace ieee_inputs
