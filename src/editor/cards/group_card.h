#pragma once
// The group card (TabSheetGroup).

#include "cards/card.h"

namespace velkor::editor {

class GroupCard : public Card {
  Q_OBJECT
 public:
  GroupCard(CardContext& context, QWidget* parent);

  void ShowGroup();

 private:
  void GroupChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
