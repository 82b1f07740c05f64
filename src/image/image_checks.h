#pragma once
// The checks with which both image builds open (the configuration image and
// the text image): the shape of the database, the administrator and his
// PIN, the groups and the panel card.

#include <optional>
#include <utility>
#include <vector>

#include "host/host.h"
#include "model/database.h"

namespace velkor {

struct CheckedDatabase {
  TPPK* Panel = nullptr;
  TAdapter* BaseModule = nullptr;
  TAdapter* KeyboardModule = nullptr;  // null when the panel has none
  // The children of the rooms node, in tree order.
  std::vector<std::pair<Node*, TUser*>> Users;
  std::vector<std::pair<Node*, TGroup*>> Groups;
  // By group: neither a SET input nor a TM input nor a keyboard to arm it.
  std::vector<bool> NoArmingDevice;
};

// Runs the checks in their order; the first failure shows its box (titled
// "Ошибка конвертирования базы данных") and gives nothing.
[[nodiscard]] std::optional<CheckedDatabase> CheckDatabase(const Database& db, Host& host);

// Under protocol 8 the current panel keeps the SIM PIN of a new panel: its
// card does not edit it. Both builds set it once their checks have passed;
// the legacy program keeps the PIN its card took.
void UseDefaultCardPinCode(TPPK& panel, Variant variant);

// The children of a node that carry a T, with their nodes.
template <class T>
std::vector<std::pair<Node*, T*>> ChildrenOf(const Node* parent) {
  std::vector<std::pair<Node*, T*>> out;
  if (!parent) return out;
  for (const auto& child : parent->Children)
    if (T* element = child->As<T>()) out.emplace_back(child.get(), element);
  return out;
}

}  // namespace velkor
