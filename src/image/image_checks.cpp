/*
 * Checks a database before an image is built from it and stops at the first check that fails.
 * ShapeOk first confirms the tree has the nodes that later steps dereference. CheckDatabase then
 * gathers the panel, the modules, the users and the groups into a CheckedDatabase. It requires
 * user 1 to exist with a PIN and at least one group to exist, checks each group's members and
 * keyboard reference, and then checks the panel's protocol and card fields for the variant. Each
 * failure goes through Fail, so the caller gets either a complete CheckedDatabase or nullopt with
 * exactly one message shown.
 */
#include "image/image_checks.h"

#include <algorithm>
#include <string>

#include "text/cp1251.h"

namespace velkor {

namespace {

// Always returns false, so a check can report and fail in one return statement.
bool Fail(Host& host, std::string_view message) {
  ShowConversionError(host, message);
  return false;
}

// The message is the group word, then the group's number, then `what`, so each `what` begins with
// its own space or dash.
bool GroupFail(Host& host, const TGroup& group, std::string_view what) {
  return Fail(host, std::string("Группа "_w) + std::to_string(group.Number) + std::string(what));
}

// Also true for an empty view, because all_of over no characters holds; PanelCardOk calls it only
// on the 12 characters after a plus sign.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first keyboard of a group's list, or null.
const TAdapter* FirstKeyboard(const TGroup& group) {
  // The list may hold null entries, so the first non-null entry is returned, not the entry at
  // index 0.
  for (const TAdapter* k : group.Keyboards)
    if (k) return k;
  return nullptr;
}

// CheckDatabase uses each pointer tested here without testing it again. A keyboard module node,
// when present, must carry an adapter, because CheckedDatabase stores it as one.
bool ShapeOk(const Database& db) {
  return !db.Hardware.Empty() && !db.Rooms.Empty() && db.Panel() && db.BaseModule() && db.Rs485Node && db.RoomsNode &&
         (!db.KeyboardModuleNode || db.KeyboardModuleNode->As<TAdapter>());
}

// A group's members and its keyboard reference; sets whether it has no
// device to arm it. The legacy program does not look at the group's number.
bool GroupOk(Host& host, Variant variant, const Node& node, const TGroup& group, bool& noArmingDevice) {
  // Only the current variant bounds the number: group 129 fails there but passes under the legacy
  // variant.
  if (variant == Variant::Current && group.Number > 128)
    return GroupFail(host, group, " - неправильный номер группы"_w);
  if (node.Children.empty()) return GroupFail(host, group, " пуста"_w);
  // A SET input or TM input child lets the group be armed without a keyboard. Zones are accepted
  // silently, and any other child type fails the whole check.
  bool inputs = false;
  for (const auto& child : node.Children) {
    if (child->As<TSetInput>() || child->As<TIDReader>())
      inputs = true;
    else if (!child->As<TZone>())
      return GroupFail(host, group, " содержит неподдерживаемый конвертером тип элемента"_w);
  }
  // Cleared before the early return, so a group with inputs is never marked as lacking an arming
  // device.
  noArmingDevice = false;
  if (inputs) return true;
  // The keyboard list is looked at only when KeyboardAccess is exactly 1; any other value leaves
  // the group with no keyboard.
  const TAdapter* keyboard = group.KeyboardAccess == 1 ? FirstKeyboard(group) : nullptr;
  // A referenced adapter that is not a keyboard is an error, but having no keyboard only sets the
  // flag. For example, a group of zones only with KeyboardAccess 0 passes with noArmingDevice
  // true.
  if (keyboard && keyboard->IsKeyboard != 1) return GroupFail(host, group, " содержит ошибку в ссылке на клавиатуру"_w);
  noArmingDevice = keyboard == nullptr;
  return true;
}

// Legacy accepts 0 through 10. Current accepts 0 through 14 except 9 and 13, so 11, 12 and 14 pass
// only on the current variant.
bool ProtocolSupported(Variant variant, byte p) {
  if (variant == Variant::Legacy) return p <= 10;
  return p != 9 && p != 13 && p <= 14;
}

// The legacy card has no restart or network fields, and takes the telephone
// numbers and the SIM PIN as they are typed.
bool LegacyPanelCardOk(const TPPK& c) {
  // Only protocols 7, 8 and 10 have required fields here; every other protocol passes.
  switch (c.Protocol) {
    case 7: return c.SrpNumber.size() == 14;
    case 8: return !c.PcnMobileNumber.empty() && !c.SmsCenterNumber.empty() && !c.CardPinCode.empty();
    case 10: return !c.RadioAddressPco.empty() && !c.RadioAddressPpk.empty();
    default: return true;
  }
}

// The panel card's fields that the protocol needs.
bool PanelCardOk(Variant variant, const TPPK& c) {
  if (variant == Variant::Legacy) return LegacyPanelCardOk(c);
  const byte p = c.Protocol;
  // These three ranges apply only under protocols 2 and 7; for example, NetNumber 0 or 129 fails.
  if (p == 2 || p == 7) {
    if (c.PcoDbNumber < 1 || c.PcoDbNumber > 1000) return false;
    if (c.NetNumber < 1 || c.NetNumber > 128) return false;
    if (c.RadioWaitTime < 2 || c.RadioWaitTime > 60000) return false;
  }
  // A non-zero ConnectReasons needs a timeout of at least 5; with ConnectReasons 0 any timeout
  // passes.
  if (p == 2 || p == 4 || p == 7 || p == 8 || p == 10 || p == 12)
    if (c.ConnectReasons > 0 && c.ConnectTimeOut < 5) return false;
  if (p == 8) {
    // A valid number is a plus sign followed by exactly 12 digits, 13 characters in all; a space
    // or a missing digit fails.
    auto phone = [](std::string_view t) { return t.size() == 13 && t[0] == '+' && AllDigits(t.substr(1)); };
    if (!phone(c.PcnMobileNumber) || !phone(c.SmsCenterNumber)) return false;
  }
  if (p == 10 && (c.RadioAddressPco.empty() || c.RadioAddressPpk.empty())) return false;
  if (p == 11 && c.SrpNumber.size() != 14) return false;
  return true;
}

}  // namespace

// The checks run in a fixed order and only the first failure is reported, so a later problem is
// shown only once every earlier check passes.
std::optional<CheckedDatabase> CheckDatabase(const Database& db, Host& host) {
  if (!ShapeOk(db)) {
    Fail(host, "Неполная база данных, преобразование невозможно"_w);
    return std::nullopt;
  }
  CheckedDatabase out;
  out.Panel = db.Panel();
  out.BaseModule = db.BaseModule();
  out.KeyboardModule = db.KeyboardModuleNode ? db.KeyboardModuleNode->As<TAdapter>() : nullptr;
  out.Users = ChildrenOf<TUser>(db.RoomsNode);
  out.Groups = ChildrenOf<TGroup>(db.RoomsNode);

  // The administrator is the user numbered 1, wherever it sits among the rooms node's children.
  auto admin = std::find_if(out.Users.begin(), out.Users.end(), [](const auto& u) { return u.second->Number == 1; });
  if (admin == out.Users.end()) {
    Fail(host, "Неполная база данных, отсутствует администратор"_w);
    return std::nullopt;
  }
  if (admin->second->PinCode.empty()) {
    Fail(host, "Неполная база данных, отсутствует PIN-код администратора"_w);
    return std::nullopt;
  }
  if (out.Groups.empty()) {
    Fail(host, "Неполная база данных, отсутствуют группы"_w);
    return std::nullopt;
  }
  // NoArmingDevice is indexed like Groups, so entry i belongs to Groups[i].
  out.NoArmingDevice.resize(out.Groups.size());
  for (std::size_t i = 0; i < out.Groups.size(); ++i) {
    bool noArmingDevice = false;
    if (!GroupOk(host, db.variant, *out.Groups[i].first, *out.Groups[i].second, noArmingDevice)) return std::nullopt;
    out.NoArmingDevice[i] = noArmingDevice;
  }
  // Every group is checked before the protocol and the card, so a bad group is the one reported
  // even when the card is also wrong.
  if (!ProtocolSupported(db.variant, out.Panel->Protocol)) {
    Fail(host, "Неподдерживаемый конвертером режим работы ППК."_w);
    return std::nullopt;
  }
  if (!PanelCardOk(db.variant, *out.Panel)) {
    Fail(host, "Неполная база данных, неправильно или неполностью заполнена карточка ППК"_w);
    return std::nullopt;
  }
  return out;
}

// Only the current variant under protocol 8 is changed. The PIN comes from a newly constructed
// TPPK of that variant, so whatever value the panel held before is replaced.
void UseDefaultCardPinCode(TPPK& panel, Variant variant) {
  // The legacy card edits the SIM PIN: what was entered is what is written.
  if (variant == Variant::Current && panel.Protocol == 8) panel.CardPinCode = TPPK(variant).CardPinCode;
}

}  // namespace velkor
