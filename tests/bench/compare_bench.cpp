// Comparing the two largest example databases, which differ almost
// everywhere: the worst a comparison of two site files gets.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "example_databases.h"
#include "host/scripted_host.h"
#include "image/config_compare.h"

namespace {

void Make(velkor::Workspace& ws, std::size_t example) {
  velkor::ScriptedHost host;
  if (!velkor::examples::MakeExample(velkor::examples::ExampleDatabases().at(example), ws.db, host)) std::abort();
}

void BM_CompareMaximalExamples(benchmark::State& state) {
  velkor::Workspace a;
  velkor::Workspace b;
  Make(a, 1);
  Make(b, 2);
  std::size_t differences = 0;
  for (auto _ : state) {
    velkor::ConfigComparison c = velkor::CompareConfigurations(a, b, false);
    differences = c.Differences.size();
    benchmark::DoNotOptimize(c);
  }
  state.counters["differences"] = static_cast<double>(differences);
}
BENCHMARK(BM_CompareMaximalExamples)->Unit(benchmark::kMillisecond);

// The same database on both sides: every element matched, every field read.
void BM_CompareMaximalWithItself(benchmark::State& state) {
  velkor::Workspace a;
  velkor::Workspace b;
  Make(a, 1);
  Make(b, 1);
  for (auto _ : state) benchmark::DoNotOptimize(velkor::CompareConfigurations(a, b, false));
}
BENCHMARK(BM_CompareMaximalWithItself)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
