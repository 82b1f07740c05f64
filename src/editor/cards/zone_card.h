#pragma once
// The zone card (TabSheetZone).

#include "cards/card.h"

namespace velkor::editor {

class ZoneCard : public Card {
  Q_OBJECT
 public:
  ZoneCard(CardContext& context, QWidget* parent);

  void ShowZone();

 private:
  void ZoneChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
