#pragma once
// The SET input card (TabSheetSetInput).

#include "cards/card.h"

namespace velkor::editor {

class SetInputCard : public Card {
  Q_OBJECT
 public:
  SetInputCard(CardContext& context, QWidget* parent);

  void ShowSetInput();

 private:
  void SetInputChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
