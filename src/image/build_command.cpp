/*
 * Runs the builder inside the conversion window, then writes the exports and keeps the result in
 * the workspace only once the build has succeeded. SaveRomWithExports adds the .ROM file on top. A
 * failed build empties the workspace's listing; a failed export still leaves the new build kept.
 */
#include "image/build_command.h"

#include <algorithm>

#include "files/file_io.h"
#include "files/rom_file.h"

namespace velkor {

namespace {

// The exports the settings ask for, in the order the build makes them.
bool SaveExports(Host& host, const BuiltImage& built, const BuildSettings& settings, const ExportFileNames& names) {
  // The table fixes the export order INI, LOG, PRG; its references point into `built`, `settings`
  // and `names`, which all outlive the loop.
  const struct {
    bool on;
    const std::string& path;
    const std::vector<std::string>& lines;
  } exports[] = {
      {settings.IniExport, names.Ini, built.Ini},
      {settings.LogExport, names.Log, built.Listing.Lines},
      {settings.PrgExport, names.Prg, built.Sheet.Lines},
  };
  for (const auto& e : exports) {
    if (!e.on) continue;
    FileFailure failure;
    // The first export that fails ends the loop; files written before it stay on disk.
    if (!WriteTextFile(e.path, e.lines, failure)) {
      ShowExportError(host, failure);
      return false;
    }
  }
  return true;
}

// The workspace keeps the last successful build: the transfers, the .ROM
// file, the listing tab and the memory view read it there.
void KeepBuild(Workspace& ws, BuiltImage&& built) {
  // Only the first kRomSize bytes of the image go to the workspace.
  std::copy_n(built.Image.begin(), kRomSize, ws.DBStoreArray.begin());
  ws.exportLog = std::move(built.Listing);
  ws.prgSheet = std::move(built.Sheet);
  ws.registry = std::move(built.Registry);
}

}  // namespace

ExportFileNames ExportFileNamesFrom(const std::string& chosen) {
  // Only '/' is taken as the folder separator. For "dir/a.b/base.x.rom" the name starts after
  // "dir/a.b/", its first dot gives the base "dir/a.b/base", and the names become
  // "dir/a.b/base.rom" and so on; the dot in the folder is not used. A name with no dot keeps its
  // whole text.
  const std::size_t slash = chosen.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = chosen.find('.', nameStart);
  const std::string base = chosen.substr(0, dot == std::string::npos ? chosen.size() : dot);
  return {base + ".rom", base + ".ini", base + ".log", base + ".prg"};
}

bool BuildImageWithExports(Workspace& ws, Host& host, const BuildSettings& settings, const ListingStamp& stamp,
                           const ExportFileNames& names) {
  BuiltImage built;
  bool ok = false;
  host.ConvertBegin();
  // On an exception the window is closed and the listing emptied too before it goes on up.
  try {
    ok = DBConvertToPPK(ws.db, host, settings, stamp, built);
  } catch (...) {
    host.ConvertEnd();
    ExportLogClear(ws.exportLog);
    throw;
  }
  host.ConvertEnd();
  if (!ok) {
    ExportLogClear(ws.exportLog);
    return false;
  }
  const bool saved = SaveExports(host, built, settings, names);
  // The build is kept even when an export failed, so the workspace always holds the latest
  // successful build.
  KeepBuild(ws, std::move(built));
  return saved;
}

bool SaveRomWithExports(Workspace& ws, Host& host, const BuildSettings& settings, const ListingStamp& stamp,
                        const ExportFileNames& names) {
  // The && means the .ROM file is written only after a successful build and all exports; the one
  // warning covers either failure.
  const bool written =
      BuildImageWithExports(ws, host, settings, stamp, names) && WriteRomFile(host, names.Rom, ws.DBStoreArray);
  if (!written) ShowWarning(host, "База данных в файл не сохранена"_w);
  return written;
}

}  // namespace velkor
