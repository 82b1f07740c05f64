/*
 * Maps the selected node of the visible tree to a card page and decides whether that card may
 * delete its element. ChooseCard checks the bus node and the rooms node first, by identity, then
 * dispatches on the element's variant alternative through HardwareCard or RoomsCard. A nullopt
 * page means the card already shown stays. DeleteAllowed decides per page, and for modules also by
 * device type.
 */
#include "model/view_card.h"

namespace velkor {

namespace {

// Device types 2, 3 and 9 go to the keyboard card; any other type at placement 1 goes to the
// adapter card.
bool IsKeyboardType(const TAdapter& a) { return a.DeviceType == 2 || a.DeviceType == 3 || a.DeviceType == 9; }

// The card for an element of the hardware tree; nothing keeps the card
// shown, None hides the panel.
std::optional<CardPage> HardwareCard(const Element& e) {
  if (std::holds_alternative<TPPK>(e)) return CardPage::PPK;
  if (const auto* a = std::get_if<TAdapter>(&e)) {
    // Placement 0 gives the module card, 1 the adapter or keyboard card, and any other value hides
    // the panel.
    if (a->Placement == 0) return CardPage::Module;
    if (a->Placement == 1) return IsKeyboardType(*a) ? CardPage::Keyboard : CardPage::Adapter;
    return CardPage::None;
  }
  // Each of these needs its Adapter set; without it the result is nullopt rather than None.
  if (const auto* z = std::get_if<TZone>(&e)) return z->Adapter ? std::optional(CardPage::Zone) : std::nullopt;
  if (const auto* o = std::get_if<TOutput>(&e)) return o->Adapter ? std::optional(CardPage::Output) : std::nullopt;
  if (const auto* s = std::get_if<TSetInput>(&e)) return s->Adapter ? std::optional(CardPage::SetInput) : std::nullopt;
  if (const auto* r = std::get_if<TIDReader>(&e)) return r->Adapter ? std::optional(CardPage::IDReader) : std::nullopt;
  return std::nullopt;
}

std::optional<CardPage> RoomsCard(const Element& e) {
  if (const auto* z = std::get_if<TZone>(&e)) return z->Adapter ? std::optional(CardPage::Zone) : std::nullopt;
  if (std::holds_alternative<TUser>(e)) return CardPage::User;
  if (std::holds_alternative<TGroup>(e)) return CardPage::Group;
  if (const auto* s = std::get_if<TSetInput>(&e)) return s->Adapter ? std::optional(CardPage::SetInput) : std::nullopt;
  if (const auto* r = std::get_if<TIDReader>(&e)) return r->Adapter ? std::optional(CardPage::IDReader) : std::nullopt;
  // Unlike HardwareCard, an element not matched here hides the panel with None instead of keeping
  // the card.
  return CardPage::None;
}

}  // namespace

CardChoice ChooseCard(const Database& db, int treeTabIndex) {
  // An empty tree, or a tab index other than 0 or 1, falls through to None with no element.
  if (treeTabIndex == 0 && !db.Hardware.Empty()) {
    const Node* node = db.Hardware.Selected;
    // The bus node is checked before its element and yields Rs485 with no current element.
    if (node && node == db.Rs485Node) return {CardPage::Rs485, nullptr};
    Element* element = node ? node->Data : nullptr;
    if (element) return {HardwareCard(*element), element};
  } else if (treeTabIndex == 1 && !db.Rooms.Empty()) {
    const Node* node = db.Rooms.Selected;
    if (node && node == db.RoomsNode) return {CardPage::Rooms, nullptr};
    Element* element = node ? node->Data : nullptr;
    if (element) return {RoomsCard(*element), element};
  }
  return {CardPage::None, nullptr};
}

bool DeleteAllowed(CardPage page, const Element* element) {
  switch (page) {
    case CardPage::Module: {
      const auto* a = element ? std::get_if<TAdapter>(element) : nullptr;
      // Only a module whose DeviceType is 1 to 6 may be deleted; a null element or any other type
      // refuses.
      return a && a->DeviceType >= 1 && a->DeviceType <= 6;
    }
    case CardPage::Adapter:
    case CardPage::Keyboard:
    case CardPage::Zone:
    case CardPage::Output:
    case CardPage::SetInput:
    case CardPage::IDReader:
    case CardPage::User: return true;
    default: return false;
  }
}

}  // namespace velkor
