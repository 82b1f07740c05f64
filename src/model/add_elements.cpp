/*
 * Adds new elements to the configuration: panel modules, RS-485 bus devices, the zones, outputs,
 * SET inputs and TM inputs of the selected device, and users under the rooms root. Each command
 * reads its numbers through Host::ShowNumberDialog into the shared NumberDialogs and checks them
 * against what the trees already hold. On a clash it warns and, where a dialog was shown, asks
 * again until the values pass or the user cancels. Device children go through PlaceChild, which
 * hangs them in the hardware tree and mirrors grouped ones under their group in the rooms tree.
 * Each successful command ends in ProcessDataBase, so the next command checks current totals and
 * counters.
 */
#include <string>

#include "model/captions.h"
#include "model/catalogues.h"
#include "model/edit_commands.h"

namespace velkor {

namespace {

// Panel-wide limits checked by CapacitiesFit; ShowLimit appends each one to its message.
constexpr int kMaxZones = 128;
constexpr int kMaxOutputs = 64;
constexpr int kMaxSetInputs = 32;
constexpr int kMaxKeyboards = 32;
constexpr int kMaxReaders = 32;

void ShowLimit(Host& host, std::string_view text, int limit) {
  ShowError(host, std::string(text) + std::to_string(limit));
}

// The five capacity checks of a new module or device; every check is made.
bool CapacitiesFit(const Database& db, const TAdapter& a, Host& host) {
  // The totals come from the last ProcessDataBase, so they leave out a node the caller has just
  // added for this check; e.g. 120 zones in use plus a module with 16 gives 136 > 128 and fails.
  bool ok = true;
  if (db.TotalZones + a.ZonesTotal > kMaxZones) {
    ShowLimit(host, "Количество шлейфов не должно превышать "_w, kMaxZones);
    ok = false;
  }
  if (db.TotalOutputs + a.OutputsTotal > kMaxOutputs) {
    ShowLimit(host, "Количество управляемых выходов не должно превышать "_w, kMaxOutputs);
    ok = false;
  }
  if (db.TotalSetInputs + a.SetInputsTotal > kMaxSetInputs) {
    ShowLimit(host, "Количество входов SET не должно превышать "_w, kMaxSetInputs);
    ok = false;
  }
  // Only a keyboard counts here, one at a time: with 32 keyboards already counted, a 33rd fails.
  if (a.IsKeyboard == 1 && db.KeyboardCount + 1 > kMaxKeyboards) {
    ShowLimit(host, "Количество клавиатур не должно превышать "_w, kMaxKeyboards);
    ok = false;
  }
  if (db.TotalReaders + a.ReadersTotal > kMaxReaders) {
    ShowLimit(host, "Количество ТМ считывателей не должно превышать "_w, kMaxReaders);
    ok = false;
  }
  return ok;
}

// Searches only the direct children of the rooms root; null when there is no rooms root or no
// group with that number.
Node* FindGroupNode(const Database& db, long number) {
  if (!db.RoomsNode) return nullptr;
  for (const auto& child : db.RoomsNode->Children)
    if (const TGroup* g = child->As<TGroup>(); g && g->Number == number) return child.get();
  return nullptr;
}

// Creates the group unsorted under the rooms root; PlaceChild sorts the root afterwards.
Node& MakeGroupNode(Database& db, byte number) {
  auto element = MakeElement<TGroup>();
  std::get<TGroup>(*element).Number = number;
  std::string caption = RoomsCaption(*element);
  return AddNode(db.Rooms, db.RoomsNode, std::move(caption), std::move(element));
}

// The device whose card asked for the new element.
Node* SelectedDeviceNode(const Database& db) {
  // Null unless the selected hardware node holds a TAdapter, which lets callers dereference
  // As<TAdapter>() without a further check.
  Node* node = db.Hardware.Selected;
  return node && node->As<TAdapter>() ? node : nullptr;
}

// Looks at direct children only; children holding another element type are skipped.
template <class T, class Pred>
bool AnyChild(const Node& parent, Pred pred) {
  for (const auto& c : parent.Children)
    if (const T* e = c->As<T>(); e && pred(*e)) return true;
  return false;
}

// A field whose text DialogNumber cannot read yields the fallback.
long NumberOr(const DialogEdit& edit, long fallback) { return DialogNumber(edit.Text).value_or(fallback); }

// Hangs a new child under its device and, with a group, under the group as
// well; sorts what changed and recounts.
void PlaceChild(Database& db, Node& deviceNode, Node* groupNode, std::unique_ptr<Element> element) {
  std::string caption = HardwareCaption(db.variant, *element);
  Node& hw = AddNode(db.Hardware, &deviceNode, std::move(caption), std::move(element));
  SortChildren(db.Hardware, &deviceNode);
  if (groupNode) {
    // The mirror shares hw.Data with the hardware node, so both trees show one element; the rooms
    // root is sorted as well because MakeGroupNode may just have added the group.
    AddMirrorNode(db.Rooms, groupNode, RoomsCaption(*hw.Data), hw.Data);
    SortChildren(db.Rooms, groupNode);
    SortChildren(db.Rooms, db.RoomsNode);
  }
  deviceNode.Expanded = true;
  // Recounting here makes the next add see this child in the device's used counts and the group's
  // counts.
  ProcessDataBase(db);
}

}  // namespace

bool AddModule(Database& db, Host& host, NumberDialogs& dialogs) {
  if (!db.PanelNode) return false;
  // True when the panel already carries a module with placement 0 and device type 2 to 4; together
  // with a keyboard module, this means the panel takes no further module.
  const bool relayModule = AnyChild<TAdapter>(
      *db.PanelNode, [](const TAdapter& a) { return a.Placement == 0 && a.DeviceType >= 2 && a.DeviceType <= 4; });
  if (db.KeyboardModuleNode && relayModule) {
    ShowWarning(host, std::string("В ППК отсутствует возможность дальнейшего добавления модулей."_w) + "\r" +
                          std::string("Перед добавлением нового модуля необходимо удалить"_w) + "\r" +
                          std::string("один из существующих."_w));
    return false;
  }
  if (!host.ShowNumberDialog(NumberDialogKind::Controller, dialogs)) return false;

  const Catalogues& cat = CataloguesFor(db.variant);
  const int item = dialogs.ControllerItem;
  // The dialog item indexes AddModuleCodes; an item outside it ends the command with an error.
  if (item < 0 || item >= static_cast<int>(cat.AddModuleCodes.size())) {
    ShowError(host, "Неизвестный тип модуля"_w);
    return false;
  }
  const byte code = cat.AddModuleCodes[static_cast<std::size_t>(item)];
  auto element = MakeElement<TAdapter>(0, code, db.variant);
  std::string caption(CatalogueLabel(cat.Modules, code));
  // Codes 1 and 6 take the single keyboard-module slot; a second one returns false with no
  // message, and this branch runs no capacity check.
  if (code == 1 || code == 6) {
    if (db.KeyboardModuleNode) return false;
    db.KeyboardModuleNode = &AddNode(db.Hardware, db.PanelNode, std::move(caption), std::move(element));
  } else {
    // The node is added first so that CapacitiesFit can read the totals MakeElement filled in; it
    // is detached again when any limit is exceeded.
    Node& node = AddNode(db.Hardware, db.PanelNode, std::move(caption), std::move(element));
    if (!CapacitiesFit(db, *node.As<TAdapter>(), host)) {
      DetachNode(db.Hardware, node);
      return false;
    }
  }
  db.PanelNode->Expanded = true;
  SortTree(db.Hardware);
  ProcessDataBase(db);
  return true;
}

bool AddBusDevice(Database& db, Host& host, NumberDialogs& d) {
  const TPPK* panel = db.Panel();
  // Runs only while the RS-485 node itself is selected.
  if (!panel || !db.Rs485Node || db.Hardware.Selected != db.Rs485Node) return false;
  // The field is cleared once, outside the loop, so the user's entry survives when the dialog is
  // shown again after a clash.
  d.EditSaNumber = {};
  d.AdapterTypeEnabled = true;

  // Protocol 6 allows a single device on the bus, of adapter type 2 or 3, so no address clash is
  // checked.
  if (panel->Protocol == 6) {
    if (!host.ShowNumberDialog(NumberDialogKind::Adapter, d)) return false;
    if (!db.Rs485Node->Children.empty()) {
      ShowWarning(host, "В протоколе \"Лирата\" разрешена только одна клавиатура"_w);
      return false;
    }
    if (d.AdapterType != 2 && d.AdapterType != 3) {
      ShowWarning(host, "В протоколе \"Лирата\" этот адаптер запрещен"_w);
      return false;
    }
  } else {
    for (;;) {
      if (!host.ShowNumberDialog(NumberDialogKind::Adapter, d)) return false;
      // An unreadable address gives -1, which no byte-sized net number equals, so the loop ends
      // and the address becomes 0 below.
      const long address = NumberOr(d.EditSaNumber, -1);
      if (!AnyChild<TAdapter>(*db.Rs485Node, [&](const TAdapter& a) { return a.NetNumber == address; })) break;
      ShowWarning(host, "Адаптер с указанным номером уже существует"_w);
    }
  }

  const auto address = static_cast<byte>(NumberOr(d.EditSaNumber, 0));
  const auto type = static_cast<byte>(d.AdapterType);
  auto element = MakeElement<TAdapter>(1, type, db.variant);
  std::get<TAdapter>(*element).NetNumber = address;
  std::string caption = HardwareCaption(db.variant, *element);
  Node& node = AddNode(db.Hardware, db.Rs485Node, std::move(caption), std::move(element));
  // Every limit is evaluated before the node is detached, so the user sees all messages at once.
  bool ok = CapacitiesFit(db, *node.As<TAdapter>(), host);
  // BusDeviceCount still counts only the devices present before this one; with 31 present, 31 + 1
  // reaches 32 and the device is refused, so the bus holds at most 31.
  if (db.BusDeviceCount + 1 >= 32) {
    ShowError(host, "Количество адаптеров в сети 485 не должно превышать 31"_w);
    ok = false;
  }
  if (!ok) {
    DetachNode(db.Hardware, node);
    return false;
  }
  SortChildren(db.Hardware, db.Rs485Node);
  db.Rs485Node->Expanded = true;
  ProcessDataBase(db);
  return true;
}

bool AddZone(Database& db, Host& host, NumberDialogs& d) {
  Node* deviceNode = SelectedDeviceNode(db);
  if (!deviceNode || !db.RoomsNode) return false;
  TAdapter& device = *deviceNode->As<TAdapter>();
  d.EditZoneNumber = {};
  d.EditZoneGroupNumber = {};
  d.EditZoneInGroupNumber = {};

  for (;;) {
    // A device with a single zone skips the dialog and takes zone 1.
    const bool withDialog = device.ZonesTotal > 1;
    if (withDialog && !host.ShowNumberDialog(NumberDialogKind::Zone, d)) return false;
    const long n = withDialog ? NumberOr(d.EditZoneNumber, 0) : 1;
    const long g = NumberOr(d.EditZoneGroupNumber, 0);
    const auto k = DialogNumber(d.EditZoneInGroupNumber.Text);
    if (!k || *k < 0 || *k > 255) {
      // The dialog leaves this field to us; a number that no zone can carry ends the command.
      ShowError(host, "Неправильное значение в поле номера шлейфа в группе"_w);
      return false;
    }
    bool failed = false;
    // A number above the device total skips the duplicate test, since no child can carry it.
    if (n > device.ZonesTotal) {
      ShowWarning(host, std::string("Номер шлейфа не может превышать  "_w) + std::to_string(device.ZonesTotal));
      failed = true;
    }
    if (!failed && AnyChild<TZone>(*deviceNode, [&](const TZone& z) { return z.NumberInAdapter == n; })) {
      ShowWarning(host, "Указанный шлейф уже задействован"_w);
      failed = true;
    }
    Node* groupNode = FindGroupNode(db, g);
    // The in-group number must be unique among the zones already mirrored under that group; a
    // group number with no group yet passes, and the group is created below.
    if (groupNode && AnyChild<TZone>(*groupNode, [&](const TZone& z) { return z.NumberInGroup == *k; })) {
      ShowWarning(host, "Указанный номер шлейфа в группе уже задействован"_w);
      failed = true;
    }
    if (failed) {
      // Without a dialog the same values would come back, so a clash ends the command instead of
      // looping.
      if (!withDialog) return false;
      continue;
    }

    // A blank group field gives group 0.
    if (!groupNode) groupNode = &MakeGroupNode(db, static_cast<byte>(g));
    auto element = MakeElement<TZone>();
    auto& zone = std::get<TZone>(*element);
    zone.Group = groupNode->As<TGroup>();
    zone.Adapter = &device;
    zone.NumberInAdapter = static_cast<byte>(n);
    zone.NumberInGroup = static_cast<byte>(*k);
    PlaceChild(db, *deviceNode, groupNode, std::move(element));
    return true;
  }
}

bool AddOutput(Database& db, Host& host, NumberDialogs& d) {
  Node* deviceNode = SelectedDeviceNode(db);
  if (!deviceNode) return false;
  TAdapter& device = *deviceNode->As<TAdapter>();
  d.EditOutputNumber = {};

  for (;;) {
    // Same single-output shortcut as for zones; outputs belong to no group, so PlaceChild gets
    // null and the output shows only in the hardware tree.
    const bool withDialog = device.OutputsTotal > 1;
    if (withDialog && !host.ShowNumberDialog(NumberDialogKind::Output, d)) return false;
    const long n = withDialog ? NumberOr(d.EditOutputNumber, 0) : 1;
    bool failed = false;
    if (n > device.OutputsTotal) {
      ShowWarning(
          host, std::string("Номер управляемого выхода не может превышать  "_w) + std::to_string(device.OutputsTotal));
      failed = true;
    }
    if (!failed && AnyChild<TOutput>(*deviceNode, [&](const TOutput& o) { return o.Number == n; })) {
      ShowWarning(host, "Указанный управляемый выход уже задействован"_w);
      failed = true;
    }
    if (failed) {
      if (!withDialog) return false;
      continue;
    }
    auto element = MakeElement<TOutput>();
    auto& output = std::get<TOutput>(*element);
    output.Adapter = &device;
    output.Number = static_cast<byte>(n);
    PlaceChild(db, *deviceNode, nullptr, std::move(element));
    return true;
  }
}

bool AddSetInput(Database& db, Host& host, NumberDialogs& d) {
  Node* deviceNode = SelectedDeviceNode(db);
  if (!deviceNode || !db.RoomsNode) return false;
  TAdapter& device = *deviceNode->As<TAdapter>();
  d.EditSetInputGroupNumber = {};

  for (;;) {
    // The number field is reset on each pass: fewer than two SET inputs gives the text 1 with the
    // flag false, otherwise a blank field with the flag true.
    if (device.SetInputsTotal < 2)
      d.EditSetInputNumber = {"1", false};
    else
      d.EditSetInputNumber = {"", true};
    if (!host.ShowNumberDialog(NumberDialogKind::SetInput, d)) return false;
    const long n = NumberOr(d.EditSetInputNumber, 0);
    const long g = NumberOr(d.EditSetInputGroupNumber, 0);
    bool failed = false;
    if (n > device.SetInputsTotal) {
      ShowWarning(host, std::string("Номер входа SET не может превышать  "_w) + std::to_string(device.SetInputsTotal));
      failed = true;
    }
    if (!failed && AnyChild<TSetInput>(*deviceNode, [&](const TSetInput& s) { return s.Number == n; })) {
      ShowWarning(host, "Указанный вход SET уже задействован"_w);
      failed = true;
    }
    Node* groupNode = FindGroupNode(db, g);
    // SetInputsCount comes from the last ProcessDataBase; a group holds at most one SET input.
    if (groupNode && groupNode->As<TGroup>()->SetInputsCount > 0) {
      ShowWarning(host, "Указанная группа уже содержит устройство SET"_w);
      failed = true;
    }
    // The dialog is always shown here, so a failed check always asks again.
    if (failed) continue;

    if (!groupNode) groupNode = &MakeGroupNode(db, static_cast<byte>(g));
    auto element = MakeElement<TSetInput>();
    auto& input = std::get<TSetInput>(*element);
    input.Group = groupNode->As<TGroup>();
    input.Adapter = &device;
    input.Number = static_cast<byte>(n);
    PlaceChild(db, *deviceNode, groupNode, std::move(element));
    return true;
  }
}

bool AddIDReader(Database& db, Host& host, NumberDialogs& d) {
  Node* deviceNode = SelectedDeviceNode(db);
  if (!deviceNode || !db.RoomsNode) return false;
  TAdapter& device = *deviceNode->As<TAdapter>();

  // The legacy program puts every TM input into a group, without asking.
  const bool withGroup =
      db.variant == Variant::Legacy || host.Ask(MessageIcon::Question, "Принадлежность входа TM к группе"_w,
                                                "Данный вход будет принадлежать одной группе?"_w);
  // The answer sets the group box and the group field for every pass of the loop.
  d.IDReaderGroupCheck = withGroup;
  d.EditIDReaderGroupNumber = {"", withGroup};

  for (;;) {
    if (device.ReadersTotal < 2)
      d.EditIDReaderNumber = {"1", false};
    else
      d.EditIDReaderNumber = {"", true};
    // The dialog is skipped only for a single-input device taken without a group.
    const bool withDialog = device.ReadersTotal > 1 || withGroup;
    if (withDialog && !host.ShowNumberDialog(NumberDialogKind::IDReader, d)) return false;
    const long n = withDialog ? NumberOr(d.EditIDReaderNumber, 0) : 1;
    const long g = NumberOr(d.EditIDReaderGroupNumber, 0);
    bool failed = false;
    if (n > device.ReadersTotal) {
      ShowWarning(host, std::string("Номер ТМ входа не может превышать  "_w) + std::to_string(device.ReadersTotal));
      failed = true;
    }
    if (!failed && AnyChild<TIDReader>(*deviceNode, [&](const TIDReader& r) { return r.Number == n; })) {
      ShowWarning(host, "Указанный ТМ вход уже задействован"_w);
      failed = true;
    }
    // Without a group the reader gets no group node and appears only in the hardware tree.
    Node* groupNode = withGroup ? FindGroupNode(db, g) : nullptr;
    if (groupNode && groupNode->As<TGroup>()->ReadersCount > 0) {
      ShowWarning(host, "Указанная группа уже содержит ТМ считыватель"_w);
      failed = true;
    }
    if (failed) {
      if (!withDialog) return false;
      continue;
    }

    if (withGroup && !groupNode) groupNode = &MakeGroupNode(db, static_cast<byte>(g));
    auto element = MakeElement<TIDReader>();
    auto& reader = std::get<TIDReader>(*element);
    reader.Adapter = &device;
    reader.Number = static_cast<byte>(n);
    reader.Group = groupNode ? groupNode->As<TGroup>() : nullptr;
    PlaceChild(db, *deviceNode, groupNode, std::move(element));
    return true;
  }
}

bool AddUser(Database& db, Host& host, NumberDialogs& d, int treeTabIndex) {
  // Users are added only while tab 1 is shown, as direct children of the rooms root.
  if (!db.RoomsNode || treeTabIndex != 1) return false;
  d.EditUserNumber = {};
  for (;;) {
    if (!host.ShowNumberDialog(NumberDialogKind::User, d)) return false;
    const long number = NumberOr(d.EditUserNumber, 0);
    // A number already held by a user shows the dialog again; cancelling leaves the command.
    if (AnyChild<TUser>(*db.RoomsNode, [&](const TUser& u) { return u.Number == number; })) {
      ShowWarning(host, "Указанный номер пользователя уже задействован"_w);
      continue;
    }
    auto element = MakeElement<TUser>();
    std::get<TUser>(*element).Number = static_cast<byte>(number);
    std::string caption = RoomsCaption(*element);
    AddNode(db.Rooms, db.RoomsNode, std::move(caption), std::move(element));
    db.RoomsNode->Expanded = true;
    SortChildren(db.Rooms, db.RoomsNode);
    ProcessDataBase(db);
    return true;
  }
}

}  // namespace velkor
