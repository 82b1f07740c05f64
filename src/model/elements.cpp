/*
 * Sets up the defaults of new elements. TPPK's constructor sets the name and, for the current
 * variant only, a PIN. AdapterTypeOf maps a placement and device type to capacities and a serial
 * number, and the TAdapter constructor copies them. TGroup's constructor fills a weekly guard
 * schedule. ElementObject gives the address that typed references compare against.
 */
#include "model/elements.h"

#include "text/cp1251.h"

namespace velkor {

TPPK::TPPK(Variant variant) : Name("Новый ППК"_w) {
  // The legacy card edits the SIM PIN itself and starts it empty.
  if (variant == Variant::Current) CardPinCode = "4807"_w;
}

// Any placement other than 0 or 1, or a type without a case, yields an all-zero AdapterType: no
// capacities and not in the enclosure. The legacy variant also gets zeros for placement 0 type 6
// and placement 1 types 8 and 9.
AdapterType AdapterTypeOf(Variant variant, byte placement, byte deviceType) {
  const bool legacy = variant == Variant::Legacy;
  if (placement == 0) {
    switch (deviceType) {
      case 0: return {0, 8, 1, 1, 0, 1, true};
      case 1: return {1, 0, 0, 0, 0, 2, true};
      case 2: return {0, 0, 2, 0, 0, 3, true};
      case 3: return {0, 0, 4, 0, 0, 3, true};
      case 4: return {0, 0, 0, 0, 0, 3, true};
      case 5: return {};
      case 6: return legacy ? AdapterType{} : AdapterType{1, 0, 0, 0, 0, 2, true};
      default: return {};
    }
  }
  if (placement == 1) {
    switch (deviceType) {
      case 0: return legacy ? AdapterType{1, 2, 1, 0, 0, 0, false} : AdapterType{1, 3, 1, 0, 0, 0, false};
      case 1: return {0, 8, 0, 0, 0, 0, false};
      case 2: return {1, 0, 0, 0, 0, 0, false};
      case 3: return {1, 0, 0, 0, 0, 0, false};
      case 4: return {0, 0, 2, 0, 0, 0, false};
      case 5: return {0, 0, 4, 0, 0, 0, false};
      case 6: return {0, 0, 0, 4, 0, 0, false};
      case 7: return {0, 0, 0, 0, 3, 0, false};
      case 8: return legacy ? AdapterType{} : AdapterType{0, 0, 0, 0, 1, 0, false};
      case 9: return legacy ? AdapterType{} : AdapterType{1, 0, 0, 0, 0, 0, false};
      default: return {};
    }
  }
  return {};
}

// NetNumber and the derived counts keep their defaults; Location is set only for types marked
// InEnclosure.
TAdapter::TAdapter(byte placement, byte deviceType, Variant variant) : Placement(placement), DeviceType(deviceType) {
  AdapterType t = AdapterTypeOf(variant, placement, deviceType);
  IsKeyboard = t.IsKeyboard;
  ZonesTotal = t.ZonesTotal;
  OutputsTotal = t.OutputsTotal;
  SetInputsTotal = t.SetInputsTotal;
  ReadersTotal = t.ReadersTotal;
  SerialNumber = t.SerialNumber;
  if (t.InEnclosure) Location = "Расположен в корпусе ППК"_w;
}

TGroup::TGroup() {
  // Indices 0 to 4 get 18:00 to 09:00 and are working days; indices 5 and 6 get 00:00 to 23:59 and
  // DayOff 1. For example, day 5 sets weekend true, so GuardFrom is 00:00 and DayOff is 1.
  for (int day = 0; day < 7; ++day) {
    const bool weekend = day >= 5;
    GuardFrom[static_cast<std::size_t>(day)] = weekend ? "00:00" : "18:00";
    GuardTo[static_cast<std::size_t>(day)] = weekend ? "23:59" : "09:00";
    DayOff[static_cast<std::size_t>(day)] = weekend ? 1 : 0;
  }
}

// Returns the address of the alternative stored inside the variant, so it matches a typed
// reference only while the element stays where it is.
const void* ElementObject(const Element& element) {
  return std::visit([](const auto& e) -> const void* { return &e; }, element);
}

}  // namespace velkor
