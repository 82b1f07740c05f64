#pragma once
// What the group card lists: the users who may arm and disarm a group, and
// the keyboards that work with it.

#include <string>
#include <utility>
#include <vector>

#include "model/database.h"

namespace velkor {

// One line per user with a right to `group`, in the order of the rooms
// tree: "Пользователь <number> <name>" ("Пользователь <number>" in the
// legacy program), the administrator marked.
std::vector<std::string> GroupUserLines(const Database& db, const TGroup& group);

// Takes the ticks of the keyboard list in its order: a ticked keyboard that
// is in no slot goes into the first free one (none free: it is not kept),
// an unticked one leaves every slot that holds it. Slots are not closed up.
void StoreGroupKeyboards(TGroup& group, const std::vector<std::pair<TAdapter*, bool>>& ticks);

}  // namespace velkor
