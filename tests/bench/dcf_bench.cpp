// Saving and loading the largest example database: what the user waits for
// behind the conversion window.

#include <benchmark/benchmark.h>

#include "example_databases.h"
#include "files/dcf.h"
#include "host/scripted_host.h"

namespace {

// Builds the database of example 1 on the first call only, through a function-local static and a
// lambda that runs once. Every benchmark in this file then gets the same database, and the build's
// cost stays out of every timing.
velkor::Database& Maximal() {
  static velkor::Database db;
  static bool made = [] {
    velkor::ScriptedHost host;
    return velkor::examples::MakeExample(velkor::examples::ExampleDatabases().at(1), db, host);
  }();
  (void)made;
  return db;
}

// One byte vector is reused across iterations. The bytes processed are the iteration count times
// the size of the last encoding, so each encoding is taken to be the same length.
void BM_EncodeMaximal(benchmark::State& state) {
  velkor::Database& db = Maximal();
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    velkor::ScriptedHost quiet;
    benchmark::DoNotOptimize(velkor::EncodeDcf(db, quiet, bytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EncodeMaximal);

// Encodes once, untimed, and skips the case if that fails. Each timed iteration decodes into a
// fresh Database with a fresh host, so no iteration sees what an earlier one loaded.
void BM_DecodeMaximal(benchmark::State& state) {
  velkor::ScriptedHost host;
  std::vector<std::uint8_t> bytes;
  if (!velkor::EncodeDcf(Maximal(), host, bytes)) {
    state.SkipWithError("the example does not encode");
    return;
  }
  for (auto _ : state) {
    velkor::Database db;
    velkor::ScriptedHost quiet;
    bool filter = false;
    benchmark::DoNotOptimize(velkor::DecodeDcf(db, quiet, bytes, filter));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeMaximal);

}  // namespace

BENCHMARK_MAIN();
