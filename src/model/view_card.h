#pragma once
// Which card shows the selected node of the visible tree, and whether that
// card may delete its element.

#include <optional>

#include "model/database.h"

namespace velkor {

// The card pages of the right panel.
enum class CardPage {
  None,  // PanelDB hidden
  PPK,
  Rs485,
  Module,
  Adapter,
  Keyboard,
  Group,
  Zone,
  Output,
  SetInput,
  IDReader,
  User,
  Rooms,
};

struct CardChoice {
  // Nothing: the card shown stays (a zone or input without its device).
  std::optional<CardPage> Page;
  Element* Current = nullptr;  // the element the card shows
};

// The card of the selected node of the tree at tab `treeTabIndex` (0 the
// hardware tree, 1 the rooms tree).
CardChoice ChooseCard(const Database& db, int treeTabIndex);

// BitBtnDBDel on the card `page` showing `element`.
bool DeleteAllowed(CardPage page, const Element* element);

}  // namespace velkor
