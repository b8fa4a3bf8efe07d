// ns per call of the correctly rounded ln, lg and 10^y beside the C library's
// log, log10 and pow(10, y), and of ln and lg of one argument at once
// (ln_and_lg, against ln and lg called apart), on typical inputs: short decimals from 1e-6 to
// 1e6 (the logarithms) and exponents in [-6, 6] (the power). The C library is
// here only for comparison; vantor never calls it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/ieee_math.h"

namespace {

constexpr int count = 1 << 16;  // a power of two, cycled through; enough that the
                                 // rare exact-path inputs weigh as in a real run

// Decimals of 2 to 6 significant digits times 10^-6 .. 10^6.
std::vector<double> short_decimals() {
  std::mt19937_64 rng(11);
  std::vector<double> v(count);
  for (double& x : v) {
    const int digits = 2 + static_cast<int>(rng() % 5);
    double mant = 1.0;
    for (int d = 1; d < digits; ++d) mant *= 10.0;
    const double m = mant + static_cast<double>(rng() % static_cast<std::uint64_t>(9 * mant));
    const int e = static_cast<int>(rng() % 13) - 6 - (digits - 1);
    x = e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
  }
  return v;
}

std::vector<double> exponents() {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> d(-6.0, 6.0);
  std::vector<double> v(count);
  for (double& y : v) y = d(rng);
  return v;
}

template <double (*F)(double)>
void run(benchmark::State& state, const std::vector<double>& in) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(in[i]));
    i = (i + 1) & (count - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

double c_log(double x) { return std::log(x); }
double c_log10(double x) { return std::log10(x); }
double c_pow10(double y) { return std::pow(10.0, y); }

// Both logarithms of each argument, at once or apart.
template <platform::ln_lg (*F)(double)>
void run_both(benchmark::State& state, const std::vector<double>& in) {
  std::size_t i = 0;
  for (auto _ : state) {
    const platform::ln_lg v = F(in[i]);
    benchmark::DoNotOptimize(v.ln);
    benchmark::DoNotOptimize(v.lg);
    i = (i + 1) & (count - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

platform::ln_lg ln_then_lg(double x) { return {platform::ln(x), platform::lg(x)}; }

void BM_ln(benchmark::State& s) { run<platform::ln>(s, short_decimals()); }
void BM_c_log(benchmark::State& s) { run<c_log>(s, short_decimals()); }
void BM_lg(benchmark::State& s) { run<platform::lg>(s, short_decimals()); }
void BM_c_log10(benchmark::State& s) { run<c_log10>(s, short_decimals()); }
void BM_ln_and_lg(benchmark::State& s) { run_both<platform::ln_and_lg>(s, short_decimals()); }
void BM_ln_then_lg(benchmark::State& s) { run_both<ln_then_lg>(s, short_decimals()); }
void BM_pow10(benchmark::State& s) { run<platform::pow10>(s, exponents()); }
void BM_c_pow10(benchmark::State& s) { run<c_pow10>(s, exponents()); }

}  // namespace

BENCHMARK(BM_ln);
BENCHMARK(BM_c_log);
BENCHMARK(BM_lg);
BENCHMARK(BM_c_log10);
BENCHMARK(BM_ln_and_lg);
BENCHMARK(BM_ln_then_lg);
BENCHMARK(BM_pow10);
BENCHMARK(BM_c_pow10);
