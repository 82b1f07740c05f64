#pragma once
// Building an image with its exports, as every front end does it: the
// "save as .ROM" and "write to the panel" commands of the editor, and the
// command line. The build runs in memory; files are written only once it
// has succeeded, each complete or not at all.

#include <string>

#include "image/builder.h"

namespace velkor {

struct ExportFileNames {
  std::string Rom, Ini, Log, Prg;
};

// The four names from one chosen file: its name (without the folder) cut
// before its first ".", the folder put back, and ".rom", ".ini", ".log",
// ".prg" appended.
ExportFileNames ExportFileNamesFrom(const std::string& chosen);

// Runs the builder inside the conversion window. When it succeeds the
// workspace takes what it built (DBStoreArray bytes 0..8063, the listing,
// the sheet, the registry), and the exports that `settings` switch on are
// saved under `names`: INI, LOG, PRG in that order. The first export that
// cannot be saved is reported, naming the file, and makes the result false
// (those saved before it stay). A failed build empties the listing and
// touches no file.
[[nodiscard]] bool BuildImageWithExports(Workspace& ws, Host& host, const BuildSettings& settings,
                                         const ListingStamp& stamp, const ExportFileNames& names);

// Builds with exports and saves bytes 0..8063 of the image as names.Rom.
// When the .ROM file was not written: "База данных в файл не сохранена".
[[nodiscard]] bool SaveRomWithExports(Workspace& ws, Host& host, const BuildSettings& settings,
                                      const ListingStamp& stamp, const ExportFileNames& names);

}  // namespace velkor
