#pragma once
// The rooms card (TabSheetRooms): "Добавить пользователя".

#include "cards/card.h"

namespace velkor::editor {

class RoomsCard : public Card {
  Q_OBJECT
 public:
  RoomsCard(CardContext& context, QWidget* parent);

  void ShowRooms();

 private:
  void BitBtnUsersListAddClick();
};

}  // namespace velkor::editor
