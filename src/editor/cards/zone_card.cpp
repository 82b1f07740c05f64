#include "cards/zone_card.h"

namespace velkor::editor {

ZoneCard::ZoneCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetZone", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void ZoneCard::ShowZone() {}
void ZoneCard::ZoneChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
