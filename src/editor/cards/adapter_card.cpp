#include "cards/adapter_card.h"

#include <QVBoxLayout>

#include "cards/resource_block.h"

namespace velkor::editor {

AdapterCard::AdapterCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetAdapter", parent) {
  auto* layout = new QVBoxLayout(this);
  resources_ = new ResourceBlock(context, "Adapter", this);
  layout->addWidget(resources_);
  layout->addStretch();
}

void AdapterCard::ShowAdapter() { resources_->ShowResources(ctx_.editor.CurrentElement); }

// The card has no control that edits the element.
void AdapterCard::AdapterChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
