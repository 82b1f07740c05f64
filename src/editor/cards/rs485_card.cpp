/*
 * Builds the RS-485 card: one add button pinned at the top left, whose click runs AddBusDevice
 * through RunEditCommand. Showing the card fills nothing.
 */
#include "cards/rs485_card.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "model/edit_commands.h"
#include "qt_host.h"

namespace velkor::editor {

Rs485Card::Rs485Card(CardContext& context, QWidget* parent) : Card(context, "TabSheet485", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* add = new QPushButton(QStringLiteral("Добавить адаптер / клавиатуру"), this);
  add->setObjectName(QStringLiteral("BitBtn485ADDAdapter"));
  connect(add, &QPushButton::clicked, this, &Rs485Card::BitBtn485AddClick);
  // The stretch below takes up the spare height, so the button stays at the top of the card.
  layout->addWidget(add, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch();
}

// The card shows no element.
void Rs485Card::Show485() {}

void Rs485Card::BitBtn485AddClick() {
  RunEditCommand(ctx_, [this](Database& db) { return AddBusDevice(db, ctx_.host, ctx_.dialogs); });
}

}  // namespace velkor::editor
