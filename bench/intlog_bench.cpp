// intlog on a full table: 200,000 points resampled onto a grid of about
// 199,990 points, for a table in ascending order, for the same table with
// its inner points shuffled (first and last kept, so the grid is the same),
// and for a flat table whose one amplitude is hard to round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "quiet_stdout.h"
#include "tables/tables.h"

namespace {

func_table input;
func_table work;

// The amplitudes of the flat table: one value whose logarithm rounds only on
// the slow exact path.
constexpr double hard_to_round = 0x1.cd494ec3ad3a2p+981;

enum class shape { ascending, shuffled, flat_hard };

void make_input(shape s) {
  const bool shuffled = s == shape::shuffled;
  for (std::int32_t k = 0; k < max_points; ++k) {
    input.freq[k] = 1.0 + k;
    input.amp[k] = s == shape::flat_hard ? hard_to_round : 1.0 + (k % 97) * 0.5;
  }
  if (shuffled) {
    std::mt19937 rng(7);
    std::shuffle(input.freq + 1, input.freq + max_points - 1, rng);
  }
  input.last = max_points - 1;
}

void run(benchmark::State& state, shape s) {
  make_input(s);
  // (200000 - 1) / 199989 steps: q is just below 199989, nn 199989.
  bandwidth = (input.freq[max_points - 1] - input.freq[0]) / 199988.5;
  quiet_stdout quiet;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(input.freq, input.freq + max_points, work.freq);
    std::copy(input.amp, input.amp + max_points, work.amp);
    work.last = input.last;
    state.ResumeTiming();
    intlog(work.freq, work.amp, work.last);
    benchmark::DoNotOptimize(work.last);
  }
  state.counters["last"] = work.last;
}

void BM_intlog_ascending(benchmark::State& state) { run(state, shape::ascending); }
void BM_intlog_shuffled(benchmark::State& state) { run(state, shape::shuffled); }
void BM_intlog_flat_hard(benchmark::State& state) { run(state, shape::flat_hard); }

BENCHMARK(BM_intlog_ascending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_intlog_shuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_intlog_flat_hard)->Unit(benchmark::kMillisecond);

}  // namespace
