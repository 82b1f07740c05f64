/*
 * Renumbers the selected zone, output, input, user, bus device or group. Each public function
 * checks the tab and selection and fills the NumberDialogs fields: the field being asked starts
 * empty, and the others show the current values. It then loops the host dialog until the checks
 * pass or it is cancelled. Finally it writes the number, recaptions the node, re-sorts its level
 * and recounts. Duplicates are looked for only among siblings under the same parent.
 */
#include <optional>
#include <string>

#include "model/captions.h"
#include "model/edit_commands.h"

namespace velkor {

namespace {

// True when a sibling of `self` under `parent` holds a T whose number is
// `number`.
template <class T>
bool NumberTaken(const Node& parent, const Node& self, long number, byte T::*field) {
  // Siblings of other classes and the node itself are skipped, so keeping the current number
  // passes. The long is compared with a byte field, so, for example, 300 never matches.
  for (const auto& child : parent.Children)
    if (const T* e = child->As<T>(); e && child.get() != &self && e->*field == number) return true;
  return false;
}

// Shows the dialog until it closes with a number that `taken` refuses not
// (each refusal told with `refusal`), or is cancelled.
template <class Taken>
std::optional<long> AskFreeNumber(Host& host, NumberDialogs& dialogs, NumberDialogKind kind, const DialogEdit& edit,
                                  Taken taken, std::string_view refusal) {
  for (;;) {
    // Closing or cancelling the dialog ends the loop with no number.
    if (!host.ShowNumberDialog(kind, dialogs)) return std::nullopt;
    const std::optional<long> number = DialogNumber(edit.Text);
    if (!number) return std::nullopt;  // the dialog's own check lets no such text through
    // Unlike AskNumber, this helper shows the refusal message itself.
    if (!taken(*number)) return number;
    ShowWarning(host, refusal);
  }
}

// Tells `message` when another child of `self`'s parent holds a T numbered
// `number`.
template <class T>
bool SiblingNumbered(Host& host, const Node& self, long number, byte T::*field, std::string_view message) {
  // Dereferences the parent; each caller has already made sure the node has one.
  if (!NumberTaken<T>(*self.Parent, self, number, field)) return false;
  ShowWarning(host, message);
  return true;
}

bool OverCapacity(Host& host, long number, int capacity, std::string_view message) {
  // Only numbers above the capacity are refused. For example, with ZonesTotal 8, 8 passes and 9
  // shows the message followed by "8".
  if (number <= capacity) return false;
  ShowWarning(host, std::string(message) + std::to_string(capacity));
  return true;
}

// Shows the dialog until the number typed into `edit` is not `refused`
// (which tells the user why) or the dialog is cancelled. The fields keep
// what was typed from one attempt to the next.
template <class Refused>
std::optional<long> AskNumber(Host& host, NumberDialogs& dialogs, NumberDialogKind kind, const DialogEdit& edit,
                              Refused refused) {
  for (;;) {
    if (!host.ShowNumberDialog(kind, dialogs)) return std::nullopt;
    // Text that does not parse counts as 0, which the `refused` checks then judge.
    const long number = DialogNumber(edit.Text).value_or(0);
    if (!refused(number)) return number;
  }
}

// The new caption of a renumbered node and the order of its level.
void Recaption(Database& db, Tree& tree, Node& node) {
  // The caption function follows the tree the node is in; then only the node's own level is
  // re-sorted, followed by the recount.
  node.Caption = &tree == &db.Hardware ? HardwareCaption(db.variant, *node.Data) : RoomsCaption(*node.Data);
  SortChildren(tree, node.Parent);
  ProcessDataBase(db);
}

// A zone or input without a group shows an empty group number.
std::string GroupNumberText(const TGroup* group) { return group ? std::to_string(group->Number) : std::string(); }

// A zone, output or input of the device whose node is selected in the
// hardware tree.
template <class T>
T* SelectedOnDevice(const Database& db, int treeTabIndex) {
  Node* node = db.Hardware.Selected;
  // Only the hardware tab qualifies, and the node needs a parent for the sibling check.
  if (treeTabIndex != 0 || !node || !node->Parent) return nullptr;
  T* element = node->As<T>();
  // Elements without an Adapter are rejected because the capacity check reads it.
  return element && element->Adapter ? element : nullptr;
}

bool RenumberZoneOnDevice(Database& db, Host& host, NumberDialogs& d) {
  // Tab 0 is passed because RenumberZone calls this only for tab 0.
  TZone* zone = SelectedOnDevice<TZone>(db, 0);
  if (!zone) return false;
  Node& node = *db.Hardware.Selected;
  d.EditZoneNumber = {"", true};
  d.EditZoneGroupNumber = {GroupNumberText(zone->Group), false};
  d.EditZoneInGroupNumber = {std::to_string(zone->NumberInGroup), false};
  const auto n = AskNumber(host, d, NumberDialogKind::Zone, d.EditZoneNumber, [&](long number) {
    // Both checks run on every attempt, so one number can produce both warnings.
    const bool tooLarge = OverCapacity(host, number, zone->Adapter->ZonesTotal, "Номер шлейфа не может превышать  "_w);
    const bool taken =
        SiblingNumbered(host, node, number, &TZone::NumberInAdapter, "Шлейф с указанным номером уже существует"_w);
    return tooLarge || taken;
  });
  if (!n) return false;
  // The number is at most the byte capacity here, so the cast keeps it.
  zone->NumberInAdapter = static_cast<byte>(*n);
  Recaption(db, db.Hardware, node);
  return true;
}

// The dialog leaves the number in the group to its caller: a whole number
// from 1 to 255 is what a zone can carry.
bool RenumberZoneInGroup(Database& db, Host& host, NumberDialogs& d) {
  Node* node = db.Rooms.Selected;
  TZone* zone = node ? node->As<TZone>() : nullptr;
  if (!zone || !node->Parent || !node->Parent->As<TGroup>()) return false;
  d.EditZoneNumber = {std::to_string(zone->NumberInAdapter), false};
  d.EditZoneGroupNumber = {GroupNumberText(zone->Group), false};
  d.EditZoneInGroupNumber = {"", true};
  const auto n = AskNumber(host, d, NumberDialogKind::Zone, d.EditZoneInGroupNumber, [&](long number) {
    // 1 to 255 fits a byte, so the cast below is exact.
    if (number < 1 || number > 255) {
      ShowError(host, "Неправильное значение в поле номера шлейфа в группе"_w);
      return true;
    }
    return SiblingNumbered(host, *node, number, &TZone::NumberInGroup, "Шлейф с указанным номером уже существует"_w);
  });
  if (!n) return false;
  zone->NumberInGroup = static_cast<byte>(*n);
  Recaption(db, db.Rooms, *node);
  return true;
}

}  // namespace

bool RenumberBusDevice(Database& db, Host& host, NumberDialogs& dialogs) {
  Node* node = db.Hardware.Selected;
  TAdapter* device = node ? node->As<TAdapter>() : nullptr;
  // A module has no bus number: only the bus's own devices are renumbered.
  if (!device || !db.Rs485Node || node->Parent != db.Rs485Node) return false;
  dialogs.EditSaNumber = {};
  // The dialog shows the device's type but does not let it change.
  dialogs.AdapterType = device->DeviceType;
  dialogs.AdapterTypeEnabled = false;
  // Adapters and keyboards share one number space.
  const auto number = AskFreeNumber(
      host, dialogs, NumberDialogKind::Adapter, dialogs.EditSaNumber,
      [&](long n) { return NumberTaken(*db.Rs485Node, *node, n, &TAdapter::NetNumber); },
      "Адаптер с указанным номером уже существует"_w);
  if (!number) return false;
  // Written only after the number is free among the bus's devices.
  device->NetNumber = static_cast<byte>(*number);
  node->Caption = HardwareCaption(db.variant, *node->Data);
  // The bus level is re-sorted because the order follows the captions.
  SortChildren(db.Hardware, db.Rs485Node);
  ProcessDataBase(db);
  return true;
}

bool RenumberGroup(Database& db, Host& host, NumberDialogs& dialogs) {
  Node* node = db.Rooms.Selected;
  TGroup* group = node ? node->As<TGroup>() : nullptr;
  // Groups are compared only among the rooms node's children, with no capacity check.
  if (!group || !db.RoomsNode) return false;
  dialogs.EditGroupNumber = {};
  const auto number = AskFreeNumber(
      host, dialogs, NumberDialogKind::Group, dialogs.EditGroupNumber,
      [&](long n) { return NumberTaken(*db.RoomsNode, *node, n, &TGroup::Number); },
      "Группа с указанным номером уже существует"_w);
  if (!number) return false;
  group->Number = static_cast<byte>(*number);
  node->Caption = RoomsCaption(*node->Data);
  // Groups are re-sorted under the rooms node by their new captions.
  SortChildren(db.Rooms, db.RoomsNode);
  ProcessDataBase(db);
  return true;
}

bool RenumberZone(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex) {
  // Tab 0 renumbers within the device, any other tab within the group.
  return treeTabIndex == 0 ? RenumberZoneOnDevice(db, host, dialogs) : RenumberZoneInGroup(db, host, dialogs);
}

bool RenumberOutput(Database& db, Host& host, NumberDialogs& d, int treeTabIndex) {
  TOutput* output = SelectedOnDevice<TOutput>(db, treeTabIndex);
  if (!output) return false;
  // SelectedOnDevice returned non-null, so the selection is present.
  Node& node = *db.Hardware.Selected;
  d.EditOutputNumber = {};
  const auto n = AskNumber(host, d, NumberDialogKind::Output, d.EditOutputNumber, [&](long number) {
    const bool tooLarge =
        OverCapacity(host, number, output->Adapter->OutputsTotal, "Номер управляемого выхода не может превышать  "_w);
    const bool used =
        SiblingNumbered(host, node, number, &TOutput::Number, "Выход с указанным номером уже существует"_w);
    return tooLarge || used;
  });
  if (!n) return false;
  output->Number = static_cast<byte>(*n);
  Recaption(db, db.Hardware, node);
  return true;
}

bool RenumberSetInput(Database& db, Host& host, NumberDialogs& d, int treeTabIndex) {
  TSetInput* input = SelectedOnDevice<TSetInput>(db, treeTabIndex);
  if (!input) return false;
  Node& node = *db.Hardware.Selected;
  d.EditSetInputNumber = {};
  // The group number is shown only for reference; only the input's number is asked.
  d.EditSetInputGroupNumber = {GroupNumberText(input->Group), false};
  const auto n = AskNumber(host, d, NumberDialogKind::SetInput, d.EditSetInputNumber, [&](long number) {
    const bool tooLarge =
        OverCapacity(host, number, input->Adapter->SetInputsTotal, "Номер входа SET не может превышать  "_w);
    const bool used = SiblingNumbered<TSetInput>(host, node, number, &TSetInput::Number,
                                                 "Вход SET с указанным номером уже существует"_w);
    return tooLarge || used;
  });
  if (!n) return false;
  input->Number = static_cast<byte>(*n);
  Recaption(db, db.Hardware, node);
  return true;
}

bool RenumberIDReader(Database& db, Host& host, NumberDialogs& d, int treeTabIndex) {
  TIDReader* input = SelectedOnDevice<TIDReader>(db, treeTabIndex);
  if (!input) return false;
  Node& node = *db.Hardware.Selected;
  d.EditIDReaderNumber = {};
  d.EditIDReaderGroupNumber = {GroupNumberText(input->Group), false};
  // The check box shows whether the reader has a group.
  d.IDReaderGroupCheck = input->Group != nullptr;
  const auto n = AskNumber(host, d, NumberDialogKind::IDReader, d.EditIDReaderNumber, [&](long number) {
    const bool tooLarge =
        OverCapacity(host, number, input->Adapter->ReadersTotal, "Номер ТМ входа не может превышать  "_w);
    const bool used = SiblingNumbered<TIDReader>(host, node, number, &TIDReader::Number,
                                                 "ТМ вход с указанным номером уже существует"_w);
    return tooLarge || used;
  });
  if (!n) return false;
  input->Number = static_cast<byte>(*n);
  Recaption(db, db.Hardware, node);
  return true;
}

bool RenumberUser(Database& db, Host& host, NumberDialogs& d, int treeTabIndex) {
  Node* node = db.Rooms.Selected;
  TUser* user = node ? node->As<TUser>() : nullptr;
  // Only users directly under the rooms node, on the rooms tab, are renumbered.
  if (treeTabIndex != 1 || !user || node->Parent != db.RoomsNode) return false;
  d.EditUserNumber = {};
  // Users are checked for duplicates only; no upper bound applies.
  const auto n = AskNumber(host, d, NumberDialogKind::User, d.EditUserNumber, [&](long number) {
    return SiblingNumbered(host, *node, number, &TUser::Number, "Пользователь с указанным номером уже существует"_w);
  });
  if (!n) return false;
  user->Number = static_cast<byte>(*n);
  Recaption(db, db.Rooms, *node);
  return true;
}

}  // namespace velkor
