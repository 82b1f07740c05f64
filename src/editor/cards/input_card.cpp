/*
 * Lays out and fills the read-only part that input cards share. The constructor builds an
 * OwnerBlock with an added group field, plus a renumber button that the subclass connects itself.
 * ShowInput is called by a subclass with the input and its device's capacity, and fills those
 * controls.
 */
#include "cards/input_card.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/owner_block.h"

namespace velkor::editor {

InputCard::InputCard(CardContext& context, const InputCardTexts& texts, QWidget* parent)
    : Card(context, texts.page, parent), texts_(texts) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);
  attributes_ = new OwnerBlock(texts.title, QStringLiteral("Номер входа в модуле:"),
                               QStringLiteral("Номер входа в адаптере:"), texts.numberEdit, texts.ownerEdit, this);
  group_ = attributes_->AddField(2, texts.groupLabel, texts.groupEdit, 120);
  column->addWidget(attributes_);
  renumber_ = new QPushButton(this);
  renumber_->setObjectName(QString::fromLatin1(texts.button));
  column->addWidget(renumber_, 0, Qt::AlignLeft);
  column->addStretch();
}

// input.Adapter is dereferenced here, so callers must check it first, as ShowIDReader does.
void InputCard::ShowInput(const TInputBase& input, int capacity) {
  const TAdapter& owner = *input.Adapter;
  attributes_->ShowOwner(Doc().Db(), owner, capacity, input.Number);
  ShowAttribute(
      group_, true,
      input.Group ? QStringLiteral("Группа ") + QString::number(input.Group->Number) : QStringLiteral("Общий"));
  renumber_->setText(owner.Placement == 0 ? texts_.buttonOnModule : texts_.buttonOnBusDevice);
  renumber_->setVisible(ctx_.editor.TreeTabIndex == 0);
  // A device with 0 or 1 inputs has no other number to move to, so the button stays disabled.
  renumber_->setEnabled(capacity >= 2);
}

}  // namespace velkor::editor
