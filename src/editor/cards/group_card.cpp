#include "cards/group_card.h"

namespace velkor::editor {

GroupCard::GroupCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetGroup", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void GroupCard::ShowGroup() {}
void GroupCard::GroupChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
