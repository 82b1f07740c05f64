#pragma once
// The adapter card (TabSheetAdapter): a device on the RS-485 bus that is not a
// keyboard, with its resource block.

#include "cards/card.h"

namespace velkor::editor {

class ResourceBlock;

class AdapterCard : public Card {
  Q_OBJECT
 public:
  AdapterCard(CardContext& context, QWidget* parent);

  void ShowAdapter();

 private:
  void AdapterChangeEvent(QObject* sender);

  ResourceBlock* resources_ = nullptr;
};

}  // namespace velkor::editor
