/*
 * Forwards the editor's commands to the core's conversion functions on a Workspace, passing the
 * database, the host and paths unchanged. RunImageBuild starts from the settings
 * SettingsFromEditor reads from the workspace, overwrites the four export flags from the request,
 * copies the three export names into an ExportFileNames, and leaves the build and its exports to
 * BuildImageWithExports. The loads pass either the database alone or the whole workspace; the DCF
 * load also passes BitCheckBoxController.
 */
#include "core_ops.h"

#include "export/version_text.h"
#include "files/dcf.h"
#include "image/build_command.h"
#include "image/image_reader.h"
#include "image/text_image.h"
#include "layout/byte_labels.h"

namespace velkor::editor {

bool RunImageBuild(Workspace& ws, Host& host, const BuildRequest& request) {
  // Every setting the request does not carry keeps the value SettingsFromEditor gives it.
  BuildSettings settings = SettingsFromEditor(ws);
  settings.FullConvert = request.FullConvert;
  settings.LogExport = request.LogExport;
  settings.IniExport = request.IniExport;
  settings.PrgExport = request.PrgExport;
  ExportFileNames names;
  names.Log = request.LogFileName;
  names.Ini = request.IniFileName;
  names.Prg = request.PrgFileName;
  return velkor::BuildImageWithExports(ws, host, settings, SystemListingStamp(), names);
}
bool LoadDatabaseFile(Workspace& ws, Host& host, const std::string& path) {
  return DBConvertFromFile(ws.db, host, path, ws.BitCheckBoxController);
}
bool SaveDatabaseFile(Workspace& ws, Host& host, const std::string& path) { return DBConvertToFile(ws.db, host, path); }
bool LoadRomFile(Workspace& ws, Host& host, const std::string& path) { return ReadRomDatabase(ws, host, path); }
bool LoadFromReadArray(Workspace& ws, Host& host) { return LoadDatabaseFromReadArray(ws, host); }
bool BuildTextImage(Workspace& ws, Host& host, TextImageArray& image, bool fullConvert) {
  return DBConvertText(ws, host, image, fullConvert, SystemListingStamp());
}
std::string ImageByteText(Variant variant, int offset) { return ImageByteLabel(variant, offset); }

}  // namespace velkor::editor
