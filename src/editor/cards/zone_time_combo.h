#pragma once
// The zone reaction time combo of the module and adapter cards: the rows of
// the zone reaction time list; the device's ZonesControlTime is the row. A
// device without zones shows it disabled and without a row.

#include <QComboBox>

#include "model/elements.h"

namespace velkor::editor {

class ZoneTimeCombo : public QComboBox {
  Q_OBJECT
 public:
  ZoneTimeCombo(const char* name, Variant variant, QWidget* parent);

  void ShowZoneTime(const TAdapter& device);
};

}  // namespace velkor::editor
