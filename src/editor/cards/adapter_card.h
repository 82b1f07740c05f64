#pragma once
// The adapter card (TabSheetAdapter): a device on the RS-485 bus that is not
// a keyboard, with its zone reaction time and resource block.

#include "cards/bus_device_card.h"

namespace velkor::editor {

class AdapterCard : public BusDeviceCard {
  Q_OBJECT
 public:
  AdapterCard(CardContext& context, QWidget* parent);

  void ShowAdapter() { ShowDevice(); }

 private:
  void AdapterChangeEvent(QObject* sender) { ChangeDevice(sender); }
};

}  // namespace velkor::editor
