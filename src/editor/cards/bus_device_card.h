#pragma once
// What the adapter card and the keyboard card share: a device on the RS-485
// bus with its net number and type, its location as a two-part edit, the
// serial number of its microcontroller, the panel's reactions to its
// events, the renumber button and (not in the legacy program)
// "Программировать". The adapter card adds the zone reaction time and the
// resource block.

#include <array>
#include <functional>

#include "cards/card.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor::editor {

class ReactionCombo;
class ResourceBlock;
class SerialNumberEdit;
class TwoPartEdit;
class ZoneTimeCombo;

// The names and captions that differ between the two cards.
struct BusDeviceCardText {
  const char* page;
  const char* kind;  // "Adapter" or "Keyboard", the middle of the control names
  QString attributes, netNumber, type, settings, reactions, tamper, renumber;
  int locateLength, locate1Length;
  bool underlineLocate1;
  const char* programButton;
};

class BusDeviceCard : public Card {
  Q_OBJECT
 protected:
  // `adapter`: the card carries the zone reaction time and the resources.
  BusDeviceCard(CardContext& context, const BusDeviceCardText& text, bool adapter, QWidget* parent);

  // Routes the changes of every control to the card's change handler.
  void WatchControls(const std::function<void(QObject*)>& handler);
  // The fill of the card, and what its change handler does.
  void ShowDevice();
  void ChangeDevice(QObject* sender);

 private:
  void SerialNumberFinished();
  void BitBtnChangeNetNumberClick();

  QLineEdit* editNetNumber_ = nullptr;
  QLineEdit* editType_ = nullptr;
  TwoPartEdit* locate_ = nullptr;
  QPushButton* renumber_ = nullptr;
  ZoneTimeCombo* zonesControlTime_ = nullptr;  // the adapter card's only
  SerialNumberEdit* serialNumber_ = nullptr;
  QLabel* labelReactionPower_ = nullptr;
  // Power, tamper, connection.
  std::array<ReactionCombo*, 3> reactions_{};
  ResourceBlock* resources_ = nullptr;  // the adapter card's only
};

}  // namespace velkor::editor
