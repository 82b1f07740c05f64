/*
 * Shared command-line helpers: usage texts, the legacy variant's limits, checks on output files,
 * tree printing and database loading. Usages builds its map once and keeps it; UsageError and
 * PrintHelp look the command up in it and print every usage when the name is unknown. FilesProblem
 * runs before any command reads or writes a file. LoadDatabaseFile refreshes derived values and
 * captions only after a successful read.
 */
#include <cstdio>
#include <functional>
#include <map>

#include "cli_host.h"
#include "commands.h"
#include "files/dcf.h"
#include "files/file_io.h"
#include "model/captions.h"

namespace velkor::cli {

namespace {

const std::map<std::string, std::string>& Usages() {
  // The static map is built on the first call and reused after that.
  static const std::map<std::string, std::string> usages = {
      {"new", "velkor-cli [--legacy] new -o DB.dcf"},
      {"show", "velkor-cli [--legacy] show DB.dcf\n       velkor-cli [--legacy] show --new"},
      {"convert", "velkor-cli [--legacy] convert IN.dcf -o OUT.dcf"},
      {"build",
       "velkor-cli [--legacy] build DB.dcf -o IMAGE.rom [--log F] [--ini F] [--prg F] [--no-full-check] [--yes]"},
      {"rom2dcf", "velkor-cli [--legacy] rom2dcf IMAGE.rom -o DB.dcf"},
      {"texts", "velkor-cli texts DB.dcf -o TEXTS.bin [--log F] [--no-full-check]"},
      {"panel",
       "velkor-cli [--legacy] panel read  --port PORT -o OUT.rom|OUT.dcf\n"
       "       velkor-cli [--legacy] panel write --port PORT DB.dcf|IMAGE.rom [--log F] [--ini F] [--prg F] "
       "[--no-full-check] [--yes]\n"
       "       velkor-cli panel texts --port PORT DB.dcf [--no-full-check]\n"
       "       velkor-cli [--legacy] panel verify --port PORT DB.dcf|IMAGE.rom [--no-full-check] [--yes] [--json] "
       "[--show-secrets]"},
      {"read-id", "velkor-cli read-id --port PORT"},
      {"diff",
       "velkor-cli [--legacy] diff A B [--json] [--show-secrets] [--no-full-check] [--yes]   "
       "(A, B: .dcf or .rom)\n"
       "       velkor-cli [--legacy] diff --bytes A.rom B.rom"},
  };
  return usages;
}

std::string AllUsages() {
  std::string out;
  // The commands are listed in this fixed order, not the map's alphabetical order. at() throws if
  // a name here has no entry in the map.
  for (const char* name : {"new", "show", "convert", "build", "rom2dcf", "texts", "panel", "read-id", "diff"})
    out += "  " + Usages().at(name) + "\n";
  return out;
}

}  // namespace

std::string LegacyProblem(const Context& ctx) {
  // panel texts is recognised by the first word after "panel".
  const bool texts =
      ctx.command == "texts" || (ctx.command == "panel" && !ctx.words.empty() && ctx.words[0] == "texts");
  if (texts) return "the legacy variant has no text writing";
  if (ctx.command == "read-id") return "the legacy variant has no identifier reading";
  // Every word is scanned, so "--prg" anywhere, even where an option's value is expected, triggers
  // the refusal.
  for (const std::string& w : ctx.words)
    if (w == "--prg") return "the legacy variant has no keyboard sheet (--prg)";
  return {};
}

int UsageError(const std::string& command, const std::string& problem) {
  std::fprintf(stderr, "velkor-cli: %s\n", problem.c_str());
  // A command name with no entry, such as an unknown one, falls back to printing every usage.
  auto it = Usages().find(command);
  if (it != Usages().end())
    std::fprintf(stderr, "usage: %s\n", it->second.c_str());
  else
    std::fprintf(stderr, "usage:\n%s", AllUsages().c_str());
  return 2;
}

int PrintHelp(const std::string& command) {
  auto it = Usages().find(command);
  if (it != Usages().end())
    std::printf("usage: %s\n", it->second.c_str());
  else
    std::printf(
        "velkor-cli: the panel configurator without a window.\n"
        "Messages go to stderr; --yes answers Yes to the build's questions (default No).\n"
        "Exit status: 0 success, 1 the operation failed, 2 usage error.\n\nusage:\n%s",
        AllUsages().c_str());
  return 0;
}

OutputFile Output(const std::string& named) { return {named, named}; }
OutputFile DatabaseOutput(const std::string& named) { return {named, DcfFileName(named)}; }

std::string FilesProblem(const std::vector<std::string>& inputs, const std::vector<OutputFile>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const OutputFile& out = outputs[i];
    if (out.named.empty()) return "an output file name is empty";
    // Only the part after the last '/' is checked: "out/" leaves "", and "a/.." leaves "..", so
    // both count as folders.
    const std::size_t slash = out.named.rfind('/');
    const std::string last = out.named.substr(slash == std::string::npos ? 0 : slash + 1);
    if (last.empty() || last == "." || last == "..") return out.named + " names a folder, not a file";
    for (const std::string& in : inputs)
      if (SameFile(out.written, in)) return out.written + " is the input " + in;
    // Each output is compared only with the ones before it, so a duplicate is reported once, at
    // its second occurrence.
    for (std::size_t k = 0; k < i; ++k)
      if (SameFile(out.written, outputs[k].written)) return out.written + " is named twice as an output";
  }
  return {};
}

std::string FormatTrees(const Database& db) {
  std::string out;
  auto print = [&](const Tree& tree) {
    // The walk is a std::function so the lambda can call itself. Each level of depth indents by
    // two spaces: depth 2 gives four.
    std::function<void(const Node&, int)> walk = [&](const Node& n, int depth) {
      out.append(static_cast<std::size_t>(depth) * 2, ' ');
      out += Cp1251ToUtf8(n.Caption);
      out += '\n';
      for (const auto& c : n.Children) walk(*c, depth + 1);
    };
    for (const auto& root : tree.Roots) walk(*root, 0);
  };
  // The Hardware tree is printed first, then Rooms, with no separator between them.
  print(db.Hardware);
  print(db.Rooms);
  return out;
}

bool LoadDatabaseFile(Workspace& ws, Host& host, const std::string& path) {
  host.ConvertBegin();
  const bool ok = DBConvertFromFile(ws.db, host, path, ws.BitCheckBoxController);
  host.ConvertEnd();
  if (!ok) {
    ShowWarning(host, "База данных из файла не загружена"_w);
    return false;
  }
  // The derived values are computed only after a successful read, as in the editor.
  ProcessDataBase(ws.db);
  RefreshModuleCaptions(ws.db);
  return true;
}

}  // namespace velkor::cli
