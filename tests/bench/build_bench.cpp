// Building the panel image of the largest example databases with the
// structure listing, the INI description and the keyboard programming sheet
// (and the legacy example in the legacy program): what the user waits for
// behind the conversion window.

#include <benchmark/benchmark.h>

#include <string>

#include "files/dcf.h"
#include "host/scripted_host.h"
#include "image/builder.h"
#include "model/captions.h"

namespace {

// Answers Yes, shows nothing and skips the closing pause.
class QuietHost : public velkor::Host {
 public:
  void Message(velkor::MessageIcon, std::string_view, std::string_view) override { ++messages; }
  bool Ask(velkor::MessageIcon, std::string_view, std::string_view) override { return true; }
  int messages = 0;
};

void BM_BuildExample(benchmark::State& state, const std::string& file, velkor::Variant variant) {
  velkor::Workspace ws(variant);
  velkor::ScriptedHost loader;
  if (!velkor::DBConvertFromFile(ws.db, loader, std::string(VELKOR_EXAMPLES_DIR) + "/" + file,
                                 ws.BitCheckBoxController)) {
    state.SkipWithError("the example does not load");
    return;
  }
  velkor::ProcessDataBase(ws.db);
  velkor::BuildSettings settings = velkor::SettingsFromEditor(ws);
  settings.IniExport = true;
  const velkor::ListingStamp stamp = velkor::SystemListingStamp(variant);
  velkor::BuiltImage built;
  QuietHost host;
  for (auto _ : state) {
    if (!velkor::DBConvertToPPK(ws.db, host, settings, stamp, built)) {
      state.SkipWithError("the example does not build");
      return;
    }
    benchmark::DoNotOptimize(built.Image.data());
  }
  std::size_t bytes = 0;
  for (const auto& line : built.Ini) bytes += line.size() + 2;
  state.counters["listing_lines"] = static_cast<double>(built.Listing.Lines.size());
  state.counters["sheet_lines"] = static_cast<double>(built.Sheet.Lines.size());
  state.counters["ini_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_BuildExample, maximal, std::string("maximal.dcf"), velkor::Variant::Current)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildExample, maximal_outputs, std::string("maximal-outputs.dcf"), velkor::Variant::Current)
    ->Unit(benchmark::kMicrosecond);
// The legacy build adds the access configurations and their two categories.
BENCHMARK_CAPTURE(BM_BuildExample, legacy_site, std::string("legacy-site.dcf"), velkor::Variant::Legacy)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
