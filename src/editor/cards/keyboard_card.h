#pragma once
// The keyboard card (TabSheetKeyboard): a keyboard on the RS-485 bus.

#include "cards/bus_device_card.h"

namespace velkor::editor {

class KeyboardCard : public BusDeviceCard {
  Q_OBJECT
 public:
  KeyboardCard(CardContext& context, QWidget* parent);

  void ShowKeyboard() { ShowDevice(); }

 private:
  void KeyboardChangeEvent(QObject* sender) { ChangeDevice(sender); }
};

}  // namespace velkor::editor
