// ns per call of the correctly rounded ln, lg and 10^y beside the C library's
// log, log10 and pow(10, y), and of ln and lg of one argument at once
// (ln_and_lg, against ln and lg called apart), on typical inputs: short decimals from 1e-6 to
// 1e6 (the logarithms) and exponents in [-6, 6] (the power); and on
// published hard-to-round inputs, which take the slow exact path. The C
// library is here only for comparison; vantor never calls it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/math/ieee_math.h"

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

// Samples of the published hard-to-round inputs (tests/platform/math/hard_cases/):
// every call takes the slow exact path.
constexpr double hard_ln[] = {
    0x1.a6ae5142326b5p+0, 0x1.5a174991453afp-311, 0x1.5f31ccebbd8a7p-444,
    0x1.1db3f263dccfap-578, 0x1.98c41b316f01fp-713, 0x1.7da3cb14fb4b5p-847,
    0x1.81348f59bf918p-978, 0x1.8df5ccab4591cp+95, 0x1.ce44cc67e8973p+230,
    0x1.4fdf6ac9e7d10p+363, 0x1.c29063c47b7f1p+498, 0x1.48a7bece0063fp+630,
    0x1.752faabdcd515p+760, 0x1.5ecf7022176ccp+893, 0x1.8fa5afee1d565p-7,
    0x1.c5cc1f6a4d7eep-147};
constexpr double hard_lg[] = {
    0x0.0449fb5c8a96ep-1022, 0x1.d78830e3da4a4p-890, 0x1.8c1866c59f44ap-752,
    0x1.4237bdb4f8e37p-613, 0x1.e4198871a0990p-507, 0x1.920ce3fd91d06p-381,
    0x1.a4c79f05bb72dp-256, 0x1.a273c7e18beb3p-127, 0x1.c6c2ea86b66dep+116,
    0x1.00e1cc1774848p+145, 0x1.8084ad461258ap+262, 0x1.0c54c4b67e19dp+430,
    0x1.4f9eca9800161p+513, 0x1.eea4f4c3faa65p+616, 0x1.121cf267a7c00p+976,
    0x1.6a39f43708653p+831};
constexpr double hard_pow10[] = {
    0x1.00292f9da1150p-15, 0x1.31be49e8abd69p-51, 0x1.8bf7ce7254c10p-43,
    0x1.9a957874ffbe9p-35, 0x1.ac625fd1640e6p-12, 0x1.e57f54a715aefp-4,
    0x1.7a0ca75c3abdcp+5, -0x1.15f2ced384f32p-50, -0x1.cbc4c0d8c45c0p-41,
    -0x1.dd032aafa6484p-33, -0x1.ce7907eef7733p-10, -0x1.bc89cd1779d5cp-2,
    -0x1.2b8f2f37a5519p+6, 0x1.032544e55e37ep-21, 0x1.f4b7323206ffdp-14,
    -0x1.eaf817e9fc761p-20};

template <std::size_t n>
std::vector<double> cycled(const double (&sample)[n]) {
  std::vector<double> v(count);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = sample[i % n];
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
void BM_ln_hard(benchmark::State& s) { run<platform::ln>(s, cycled(hard_ln)); }
void BM_lg_hard(benchmark::State& s) { run<platform::lg>(s, cycled(hard_lg)); }
void BM_pow10_hard(benchmark::State& s) { run<platform::pow10>(s, cycled(hard_pow10)); }

}  // namespace

BENCHMARK(BM_ln);
BENCHMARK(BM_c_log);
BENCHMARK(BM_lg);
BENCHMARK(BM_c_log10);
BENCHMARK(BM_ln_and_lg);
BENCHMARK(BM_ln_then_lg);
BENCHMARK(BM_pow10);
BENCHMARK(BM_c_pow10);
BENCHMARK(BM_ln_hard);
BENCHMARK(BM_lg_hard);
BENCHMARK(BM_pow10_hard);
