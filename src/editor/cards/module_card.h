#pragma once
// The module card (TabSheetController): a plug-in module with its resource block.

#include "cards/card.h"

namespace velkor::editor {

class ResourceBlock;

class ModuleCard : public Card {
  Q_OBJECT
 public:
  ModuleCard(CardContext& context, QWidget* parent);

  void ShowModule();

 private:
  void ControllerChangeEvent(QObject* sender);

  ResourceBlock* resources_ = nullptr;
};

}  // namespace velkor::editor
