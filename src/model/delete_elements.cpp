/*
 * Deletes the element whose card is shown, after checks and a confirmation through the host.
 * DeleteShownElement picks one routine per card page, and each routine finds its node in the tree
 * of the given tab (0 hardware, 1 rooms). A routine refuses when the node has children, then asks
 * the user and clears references that would dangle. It then detaches the node or nodes, resets the
 * selection and calls ProcessDataBase to recount. Zones, SET inputs and TM inputs have a node in
 * each tree, so their rooms node is removed first (taking an emptied group with it) and their
 * hardware node last.
 */
#include "model/card_rules.h"
#include "model/edit_commands.h"

namespace velkor {

namespace {

constexpr std::string_view kHasChildren = "Удаление невозможно, существуют подчиненные элементы"_w;
// Differs from kHasChildren only by the final period: device, output and user deletes use the
// first, zone and input deletes this one.
constexpr std::string_view kHasChildrenStop = "Удаление невозможно, существуют подчиненные элементы."_w;

// A false answer stops every delete before anything has been changed.
bool Confirm(Host& host, std::string_view text) { return host.Ask(MessageIcon::Warning, kTitleWarning, text); }

template <class T>
void ClearRef(T*& ref, const void* gone) {
  // Compares addresses only, so one helper serves TAdapter* and TGroup* slots; a slot pointing
  // elsewhere is left as it is.
  if (ref == gone) ref = nullptr;
}

// Only groups directly under the rooms node are scanned; each keyboard slot holding the deleted
// adapter becomes null, and the other slots are not moved up.
void ClearKeyboardReferences(Database& db, const TAdapter* keyboard) {
  if (!db.RoomsNode) return;
  for (const auto& child : db.RoomsNode->Children)
    if (TGroup* g = child->As<TGroup>())
      for (auto& slot : g->Keyboards) ClearRef(slot, keyboard);
}

// Run before a group node is detached, so that no user's group slot keeps pointing at it.
void ClearGroupReferences(Database& db, const TGroup* group) {
  if (!db.RoomsNode) return;
  for (const auto& child : db.RoomsNode->Children)
    if (TUser* u = child->As<TUser>())
      for (auto& slot : u->Groups) ClearRef(slot, group);
}

// Removes the rooms node of a zone or input; the group goes with its last
// member. Returns the group's node when it stays, else null.
Node* RemoveRoomsNode(Database& db, Node& roomsNode) {
  // The parent is read before detaching, because the rooms node is gone afterwards.
  Node* groupNode = roomsNode.Parent;
  DetachNode(db.Rooms, roomsNode);
  // Emptiness is tested after the detach, so a group whose only member was this node goes too. For
  // example, a group with one zone has zero children here and is removed.
  if (groupNode && groupNode->Children.empty()) {
    ClearGroupReferences(db, groupNode->As<TGroup>());
    DetachNode(db.Rooms, *groupNode);
    return nullptr;
  }
  return groupNode;
}

// The node that shows the same element in the other tree.
Node* Counterpart(const Tree& tree, const Node& node) {
  // Nodes without data have no counterpart; the match is by the address of the element object.
  return node.Data ? FindNodeOf(tree, ElementObject(*node.Data)) : nullptr;
}

// Frees a zone or input with its hardware node and recounts; a selection
// that went with it falls back to the device and the rooms node.
void RemoveHardwareNode(Database& db, Node& hardware) {
  // The device is read before the detach so that it can take over the selection.
  Node* device = hardware.Parent;
  DetachNode(db.Hardware, hardware);
  if (!db.Hardware.Selected) db.Hardware.Selected = device;
  if (!db.Rooms.Selected) db.Rooms.Selected = db.RoomsNode;
  // Runs after both trees have been pruned, so the derived counts no longer include the removed
  // element.
  ProcessDataBase(db);
}

bool DeleteDevice(Database& db, Host& host, int tab) {
  Node* node = db.Hardware.Selected;
  TAdapter* a = node ? node->As<TAdapter>() : nullptr;
  // Only the hardware tab deletes devices, and the base module can never be deleted; the keyboard
  // module can (its pointer is cleared below).
  if (tab != 0 || !a || node == db.BaseModuleNode) return false;
  if (!node->Children.empty()) {
    ShowWarning(host, kHasChildren);
    return false;
  }
  std::string_view question = "Удалить указанный адаптер?"_w;
  // Placement 0 gets the module question; a bus device of type 2, 3 or 9 gets the keyboard
  // question; any other device gets the adapter question. For example, placement 1 with type 9 is
  // asked about as a keyboard.
  if (a->Placement == 0)
    question = "Удалить указанный модуль?"_w;
  else if (a->DeviceType == 2 || a->DeviceType == 3 || a->DeviceType == 9)
    question = "Удалить указанную клавиатуру?"_w;
  if (!Confirm(host, question)) return false;
  // Groups are cleared before the adapter is freed, so no keyboard slot is left pointing at it.
  if (a->IsKeyboard == 1) ClearKeyboardReferences(db, a);
  if (node == db.KeyboardModuleNode) db.KeyboardModuleNode = nullptr;
  DetachNode(db.Hardware, *node);
  // The selection moves to the panel, since the deleted node may have been selected.
  db.Hardware.Selected = db.PanelNode;
  ProcessDataBase(db);
  return true;
}

// Finds the hardware and rooms nodes of a zone, SET or TM input from the
// visible tree's selection.
template <class T>
bool FindBothNodes(const Database& db, int tab, Node*& hardware, Node*& rooms) {
  // Both outputs are reset first, so a value the caller passed in never survives an early return.
  hardware = rooms = nullptr;
  if (tab == 0) {
    hardware = db.Hardware.Selected;
    if (!hardware || !hardware->As<T>()) return false;
    rooms = Counterpart(db.Rooms, *hardware);
  } else {
    rooms = db.Rooms.Selected;
    if (!rooms || !rooms->As<T>()) return false;
    hardware = Counterpart(db.Hardware, *rooms);
  }
  // Success needs only a hardware node under a device; `rooms` may still be null, and the callers
  // test it.
  return hardware && hardware->Parent && hardware->Parent->As<TAdapter>();
}

bool DeleteZoneOrSetInput(Database& db, Host& host, int tab, bool zone) {
  // Both trees must hold something before a zone or SET input can be found in them.
  if (db.Hardware.Empty() || db.Rooms.Empty()) return false;
  Node* hardware = nullptr;
  Node* rooms = nullptr;
  const bool found =
      zone ? FindBothNodes<TZone>(db, tab, hardware, rooms) : FindBothNodes<TSetInput>(db, tab, hardware, rooms);
  // The rooms node must sit directly under a group, which is what RemoveRoomsNode relies on.
  if (!found || !rooms || !rooms->Parent || !rooms->Parent->As<TGroup>()) return false;
  // Children in either tree block the delete.
  if (!hardware->Children.empty() || !rooms->Children.empty()) {
    ShowWarning(host, kHasChildrenStop);
    return false;
  }
  if (!Confirm(host, zone ? "Удалить шлейф?"_w : "Удалить вход SET?"_w)) return false;
  // The rooms node goes first because the hardware node owns the element, and the rooms node must
  // not outlive it.
  Node* groupNode = RemoveRoomsNode(db, *rooms);
  // After deleting a zone, the rooms selection is always set, to the group or else to the rooms
  // node. After a SET input it is set only on tab 1 while the group remains; otherwise
  // RemoveHardwareNode's fallback applies.
  if (zone)
    db.Rooms.Selected = groupNode ? groupNode : db.RoomsNode;
  else if (groupNode && tab == 1)
    db.Rooms.Selected = groupNode;
  RemoveHardwareNode(db, *hardware);
  return true;
}

bool DeleteReader(Database& db, Host& host, int tab) {
  Node* hardware = nullptr;
  Node* rooms = nullptr;
  if (tab == 0) {
    if (db.Hardware.Empty()) return false;
    hardware = db.Hardware.Selected;
    TIDReader* r = hardware ? hardware->As<TIDReader>() : nullptr;
    if (!r) return false;
    // A reader without a group has no rooms node, so only its hardware node is removed.
    if (r->Group) {
      if (db.Rooms.Empty()) return false;
      rooms = Counterpart(db.Rooms, *hardware);
    }
  } else {
    if (db.Rooms.Empty() || db.Hardware.Empty()) return false;
    rooms = db.Rooms.Selected;
    if (!rooms || !rooms->As<TIDReader>()) return false;
    hardware = Counterpart(db.Hardware, *rooms);
  }
  if (!hardware || !hardware->Parent || !hardware->Parent->As<TAdapter>()) return false;
  // `rooms` may be null here (a reader without a group), so its children are checked only when it
  // exists.
  if (!hardware->Children.empty() || (rooms && !rooms->Children.empty())) {
    ShowWarning(host, kHasChildrenStop);
    return false;
  }
  if (!Confirm(host, "Удалить ТМ вход?"_w)) return false;
  if (rooms) {
    Node* groupNode = RemoveRoomsNode(db, *rooms);
    if (groupNode && tab == 1) db.Rooms.Selected = groupNode;
  }
  RemoveHardwareNode(db, *hardware);
  return true;
}

bool DeleteOutput(Database& db, Host& host, int tab) {
  Node* node = db.Hardware.Selected;
  TOutput* output = node ? node->As<TOutput>() : nullptr;
  if (tab != 0 || !output) return false;
  if (!node->Children.empty()) {
    ShowWarning(host, kHasChildren);
    return false;
  }
  if (!Confirm(host, "Удалить управляемый выход?"_w)) return false;
  // References to the output are cleared before the node is freed.
  ClearOutputReferences(db, output);
  Node* device = node->Parent;
  DetachNode(db.Hardware, *node);
  // The selection moves to the output's device.
  db.Hardware.Selected = device;
  ProcessDataBase(db);
  return true;
}

bool DeleteUser(Database& db, Host& host, int tab) {
  Node* node = db.Rooms.Selected;
  TUser* user = node ? node->As<TUser>() : nullptr;
  // Users are deleted only from the rooms tab, and only when the rooms node exists and has
  // children.
  if (tab != 1 || !db.RoomsNode || db.RoomsNode->Children.empty() || !user) return false;
  if (!node->Children.empty()) {
    ShowWarning(host, kHasChildren);
    return false;
  }
  // User number 1 gets the administrator question; every other user gets the general one.
  if (!Confirm(host, user->Number == 1 ? "Удалить администратора?"_w : "Удалить указанного пользователя?"_w))
    return false;
  // A user has only a rooms node, so nothing is removed from the hardware tree.
  DetachNode(db.Rooms, *node);
  db.Rooms.Selected = db.RoomsNode;
  ProcessDataBase(db);
  return true;
}

}  // namespace

// Module, Adapter and Keyboard pages share DeleteDevice; any other page returns false without
// asking anything.
bool DeleteShownElement(Database& db, Host& host, CardPage page, int treeTabIndex) {
  switch (page) {
    case CardPage::Module:
    case CardPage::Adapter:
    case CardPage::Keyboard: return DeleteDevice(db, host, treeTabIndex);
    case CardPage::Zone: return DeleteZoneOrSetInput(db, host, treeTabIndex, true);
    case CardPage::SetInput: return DeleteZoneOrSetInput(db, host, treeTabIndex, false);
    case CardPage::IDReader: return DeleteReader(db, host, treeTabIndex);
    case CardPage::Output: return DeleteOutput(db, host, treeTabIndex);
    case CardPage::User: return DeleteUser(db, host, treeTabIndex);
    default: return false;
  }
}

}  // namespace velkor
