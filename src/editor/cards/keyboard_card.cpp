#include "cards/keyboard_card.h"

namespace velkor::editor {

KeyboardCard::KeyboardCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetKeyboard", parent) {}

// The card has no control yet: nothing to fill and nothing that edits the
// element.
void KeyboardCard::ShowKeyboard() {}
void KeyboardCard::KeyboardChangeEvent(QObject* /*sender*/) {}

}  // namespace velkor::editor
