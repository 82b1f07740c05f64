#pragma once
// The commands that grow and prune the database: what the add buttons of
// the cards and the delete button do. Each acts on the selection of the tree
// it needs, asks its numbers and confirmations through the host, recounts
// the derived values when it has changed something, and returns true then;
// marking the database changed and showing the card again is the caller's.

#include "host/host.h"
#include "host/number_dialogs.h"
#include "model/database.h"
#include "model/view_card.h"

namespace velkor {

// A module under the panel: the module dialog, the keyboard module rule and
// the panel's limits.
[[nodiscard]] bool AddModule(Database& db, Host& host, NumberDialogs& dialogs);
// A device on the RS-485 bus, while the bus node is selected.
[[nodiscard]] bool AddBusDevice(Database& db, Host& host, NumberDialogs& dialogs);
// A zone, output, SET input or TM input of the selected device.
[[nodiscard]] bool AddZone(Database& db, Host& host, NumberDialogs& dialogs);
[[nodiscard]] bool AddOutput(Database& db, Host& host, NumberDialogs& dialogs);
[[nodiscard]] bool AddSetInput(Database& db, Host& host, NumberDialogs& dialogs);
[[nodiscard]] bool AddIDReader(Database& db, Host& host, NumberDialogs& dialogs);
// A user, while the rooms tree (tab 1) is the visible one.
[[nodiscard]] bool AddUser(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex);

// Deletes the element whose card `page` shows, found in the visible tree.
[[nodiscard]] bool DeleteShownElement(Database& db, Host& host, CardPage page, int treeTabIndex);

}  // namespace velkor
