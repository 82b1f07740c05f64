#pragma once
// What the main window remembers about what it shows: the visible tree, the
// card on the right and its element, the delete button, the unsaved-changes
// flag and whether a card may be shown at all.

#include "model/view_card.h"

namespace velkor::editor {

struct EditorState {
  int TreeTabIndex = 0;                  // 0 hardware tree, 1 rooms tree
  CardPage ActivePage = CardPage::None;  // None hides PanelDB
  Element* CurrentElement = nullptr;
  bool BitBtnDBDelEnabled = false;
  bool DBChanged = false;
  bool ViewCardEnabled = false;
};

}  // namespace velkor::editor
