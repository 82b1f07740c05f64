/*
 * Builds the zone reaction time combo from the variant's catalogue of reaction times, and shows a
 * device's ZonesControlTime as the selected row, or no row when the device has no zones.
 */
#include "cards/zone_time_combo.h"

#include "cards/card_layout.h"
#include "model/catalogues.h"
#include "qt_text.h"

namespace velkor::editor {

ZoneTimeCombo::ZoneTimeCombo(const char* name, Variant variant, QWidget* parent) : QComboBox(parent) {
  setObjectName(QString::fromLatin1(name));
  setFixedHeight(kFieldHeight);
  UseFieldColours(this);
  for (std::string_view label : CataloguesFor(variant).ZoneReactionTimes) addItem(Qs(label));
}

void ZoneTimeCombo::ShowZoneTime(const TAdapter& device) {
  const bool zones = device.ZonesTotal != 0;
  setEnabled(zones);
  // ZonesControlTime is used directly as a row index into the list added in the constructor; -1
  // clears the selection, so a zoneless device shows an empty, disabled box.
  setCurrentIndex(zones ? device.ZonesControlTime : -1);
}

}  // namespace velkor::editor
