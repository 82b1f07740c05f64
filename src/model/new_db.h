#pragma once
// Making the default database and erasing it. What the windows show around
// them (menus, the tree panel, the listing) is the editor's.

#include "host/host.h"
#include "model/database.h"

namespace velkor {

// Creates the default database: panel, base module, keyboard module, RS-485
// node and rooms node. "Невозможно создать новую базу данных" on failure.
[[nodiscard]] bool CreateNewDB(Database& db, Host& host);

// Frees every element and empties both trees. "Невозможно очистить базу
// данных" on failure.
[[nodiscard]] bool EraceDB(Database& db, Host& host);

}  // namespace velkor
