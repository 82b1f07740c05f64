#pragma once
// The user card (TabSheetUser).

#include "cards/card.h"

namespace velkor::editor {

class UserCard : public Card {
  Q_OBJECT
 public:
  UserCard(CardContext& context, QWidget* parent);

  void ShowUser();

 private:
  void UserChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
