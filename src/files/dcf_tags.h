#pragma once
// The tag byte in front of each record of a database file: the element's
// class and, for the panel, outputs and groups, the record's version.

#include <cstdint>

namespace velkor {

enum DcfTag : std::uint8_t {
  kTagPanelV0 = 0,
  kTagAdapter = 1,
  kTagZone = 2,
  kTagOutputV3 = 3,
  kTagSetInput = 4,
  kTagIDReader = 5,
  kTagUser = 6,
  kTagGroupV7 = 7,
  kTagPanelV10 = 10,
  kTagOutput = 13,
  kTagGroup = 17,
  kTagPanelV20 = 20,
  kTagPanel = 30,
};

}  // namespace velkor
