#pragma once
// The SET input card (TabSheetSetInput): an input for an arming device,
// always of one group.

#include "cards/input_card.h"

namespace velkor::editor {

class SetInputCard : public InputCard {
  Q_OBJECT
 public:
  SetInputCard(CardContext& context, QWidget* parent);

  void ShowSetInput();

 private:
  void SetInputChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
