#include "cards/set_input_card.h"

namespace velkor::editor {

SetInputCard::SetInputCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetSetInput", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void SetInputCard::ShowSetInput() {}
void SetInputCard::SetInputChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
