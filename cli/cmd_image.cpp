// Image commands: rom2dcf, diff.

#include <cstdio>

#include "args.h"
#include "cli_host.h"
#include "commands.h"
#include "compare_report.h"
#include "files/dcf.h"
#include "files/rom_file.h"
#include "image/image_reader.h"
#include "layout/byte_labels.h"
#include "layout/image_map.h"

namespace velkor::cli {

// "Прочитать  \" .ROM \"  файл" followed by "Сохранить полную базу".
int CmdRom2Dcf(const Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.words, {"-o"}, {});
  if (!args.error.empty()) return UsageError(ctx.command, args.error);
  if (args.positional.size() != 1) return UsageError(ctx.command, "one .ROM file expected");
  std::optional<std::string> out = args.value("-o");
  if (!out) return UsageError(ctx.command, "-o DB.dcf is required");
  if (auto problem = FilesProblem(args.positional, {DatabaseOutput(*out)}); !problem.empty())
    return UsageError(ctx.command, problem);
  CliHost host(false);
  Workspace ws(ctx.variant);
  if (!ReadRomDatabase(ws, host, args.positional.front())) return 1;
  host.ConvertBegin();
  const bool saved = DBConvertToFile(ws.db, host, *out);
  host.ConvertEnd();
  if (!saved) {
    ShowWarning(host, "База данных в файл не сохранена"_w);
    return 1;
  }
  return 0;
}

namespace {

// One line per differing byte of two .ROM files: offset in hexadecimal and
// decimal, the byte of each file, and what the byte means.
int DiffBytes(const Context& ctx, const ParsedArgs& args) {
  CliHost host(false);
  ImageArray a{};
  ImageArray b{};
  for (auto [path, image] : {std::pair{&args.positional[0], &a}, std::pair{&args.positional[1], &b}}) {
    FileFailure failure;
    const RomRead read = ReadRomImage(*path, *image, failure);
    if (read == RomRead::Ok) continue;
    ShowFileError(host, "Ошибка чтения файла"_w, failure);
    if (read == RomRead::Unreadable)
      std::fprintf(stderr, "velkor-cli: %s: cannot read: %s\n", path->c_str(), failure.Reason.c_str());
    else
      std::fprintf(stderr, "velkor-cli: %s: not a .ROM image of %zu bytes\n", path->c_str(), kRomSize);
    return 2;
  }
  int differing = 0;
  for (std::size_t at = 0; at < kRomSize; ++at) {
    if (a[at] == b[at]) continue;
    ++differing;
    const int offset = static_cast<int>(at);
    std::printf("%04Xh %5d  %02X %02X  %s\n", static_cast<unsigned>(offset), offset, a[at], b[at],
                ImageByteLabel(ctx.variant, offset).c_str());
  }
  return differing == 0 ? 0 : 1;
}

}  // namespace

// Two configurations, each a database file or an image, compared by
// meaning; with --bytes, two images byte by byte. Like cmp and diff: 0 the
// same, 1 different, 2 when they cannot be compared.
int CmdDiff(const Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.words, {}, {"--bytes", "--json", "--show-secrets", "--yes", "--no-full-check"});
  if (!args.error.empty()) return UsageError(ctx.command, args.error);
  if (args.positional.size() != 2) return UsageError(ctx.command, "two files expected");
  if (args.has("--bytes")) {
    if (args.flags.size() > 1) return UsageError(ctx.command, "--bytes takes no other option");
    return DiffBytes(ctx, args);
  }

  CliHost host(args.has("--yes"));
  Workspace a(ctx.variant);
  Workspace b(ctx.variant);
  const std::pair<Workspace*, const std::string*> sides[] = {{&a, &args.positional[0]}, {&b, &args.positional[1]}};
  ConfigFile kinds[2];
  for (int i = 0; i < 2; ++i) {
    kinds[i] = ConfigFileKind(*sides[i].second, ctx.variant);
    if (!LoadConfig(*sides[i].first, host, *sides[i].second, kinds[i])) return 2;
  }
  // An image holds less than a database file: the file is compared as the
  // image it would give. Only two database files hold texts to compare.
  const bool texts = kinds[0] == ConfigFile::Database && kinds[1] == ConfigFile::Database;
  if (kinds[0] != kinds[1]) {
    const int dcf = kinds[0] == ConfigFile::Database ? 0 : 1;
    if (!ReduceToImage(*sides[dcf].first, host, !args.has("--no-full-check"))) {
      std::fprintf(stderr, "velkor-cli: %s: not built into an image\n", sides[dcf].second->c_str());
      return 2;
    }
  }
  ConfigComparison comparison = CompareConfigurations(a, b, args.has("--show-secrets"));
  comparison.TextsCompared = texts;
  const std::string report = args.has("--json") ? ReportJson(comparison) : ReportText(comparison);
  std::fputs(report.c_str(), stdout);
  return comparison.Equal() ? 0 : 1;
}

}  // namespace velkor::cli
