// The database file reader on arbitrary bytes: it must reject or accept
// without undefined behaviour, and whatever it accepts must save and load
// again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/dcf.h"
#include "host/scripted_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > velkor::kDcfMaxFileSize) return 0;
  for (velkor::Variant variant : {velkor::Variant::Current, velkor::Variant::Legacy}) {
    velkor::Database db(variant);
    velkor::ScriptedHost host;
    bool filter = false;
    if (!velkor::DecodeDcf(db, host, std::span<const std::uint8_t>(data, size), filter)) continue;
    velkor::ProcessDataBase(db);

    std::vector<std::uint8_t> first;
    if (!velkor::EncodeDcf(db, host, first)) std::abort();
    velkor::Database again(variant);
    velkor::ScriptedHost quiet;
    if (!velkor::DecodeDcf(again, quiet, first, filter)) std::abort();
    std::vector<std::uint8_t> second;
    if (!velkor::EncodeDcf(again, quiet, second) || second != first) std::abort();
  }
  return 0;
}
