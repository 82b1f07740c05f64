// Database commands: new, show, convert.

#include <cstdio>

#include "args.h"
#include "cli_host.h"
#include "commands.h"
#include "files/dcf.h"
#include "model/captions.h"
#include "model/new_db.h"

namespace velkor::cli {

namespace {

// What the editor does after every change or load: derived values and the
// base module's caption.
void Refresh(Workspace& ws) {
  ProcessDataBase(ws.db);
  RefreshModuleCaptions(ws.db);
}

// The database as the editor shows it right after "Создать новую".
bool MakeNewDatabase(Workspace& ws, Host& host) {
  // Short-circuit: if EraceDB fails, CreateNewDB is never called and nothing is refreshed.
  if (!EraceDB(ws.db, host) || !CreateNewDB(ws.db, host)) return false;
  Refresh(ws);
  return true;
}

// "Сохранить полную базу".
bool SaveDatabase(Workspace& ws, Host& host, const std::string& path) {
  // ConvertBegin and ConvertEnd bracket the save whether or not it succeeds, and the warning comes
  // only after the bracket is closed.
  host.ConvertBegin();
  const bool ok = DBConvertToFile(ws.db, host, path);
  host.ConvertEnd();
  if (!ok) ShowWarning(host, "База данных в файл не сохранена"_w);
  return ok;
}

}  // namespace

int CmdNew(const Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.words, {"-o"}, {});
  if (!args.error.empty()) return UsageError(ctx.command, args.error);
  // new takes no input file, so any positional word is reported as unexpected.
  if (!args.positional.empty()) return UsageError(ctx.command, "unexpected " + args.positional.front());
  std::optional<std::string> out = args.value("-o");
  if (!out) return UsageError(ctx.command, "-o DB.dcf is required");
  // DatabaseOutput makes the check use the name as it will be written under the ".dcf" rule, not
  // as typed.
  if (auto problem = FilesProblem({}, {DatabaseOutput(*out)}); !problem.empty())
    return UsageError(ctx.command, problem);
  // A host built with false answers No to every question.
  CliHost host(false);
  Workspace ws(ctx.variant);
  if (!MakeNewDatabase(ws, host)) return 1;
  return SaveDatabase(ws, host, *out) ? 0 : 1;
}

int CmdShow(const Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.words, {}, {"--new"});
  if (!args.error.empty()) return UsageError(ctx.command, args.error);
  CliHost host(false);
  Workspace ws(ctx.variant);
  // --new shows a freshly created database in place of a file. Without it, exactly one file is
  // required.
  if (args.has("--new")) {
    if (!args.positional.empty()) return UsageError(ctx.command, "--new takes no file");
    if (!MakeNewDatabase(ws, host)) return 1;
  } else {
    if (args.positional.size() != 1) return UsageError(ctx.command, "one database file expected");
    if (!LoadDatabaseFile(ws, host, args.positional.front())) return 1;
  }
  // The trees go to stdout, while the host's messages go to stderr.
  std::fputs(FormatTrees(ws.db).c_str(), stdout);
  return 0;
}

int CmdConvert(const Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.words, {"-o"}, {});
  if (!args.error.empty()) return UsageError(ctx.command, args.error);
  if (args.positional.size() != 1) return UsageError(ctx.command, "one database file expected");
  std::optional<std::string> out = args.value("-o");
  if (!out) return UsageError(ctx.command, "-o OUT.dcf is required");
  // The input is compared with the written output name, so converting a file onto itself is
  // refused before loading.
  if (auto problem = FilesProblem(args.positional, {DatabaseOutput(*out)}); !problem.empty())
    return UsageError(ctx.command, problem);
  CliHost host(false);
  Workspace ws(ctx.variant);
  if (!LoadDatabaseFile(ws, host, args.positional.front())) return 1;
  // The file is saved as LoadDatabaseFile left it, after its derived values and captions were
  // refreshed.
  return SaveDatabase(ws, host, *out) ? 0 : 1;
}

}  // namespace velkor::cli
