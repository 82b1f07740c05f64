#include "cards/id_reader_card.h"

namespace velkor::editor {

IDReaderCard::IDReaderCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetIDReader", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void IDReaderCard::ShowIDReader() {}
void IDReaderCard::IDReaderChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
