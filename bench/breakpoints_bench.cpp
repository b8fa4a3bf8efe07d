// The simplified breakpoints at full size (200,000 product points) written
// to a file: a single power law, where only two lines come out, and a zigzag
// whose slope changes at every point, so every point is a line in the file
// and on the console (the console is sent to /dev/null while timing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/files/text_writer.h"
#include "product/product.h"
#include "quiet_stdout.h"

namespace {

product_table prod;
double exc_freq[max_points];
platform::text_writer out;

enum class shape { power_law, zigzag };

void prepare(shape s) {
  for (std::int32_t i = 0; i < max_points; ++i) {
    const double f = 1 + i * 0.5;
    exc_freq[i] = f;
    prod.freq[i] = f;
    prod.amp[i] = s == shape::power_law ? 3 * f * f : (i % 2 == 0 ? 1.0 : 2.0) * f;
  }
}

void run(benchmark::State& state, shape s) {
  prepare(s);
  const std::string path = "/tmp/vantor_breakpoints_bench_" + std::to_string(getpid());
  {
    quiet_stdout quiet;
    for (auto _ : state) {
      out.open(path.c_str());
      simplify_breakpoints(prod, exc_freq, max_points - 1, out);
      if (!out.close()) state.SkipWithError("write failed");
    }
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * max_points);
}

void BM_BreakpointsPowerLaw(benchmark::State& state) { run(state, shape::power_law); }
void BM_BreakpointsEveryPointSelected(benchmark::State& state) { run(state, shape::zigzag); }

BENCHMARK(BM_BreakpointsPowerLaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreakpointsEveryPointSelected)->Unit(benchmark::kMillisecond);

}  // namespace
