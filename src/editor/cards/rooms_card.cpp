/*
 * Builds the rooms card: one add button pinned at the top left, whose click runs AddUser through
 * RunEditCommand. Showing the card fills nothing.
 */
#include "cards/rooms_card.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "model/edit_commands.h"
#include "qt_host.h"

namespace velkor::editor {

RoomsCard::RoomsCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetRooms", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* add = new QPushButton(QStringLiteral("Добавить пользователя"), this);
  add->setObjectName(QStringLiteral("BitBtnUsersListAdd"));
  connect(add, &QPushButton::clicked, this, &RoomsCard::BitBtnUsersListAddClick);
  layout->addWidget(add, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch();
}

// The card shows no element.
void RoomsCard::ShowRooms() {}

// The tree tab index is read when the button is clicked, not when the card is built.
void RoomsCard::BitBtnUsersListAddClick() {
  RunEditCommand(ctx_, [this](Database& db) { return AddUser(db, ctx_.host, ctx_.dialogs, ctx_.editor.TreeTabIndex); });
}

}  // namespace velkor::editor
