/*
 * Applies the output, identifier and rights rules of the element cards. It clears and lists the
 * reactions that point at an output, switches an output's special kind, classifies and normalises
 * identifiers, and applies group ticks to a user's slots. Reactions are TOutput pointers held by
 * the panel, devices, zones and groups, so clearing and listing walk the trees or the rooms root.
 */
#include "model/card_rules.h"

#include <algorithm>

#include "text/format.h"

namespace velkor {

namespace {

template <class T>
void ClearRef(T*& ref, const void* gone) {
  if (ref == gone) ref = nullptr;
}

}  // namespace

void ClearOutputReferences(Database& db, const TOutput* output) {
  auto visit = [&](Node& n) {
    // Only nodes marked Owned are changed.
    if (!n.Owned) return;
    if (auto* p = n.As<TPPK>()) {
      ClearRef(p->ReactionPower, output);
      ClearRef(p->ReactionTamper, output);
      ClearRef(p->Reaction220V, output);
      ClearRef(p->ReactionCapture, output);
    } else if (auto* a = n.As<TAdapter>()) {
      ClearRef(a->ReactionPower, output);
      ClearRef(a->ReactionTamper, output);
      ClearRef(a->ReactionConnect, output);
    } else if (auto* z = n.As<TZone>()) {
      ClearRef(z->Reaction1, output);
      ClearRef(z->Reaction2, output);
      ClearRef(z->Reaction3, output);
      ClearRef(z->Reaction4, output);
    } else if (auto* g = n.As<TGroup>()) {
      ClearRef(g->ReactionSet, output);
      ClearRef(g->ReactionOpen, output);
    }
  };
  // Both trees are walked, since groups hang in the rooms tree and the panel, devices and zones in
  // the hardware tree.
  ForEachNode(db.Hardware, visit);
  ForEachNode(db.Rooms, visit);
}

bool ChangeOutputSpecialKind(Database& db, Host& host, TOutput& output, OutputSpecialKind kind, bool checked) {
  if (!host.Confirm(MessageIcon::Warning, kTitleWarning,
                    "Ссылка на данный выход будет удалена во всех элементах,\rранее использовавших его"_w))
    return false;
  // The kind decides which reaction list ProcessDataBase files the output under, so references
  // chosen from its old list are cleared first.
  ClearOutputReferences(db, &output);
  const byte on = checked ? 1 : 0;
  output.AlarmToOpen = 0;
  output.AlarmToNorma = 0;
  // The two kinds exclude each other: setting one clears the other, and unchecking only zeroes the
  // chosen kind's flag.
  if (kind == OutputSpecialKind::ForGroups) {
    output.ForGroups = on;
    output.ForFire = 0;
  } else {
    // A fire reset blinks "4 сек. включено,  60 сек. выключено" for a minute.
    output.ReactionKind = 8;
    output.ReactionTime = 1;
    output.ReactionWait = 0;
    // The fire reaction values above are written even when the box was unchecked.
    output.ForGroups = 0;
    output.ForFire = on;
  }
  ProcessDataBase(db);
  return true;
}

std::vector<std::string> OutputUses(const Database& db, const TOutput* output) {
  std::vector<std::string> lines;
  // A null output would match every empty reaction.
  if (!output) return lines;
  auto add = [&](const TOutput* ref, std::string head, std::string_view tail) {
    if (ref == output) lines.push_back(std::move(head) + std::string(tail));
  };
  if (const TPPK* p = db.Panel()) {
    add(p->ReactionPower, {}, "ППК - реакция на аварию питания"_w);
    add(p->ReactionTamper, {}, "ППК - реакция на взлом"_w);
    add(p->Reaction220V, {}, "ППК - реакция на отключение 220В"_w);
    add(p->ReactionCapture, {}, "ППК - реакция на ввод кода \"по принуждению\""_w);
  }
  ForEachNode(db.Hardware, [&](Node& node) {
    const TAdapter* device = node.As<TAdapter>();
    if (!device) return;
    // Kind 4 gives the device path with no trailing separator, so each tail starts with " - ".
    const std::string path = FormatElementPath(db, 0, 4, 0, device);
    add(device->ReactionPower, path, " - реакция на аварию питания"_w);
    add(device->ReactionTamper, path, " - реакция на взлом"_w);
    add(device->ReactionConnect, path, " - реакция на отсутствие связи"_w);
    // A device without zones has no zone children, so its children are not scanned.
    if (device->ZonesTotal == 0) return;
    for (const auto& child : node.Children) {
      const TZone* zone = child->As<TZone>();
      if (!zone) continue;
      const std::string zonePath = FormatElementPath(db, 0, 1, zone->NumberInAdapter, device);
      add(zone->Reaction1, zonePath, " - реакция I"_w);
      add(zone->Reaction2, zonePath, " - реакция II"_w);
      add(zone->Reaction3, zonePath, " - реакция III"_w);
      add(zone->Reaction4, zonePath, " - реакция IV"_w);
    }
  });
  // Only groups that are direct children of the rooms root are listed.
  if (db.RoomsNode)
    for (const auto& child : db.RoomsNode->Children) {
      const TGroup* group = child->As<TGroup>();
      if (!group) continue;
      const std::string head = std::string("Группа "_w) + Fmt3(group->Number) + " > ";
      add(group->ReactionSet, head, " - реакция на взятие"_w);
      add(group->ReactionOpen, head, " - реакция на снятие"_w);
    }
  return lines;
}

std::string_view IdentifierType(std::string_view identifier) {
  // Example: "0000" plus 12 more characters gives "RFID", "12AB" plus 12 gives "TM", and any
  // 15-character text gives empty.
  if (identifier.size() != 16) return {};
  return identifier.substr(0, 4) == "0000" ? std::string_view("RFID") : std::string_view("TM");
}

std::string StoredIdentifier(std::string_view typed) {
  // Cuts to the field capacity, then upper-cases ASCII letters only; "ab12" becomes "AB12", and
  // Cyrillic bytes stay as typed.
  std::string stored(typed.substr(0, TextField<16>::kCapacity));
  for (char& c : stored)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return stored;
}

void ChangeUserGroups(TUser& user, const std::vector<std::pair<TGroup*, bool>>& ticks) {
  auto& slots = user.Groups;
  for (const auto& [group, ticked] : ticks) {
    if (!group) continue;
    if (ticked) {
      // A group already held is skipped, so ticking it twice never fills two slots.
      if (std::find(slots.begin(), slots.end(), group) != slots.end()) continue;
      if (auto free = std::find(slots.begin(), slots.end(), nullptr); free != slots.end()) *free = group;
    } else {
      // Every slot that holds the group is cleared, not just the first.
      std::replace(slots.begin(), slots.end(), group, static_cast<TGroup*>(nullptr));
    }
  }
}

}  // namespace velkor
