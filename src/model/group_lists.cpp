/*
 * Builds the group card's user list by scanning users under the rooms node for the group's
 * address. It also stores the keyboard ticks into the group's fixed keyboard slots.
 */
#include "model/group_lists.h"

#include <algorithm>

#include "text/cp1251.h"

namespace velkor {

std::vector<std::string> GroupUserLines(const Database& db, const TGroup& group) {
  std::vector<std::string> lines;
  if (!db.RoomsNode) return lines;
  for (const auto& child : db.RoomsNode->Children) {
    const TUser* user = child->As<TUser>();
    // Children that are not users are skipped; membership is the group's address appearing in any
    // of the user's 128 slots.
    if (!user || std::find(user->Groups.begin(), user->Groups.end(), &group) == user->Groups.end()) continue;
    // The legacy program names users by their numbers alone.
    std::string line = std::string("Пользователь "_w) + std::to_string(user->Number);
    if (db.variant != Variant::Legacy) line += " " + user->Fio.str();
    if (user->Number == 1) line += " (администратор)"_w;
    lines.push_back(std::move(line));
  }
  return lines;
}

void StoreGroupKeyboards(TGroup& group, const std::vector<std::pair<TAdapter*, bool>>& ticks) {
  auto& slots = group.Keyboards;
  for (const auto& [keyboard, ticked] : ticks) {
    if (!ticked) {
      // Every slot holding the unticked keyboard becomes null, so a keyboard stored twice is
      // removed from both slots.
      std::replace(slots.begin(), slots.end(), keyboard, static_cast<TAdapter*>(nullptr));
      continue;
    }
    // A keyboard already stored is not stored again, so duplicate ticks are harmless.
    if (std::find(slots.begin(), slots.end(), keyboard) != slots.end()) continue;
    if (auto free = std::find(slots.begin(), slots.end(), nullptr); free != slots.end()) *free = keyboard;
  }
}

}  // namespace velkor
