/*
 * Builds and erases the database's two trees. CreateNewDB adds the panel root with base module,
 * keyboard module and RS-485 node, then sorts and expands the hardware tree, then adds the rooms
 * root. The Database shortcut pointers are set as the nodes are added. EraceDB nulls them before
 * clearing, and any std::exception becomes an error message and false.
 */
#include "model/new_db.h"
#include "model/captions.h"
#include "model/catalogues.h"

namespace velkor {

bool CreateNewDB(Database& db, Host& host) {
  const Catalogues& cat = CataloguesFor(db.variant);
  try {
    // Captions of the three children come from entries 0, 1 and 5 of the variant's module
    // catalogue; the RS-485 node carries no element.
    Node& panel = AddNode(db.Hardware, nullptr, std::string(kPanelCaption), MakeElement<TPPK>(db.variant));
    db.PanelNode = &panel;
    db.BaseModuleNode = &AddNode(db.Hardware, &panel, std::string(CatalogueLabel(cat.Modules, 0)),
                                 MakeElement<TAdapter>(0, 0, db.variant));
    db.KeyboardModuleNode = &AddNode(db.Hardware, &panel, std::string(CatalogueLabel(cat.Modules, 1)),
                                     MakeElement<TAdapter>(0, 1, db.variant));
    db.Rs485Node = &AddNode(db.Hardware, &panel, std::string(CatalogueLabel(cat.Modules, 5)), nullptr);
    db.Hardware.Selected = &panel;
    SortTree(db.Hardware);
    // Every hardware node is expanded only after sorting, so the default tree opens in full.
    ForEachNode(db.Hardware, [](Node& n) { n.Expanded = true; });

    db.RoomsNode = &AddNode(db.Rooms, nullptr, std::string(kRoomsCaption), nullptr);
    db.Rooms.Selected = db.RoomsNode;
    return true;
  } catch (const std::exception&) {
    ShowError(host, "Невозможно создать новую базу данных"_w);
    return false;
  }
}

bool EraceDB(Database& db, Host& host) {
  try {
    // Zones and inputs are owned by their hardware nodes: the rooms tree goes
    // first so that nothing points at a freed element meanwhile.
    db.RoomsNode = nullptr;
    db.Rooms.Clear();
    // The shortcut pointers are nulled before Clear, so none points into freed nodes.
    db.PanelNode = db.BaseModuleNode = db.KeyboardModuleNode = db.Rs485Node = nullptr;
    db.Hardware.Clear();
    // Recounting an empty database leaves the derived values consistent with it.
    ProcessDataBase(db);
    return true;
  } catch (const std::exception&) {
    ShowError(host, "Невозможно очистить базу данных"_w);
    return false;
  }
}

}  // namespace velkor
