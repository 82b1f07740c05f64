#pragma once
// The RS-485 card (TabSheet485): "Добавить адаптер / клавиатуру".

#include "cards/card.h"

namespace velkor::editor {

class Rs485Card : public Card {
  Q_OBJECT
 public:
  Rs485Card(CardContext& context, QWidget* parent);

  void Show485();

 private:
  void BitBtn485AddClick();
};

}  // namespace velkor::editor
