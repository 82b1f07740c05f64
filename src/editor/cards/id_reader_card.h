#pragma once
// The TM input card (TabSheetIDReader).

#include "cards/card.h"

namespace velkor::editor {

class IDReaderCard : public Card {
  Q_OBJECT
 public:
  IDReaderCard(CardContext& context, QWidget* parent);

  void ShowIDReader();

 private:
  void IDReaderChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
