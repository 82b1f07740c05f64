#include "cards/module_card.h"

#include <QVBoxLayout>

#include "cards/resource_block.h"

namespace velkor::editor {

ModuleCard::ModuleCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetController", parent) {
  auto* layout = new QVBoxLayout(this);
  resources_ = new ResourceBlock(context, "Controller", this);
  layout->addWidget(resources_);
  layout->addStretch();
}

void ModuleCard::ShowModule() { resources_->ShowResources(ctx_.editor.CurrentElement); }

// The card has no control that edits the element.
void ModuleCard::ControllerChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
