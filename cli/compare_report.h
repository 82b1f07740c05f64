#pragma once
// What diff and panel verify share: loading a configuration file of either
// kind, and printing a comparison for a person or for a script.

#include <cstdio>
#include <string>

#include "host/host.h"
#include "image/config_compare.h"
#include "image/workspace.h"

namespace velkor::cli {

enum class ConfigFile { Database, Image };

// The kind of a configuration file, by its content: an image is exactly
// 8064 bytes and does not read as a database file. A file that cannot be
// read counts as a database file, whose loading then says why.
ConfigFile ConfigFileKind(const std::string& path, Variant variant);

// Loads a database file or an image into `ws`, with the messages of the
// editor's loading commands. False when it could not be loaded.
[[nodiscard]] bool LoadConfig(Workspace& ws, Host& host, const std::string& path, ConfigFile kind);

// The report, one line per difference (UTF-8): "- PATH" for an element only
// the old side has, "+ PATH" for one only the new side has, "~ PATH: FIELD:
// OLD → NEW" for a field; first a note when texts were not compared.
std::string ReportText(const ConfigComparison& comparison);
// The same as one JSON object: equal, texts_compared and the differences
// (change, path, field, old, new; field and values null for an element).
std::string ReportJson(const ConfigComparison& comparison);

}  // namespace velkor::cli
