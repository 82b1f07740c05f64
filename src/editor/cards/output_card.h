#pragma once
// The output card (TabSheetOutput).

#include "cards/card.h"

namespace velkor::editor {

class OutputCard : public Card {
  Q_OBJECT
 public:
  OutputCard(CardContext& context, QWidget* parent);

  void ShowOutput();

 private:
  void OutputChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
