#pragma once
// The image builder: checks the database, numbers its elements per image
// section, and makes the image with the structure listing, the INI
// description and the keyboard programming sheet, all in memory. It writes
// no file: the front ends save what it made, once it has succeeded.

#include <string>
#include <vector>

#include "export/export_log.h"
#include "export/prg_sheet.h"
#include "export/version_text.h"
#include "host/host.h"
#include "image/workspace.h"
#include "layout/image_map.h"
#include "model/registry.h"

namespace velkor {

// What the builder reads from the settings tab and the cards.
struct BuildSettings {
  bool FullConvert = true;  // "Преобразование в \"ROM\"-формат с полной проверкой базы"
  bool IniExport = false;    // the INI lines are made (and saved by the caller)
  bool LogExport = false;    // the caller saves the listing
  bool PrgExport = false;    // the caller saves the sheet
  bool Controller = false;   // the module card's "Фильтрация извещений снятых групп"
  std::string ProtocolText;  // the protocol combo's selected label (Windows-1251)
};

// What one build makes. Held by the caller, who may hand the same object to
// the next build: its storage is reused.
struct BuiltImage {
  ImageArray Image{};            // bytes 0..8063 built; the rest left as it was
  ExportLog Listing;             // the structure listing
  PrgSheet Sheet;                // the keyboard programming sheet
  std::vector<std::string> Ini;  // the INI lines (Windows-1251), when IniExport
  ElementRegistry Registry;      // the number of every element in its section
};

// The label that the panel card's protocol combo shows for the panel's
// protocol in the list in force (the full list while the service mode is
// on); empty when that list has no such code.
std::string SelectedProtocolText(const Workspace& ws);
// Settings taken from the editor's settings in the workspace, with every
// export off.
BuildSettings SettingsFromEditor(const Workspace& ws);

// The adapter's SA type code (byte 16 of its record), 0 when it has none
// (the legacy panels have none above 15).
int SaTypeCode(const TAdapter& adapter, bool module16Zones, Variant variant = Variant::Current);
// The adapter record of an adapter of SA type `sa` in module pass `pass`
// (0 the base module and the bus, 1 the second module, 2 the third), or -1
// when that pass leaves it out. Pass 0 hands out nextBusRecord and counts it on.
int AdapterRecordInPass(int pass, int sa, int& nextBusRecord);
// The keyboard type code of a keyboard's record.
int KeyboardTypeCode(const TAdapter& adapter, bool module16Zones);

// Builds `out` from `db`. False when a check failed (its message shown), a
// question was answered No, the host asked to cancel, or a numbering table
// was full; `out` is then incomplete. The database itself changes only
// where the build rules say so (a protocol-8 card PIN, a single-reader
// device's TM input count).
[[nodiscard]] bool DBConvertToPPK(Database& db, Host& host, const BuildSettings& settings, const ListingStamp& stamp,
                                  BuiltImage& out);

}  // namespace velkor
