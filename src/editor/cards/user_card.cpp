#include "cards/user_card.h"

namespace velkor::editor {

UserCard::UserCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetUser", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void UserCard::ShowUser() {}
void UserCard::UserChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
