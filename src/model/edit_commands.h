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

// New numbers for the selected zone, output, SET input, TM input or user,
// asked through the element's number dialog until one passes the checks
// (each refusal told) or the dialog is cancelled; the node recaptioned and
// its level re-sorted. A zone is renumbered on its device in the hardware
// tree (tab 0) and in its group in the rooms tree (tab 1); the inputs and
// outputs only in the hardware tree, users only in the rooms tree.
[[nodiscard]] bool RenumberZone(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex);
[[nodiscard]] bool RenumberOutput(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex);
[[nodiscard]] bool RenumberSetInput(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex);
[[nodiscard]] bool RenumberIDReader(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex);
[[nodiscard]] bool RenumberUser(Database& db, Host& host, NumberDialogs& dialogs, int treeTabIndex);
// A new number for the selected device on the RS-485 bus, asked until it is
// free among the devices of the bus or the dialog is cancelled; the bus
// re-sorted by its new caption.
[[nodiscard]] bool RenumberBusDevice(Database& db, Host& host, NumberDialogs& dialogs);
// The same for the selected group among the groups.
[[nodiscard]] bool RenumberGroup(Database& db, Host& host, NumberDialogs& dialogs);

}  // namespace velkor
