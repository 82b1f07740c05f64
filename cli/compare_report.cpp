/*
 * Decides whether a configuration file is a database file or a panel image, loads either kind into
 * a workspace, and renders a ConfigComparison as text lines or as a JSON object. ConfigFileKind
 * probes the content, and LoadConfig then picks the matching loader. Both reports convert every
 * stored text from CP1251 to UTF-8 before escaping it.
 */
#include "compare_report.h"

#include "commands.h"
#include "files/dcf.h"
#include "files/file_io.h"
#include "host/scripted_host.h"
#include "image/image_reader.h"

namespace velkor::cli {

namespace {

// A JSON string of a UTF-8 text.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

const char* ChangeWord(ConfigDifference::Change change) {
  // Changed breaks out of the switch, so the return after it also covers any value outside the
  // three cases.
  switch (change) {
    case ConfigDifference::Change::Removed: return "removed";
    case ConfigDifference::Change::Added: return "added";
    case ConfigDifference::Change::Changed: break;
  }
  return "changed";
}

// A value in a report line: typed texts in quotes, so that spaces and an
// empty text show, and a control character as "\xNN", so that the
// difference stays on its line.
std::string LineValue(const std::string& value, bool text) {
  std::string utf8;
  // The conversion comes first, so the test sees UTF-8 bytes; for example, a stored 0x0A prints as
  // \x0A.
  for (char c : Cp1251ToUtf8(value)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20) {
      utf8 += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    utf8 += "\\x";
    utf8 += kHex[u >> 4];
    utf8 += kHex[u & 0xF];
  }
  // An untyped value is quoted only when empty, so that "" shows instead of nothing after the
  // colon.
  return text || value.empty() ? "\"" + utf8 + "\"" : utf8;
}

}  // namespace

ConfigFile ConfigFileKind(const std::string& path, Variant variant) {
  FileFailure failure;
  const auto bytes = ReadWholeFile(path, kDcfMaxFileSize, failure);
  // A read failure or any size other than kRomSize counts as a database, leaving the real loader
  // to report it.
  if (!bytes || bytes->size() != kRomSize) return ConfigFile::Database;
  Database probe(variant);
  ScriptedHost quiet;
  bool controller = false;
  // The probe decodes into a throwaway Database, and the ScriptedHost absorbs its messages. A
  // kRomSize file that decodes as DCF is still a database; only one that fails to decode is an
  // image.
  return DecodeDcf(probe, quiet, *bytes, controller) ? ConfigFile::Database : ConfigFile::Image;
}

bool LoadConfig(Workspace& ws, Host& host, const std::string& path, ConfigFile kind) {
  return kind == ConfigFile::Image ? ReadRomDatabase(ws, host, path) : LoadDatabaseFile(ws, host, path);
}

std::string ReportText(const ConfigComparison& comparison) {
  std::string out;
  if (!comparison.TextsCompared)
    out += "texts not compared: a panel image holds no names, locations or users' details\n";
  for (const ConfigDifference& d : comparison.Differences) {
    switch (d.change) {
      case ConfigDifference::Change::Removed: out += "- " + Cp1251ToUtf8(d.Path); break;
      case ConfigDifference::Change::Added: out += "+ " + Cp1251ToUtf8(d.Path); break;
      case ConfigDifference::Change::Changed:
        out += "~ " + Cp1251ToUtf8(d.Path) + ": " + Cp1251ToUtf8(d.Field) + ": " + LineValue(d.Old, d.Text) + " → " +
               LineValue(d.New, d.Text);
        break;
    }
    out += '\n';
  }
  return out;
}

std::string ReportJson(const ConfigComparison& comparison) {
  std::string out = "{\n";
  out += "  \"equal\": " + std::string(comparison.Equal() ? "true" : "false") + ",\n";
  out += "  \"texts_compared\": " + std::string(comparison.TextsCompared ? "true" : "false") + ",\n";
  out += "  \"differences\": [";
  // The first element gets only a newline before it and each later one a comma and a newline, so
  // no trailing comma appears.
  const char* separator = "\n";
  for (const ConfigDifference& d : comparison.Differences) {
    const bool field = d.change == ConfigDifference::Change::Changed;
    // Only a Changed entry has field, old and new; for Removed or Added entries they print as JSON
    // null.
    auto text = [&](const std::string& s) { return field ? JsonString(Cp1251ToUtf8(s)) : std::string("null"); };
    out += separator;
    out += "    {\"change\": \"" + std::string(ChangeWord(d.change)) +
           "\", \"path\": " + JsonString(Cp1251ToUtf8(d.Path)) + ", \"field\": " + text(d.Field) +
           ", \"old\": " + text(d.Old) + ", \"new\": " + text(d.New) + "}";
    separator = ",\n";
  }
  // An empty array closes on the same line as its bracket, giving "differences": [].
  out += comparison.Differences.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace velkor::cli
