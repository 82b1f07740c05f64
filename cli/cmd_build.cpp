// The build command: a database file in, the panel image and the chosen
// exports out, as "Сохранить в  \" .ROM \"  файл" makes them.

#include "args.h"
#include "cli_host.h"
#include "commands.h"
#include "files/dcf.h"
#include "image/build_command.h"
#include "model/captions.h"

namespace velkor::cli {

int CmdBuild(const Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.words, {"-o", "--log", "--ini", "--prg"}, {"--no-full-check", "--yes"});
  if (!args.error.empty()) return UsageError(ctx.command, args.error);
  if (args.positional.size() != 1) return UsageError(ctx.command, "one database file expected");
  const std::optional<std::string> rom = args.value("-o");
  if (!rom) return UsageError(ctx.command, "-o IMAGE.rom is required");
  // The image comes first and the exports follow, so FilesProblem checks each one against the
  // database input and against every output listed before it.
  std::vector<OutputFile> outputs{Output(*rom)};
  for (const char* name : {"--log", "--ini", "--prg"})
    if (auto f = args.value(name)) outputs.push_back(Output(*f));
  // File clashes are refused as usage errors before anything is loaded or written.
  if (auto problem = FilesProblem(args.positional, outputs); !problem.empty()) return UsageError(ctx.command, problem);

  CliHost host(args.has("--yes"));
  Workspace ws(ctx.variant);
  if (!LoadDatabaseFile(ws, host, args.positional.front())) return 1;

  BuildSettings settings = SettingsFromEditor(ws);
  // The full check is on unless --no-full-check is given.
  settings.FullConvert = !args.has("--no-full-check");
  ExportFileNames names;
  names.Rom = *rom;
  // An export option only switches its flag on and sets its file. An option left out keeps the
  // flag as SettingsFromEditor set it.
  auto option = [&](const char* name, bool& on, std::string& file) {
    if (auto v = args.value(name)) {
      on = true;
      file = *v;
    }
  };
  option("--ini", settings.IniExport, names.Ini);
  option("--log", settings.LogExport, names.Log);
  option("--prg", settings.PrgExport, names.Prg);
  // Success gives 0; any failure gives 1, with its message already shown by the host.
  return SaveRomWithExports(ws, host, settings, SystemListingStamp(ctx.variant), names) ? 0 : 1;
}

}  // namespace velkor::cli
