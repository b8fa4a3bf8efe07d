// The two-column reader on a full-size file, in bytes per second: the short
// form ("%.6e" amplitudes) and 17 significant digits ("%.17g" amplitudes,
// as a program that keeps every bit of a double writes them); frequencies
// written as the whole-run benchmark writes them ("%.6e").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "tables/tables.h"

namespace {

func_table table;

void read_file(benchmark::State& state, const char* amplitude_format) {
  std::FILE* f = std::tmpfile();
  char line[96];
  long bytes = 0;
  for (int i = 0; i < max_points; ++i) {
    const double fr = 1.05 + i * 0.1;
    const double amp = 0.04 * (1 + 0.2 * std::sin(fr / 700.0)) / (1 + fr / 2000.0);
    int n = std::snprintf(line, sizeof line, "%.6e ", fr);
    n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), amplitude_format, amp);
    line[n++] = '\n';
    bytes += static_cast<long>(std::fwrite(line, 1, static_cast<std::size_t>(n), f));
  }
  for (auto _ : state) {
    std::rewind(f);
    read_table(f, table);
    benchmark::DoNotOptimize(table.last);
  }
  std::fclose(f);
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ReadTable(benchmark::State& state) { read_file(state, "%.6e"); }
void BM_ReadTable17Digits(benchmark::State& state) { read_file(state, "%.17g"); }
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTable17Digits)->Unit(benchmark::kMillisecond);

}  // namespace
