#pragma once
// The zone card (TabSheetZone): the zone's place, type, protected object and
// its four reactions to an alarm.

#include <array>

#include "cards/card.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace velkor::editor {

class OwnerBlock;
class ReactionCombo;
class TwoPartEdit;

class ZoneCard : public Card {
  Q_OBJECT
 public:
  ZoneCard(CardContext& context, QWidget* parent);

  void ShowZone();

 private:
  void ZoneChangeEvent(QObject* sender);
  // A reaction chosen that another of the zone's reactions already names
  // falls back to "Нет реакции".
  void CheckDistinctReactions(ReactionCombo* changed);

  OwnerBlock* attributes_ = nullptr;
  QLineEdit* editZoneGroupNumber_ = nullptr;
  QLineEdit* editZoneGroup_ = nullptr;
  QComboBox* comboBoxZoneType_ = nullptr;
  TwoPartEdit* editZoneName_ = nullptr;
  std::array<ReactionCombo*, 4> reactions_{};
  QPushButton* bitBtnZoneChangeNumber_ = nullptr;
};

}  // namespace velkor::editor
