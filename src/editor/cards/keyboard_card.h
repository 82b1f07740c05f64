#pragma once
// The keyboard card (TabSheetKeyboard): a keyboard on the RS-485 bus.

#include "cards/card.h"

namespace velkor::editor {

class KeyboardCard : public Card {
  Q_OBJECT
 public:
  KeyboardCard(CardContext& context, QWidget* parent);

  void ShowKeyboard();

 private:
  void KeyboardChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
