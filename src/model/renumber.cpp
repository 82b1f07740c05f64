#include <optional>

#include "model/captions.h"
#include "model/edit_commands.h"

namespace velkor {

namespace {

// True when a sibling of `self` under `parent` holds a T whose number is
// `number`.
template <class T>
bool NumberTaken(const Node& parent, const Node& self, long number, byte T::*field) {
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
    if (!host.ShowNumberDialog(kind, dialogs)) return std::nullopt;
    const std::optional<long> number = DialogNumber(edit.Text);
    if (!number) return std::nullopt;  // the dialog's own check lets no such text through
    if (!taken(*number)) return number;
    ShowWarning(host, refusal);
  }
}

}  // namespace

bool RenumberBusDevice(Database& db, Host& host, NumberDialogs& dialogs) {
  Node* node = db.Hardware.Selected;
  TAdapter* device = node ? node->As<TAdapter>() : nullptr;
  if (!device || !db.Rs485Node) return false;
  dialogs.EditSaNumber = {};
  dialogs.AdapterType = device->DeviceType;
  dialogs.AdapterTypeEnabled = false;
  // Adapters and keyboards share one number space.
  const auto number = AskFreeNumber(
      host, dialogs, NumberDialogKind::Adapter, dialogs.EditSaNumber,
      [&](long n) { return NumberTaken(*db.Rs485Node, *node, n, &TAdapter::NetNumber); },
      "Адаптер с указанным номером уже существует"_w);
  if (!number) return false;
  device->NetNumber = static_cast<byte>(*number);
  node->Caption = HardwareCaption(db.variant, *node->Data);
  SortChildren(db.Hardware, db.Rs485Node);
  ProcessDataBase(db);
  return true;
}

bool RenumberGroup(Database& db, Host& host, NumberDialogs& dialogs) {
  Node* node = db.Rooms.Selected;
  TGroup* group = node ? node->As<TGroup>() : nullptr;
  if (!group || !db.RoomsNode) return false;
  dialogs.EditGroupNumber = {};
  const auto number = AskFreeNumber(
      host, dialogs, NumberDialogKind::Group, dialogs.EditGroupNumber,
      [&](long n) { return NumberTaken(*db.RoomsNode, *node, n, &TGroup::Number); },
      "Группа с указанным номером уже существует"_w);
  if (!number) return false;
  group->Number = static_cast<byte>(*number);
  node->Caption = RoomsCaption(*node->Data);
  SortChildren(db.Rooms, db.RoomsNode);
  ProcessDataBase(db);
  return true;
}

}  // namespace velkor
