#pragma once
// The commands of velkor-cli. Each returns the exit status: 0 success,
// 1 the operation failed (its message printed), 2 a usage error.

#include <string>
#include <vector>

#include "host/host.h"
#include "host/variant.h"
#include "image/workspace.h"

namespace velkor::cli {

struct Context {
  Variant variant = Variant::Current;
  std::string command;             // "new", "show", ...
  std::vector<std::string> words;  // the words after the command
};

int CmdNew(const Context& ctx);
int CmdShow(const Context& ctx);
int CmdConvert(const Context& ctx);
int CmdBuild(const Context& ctx);
int CmdRom2Dcf(const Context& ctx);
int CmdTexts(const Context& ctx);
int CmdPanel(const Context& ctx);
int CmdReadId(const Context& ctx);
int CmdDiff(const Context& ctx);

// What a command asks of the legacy program that it does not have (text
// writing, identifier reading, the keyboard sheet), as a usage problem;
// empty when the legacy program can do it.
std::string LegacyProblem(const Context& ctx);

// Prints a usage error and the command's usage; returns 2.
int UsageError(const std::string& command, const std::string& problem);
// Prints the command's usage to stdout (for --help); returns 0.
int PrintHelp(const std::string& command);

// A file a command writes: as named on the command line, and as it will be
// written (a database file's name gets its ".dcf" rule).
struct OutputFile {
  std::string named;
  std::string written;
};
OutputFile Output(const std::string& named);
OutputFile DatabaseOutput(const std::string& named);

// What is wrong with the files of a command, as a usage problem; empty when
// nothing is. An output must have a file name (not empty, not a folder),
// must not be one of the inputs (compared as files, so links count) and
// must not be named twice.
std::string FilesProblem(const std::vector<std::string>& inputs, const std::vector<OutputFile>& outputs);

// Both trees as indented captions (UTF-8), in tree order.
std::string FormatTrees(const Database& db);

// "Прочитать полную базу" as the editor does it: the file read behind the
// conversion window, then the derived values and the module captions.
// "База данных из файла не загружена" when it fails.
[[nodiscard]] bool LoadDatabaseFile(Workspace& ws, Host& host, const std::string& path);

}  // namespace velkor::cli
