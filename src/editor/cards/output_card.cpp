#include "cards/output_card.h"

namespace velkor::editor {

OutputCard::OutputCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetOutput", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void OutputCard::ShowOutput() {}
void OutputCard::OutputChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
