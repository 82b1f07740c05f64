#pragma once
// What a front end keeps for the conversions: the database, the two image
// buffers, the numbering tables, the structure listing and the programming
// sheet of the last build, and the two editor settings that the
// conversions read or set.

#include "export/export_log.h"
#include "export/prg_sheet.h"
#include "host/variant.h"
#include "layout/image_map.h"
#include "model/database.h"
#include "model/registry.h"

namespace velkor {

struct Workspace {
  explicit Workspace(Variant v = Variant::Current) : variant(v), db(v) {}

  Variant variant;
  Database db;
  ExportLog exportLog;
  PrgSheet prgSheet;  // the keyboard programming sheet of the last build
  ElementRegistry registry;
  ImageArray DBReadArray{};
  ImageArray DBStoreArray{};
  // The module card's "Фильтрация извещений снятых групп": the loaders set
  // it from what they read, the builder writes it into the image.
  bool BitCheckBoxController = false;
  // 1 while the service mode is off: the reduced protocol list is in force.
  int ProtectionEnabled = 1;
};

}  // namespace velkor
