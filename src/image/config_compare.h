#pragma once
// Two configurations compared as an installer reads them: element by
// element, every field that differs named by its card caption and valued as
// the card shows it. Elements are matched by where they sit (the panel,
// modules by their place, bus devices by net number, zones, outputs and
// inputs by device and number, groups and users by number); references are
// compared by what they point to, so a renumbered element is one change and
// the references to it do not change with it.

#include <string>
#include <vector>

#include "host/host.h"
#include "image/workspace.h"

namespace velkor {

struct ConfigDifference {
  enum class Change { Removed, Added, Changed };
  Change change = Change::Changed;
  std::string Path;   // the element as the listing names it (Windows-1251)
  std::string Field;  // the card's caption; empty for a removed or added element
  std::string Old;    // the old side's value as the card shows it
  std::string New;
  bool Text = false;  // the values are free texts typed by the user
};

struct ConfigComparison {
  // Grouped by element, in the order of the trees (hardware, then rooms).
  std::vector<ConfigDifference> Differences;
  // False when both sides were read from images, which hold no names,
  // locations or users' details.
  bool TextsCompared = true;
  bool Equal() const { return Differences.empty(); }
};

// What a masked secret (PIN code, identifier) shows.
inline constexpr std::string_view kMaskedSecret = "****";

// Compares the databases of two workspaces, `a` the old side; both have
// their derived values computed. Secrets that differ are reported masked
// unless `ShowSecrets`.
ConfigComparison CompareConfigurations(const Workspace& a, const Workspace& b, bool ShowSecrets);

// Leaves in the workspace only what a panel image holds: the database is
// built into an image as the build command builds it (its checks and
// questions go to the host) and read back through the image reader. False
// when either step failed; the database is then erased.
[[nodiscard]] bool ReduceToImage(Workspace& ws, Host& host, bool FullConvert);

}  // namespace velkor
