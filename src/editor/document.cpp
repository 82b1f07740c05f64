/*
 * Owns the core workspace and a published copy of both trees, and routes every database change
 * through one of three paths. Creation, erasure and loads run inside RebuildTrees, which empties
 * both shown trees first and rebuilds them whole afterwards. Add and delete commands run through
 * Edit, after which Publish compares each shown level with the core through Sync and emits exact
 * row removals and insertions, or rebuilds a tree whose level was reordered. Field edits go
 * through ChangeElement. The byNode map of each tree must stay in step with its shown nodes,
 * through MakeShown and Forget.
 */
#include "document.h"

#include <unordered_set>

#include "files/dcf.h"
#include "image/build_command.h"
#include "image/image_reader.h"
#include "image/text_image.h"
#include "model/captions.h"
#include "model/new_db.h"
#include "qt_text.h"

namespace velkor::editor {

// Linear search of the parent's children by identity; a root, having no parent, gives -1.
int ShownNode::Row() const {
  if (!parent) return -1;
  for (std::size_t i = 0; i < parent->children.size(); ++i)
    if (parent->children[i].get() == this) return static_cast<int>(i);
  return -1;
}

Document::Document(Variant variant, QObject* parent) : QObject(parent), ws_(variant) {}

Document::~Document() = default;

const std::vector<std::unique_ptr<ShownNode>>& Document::ShownRoots(TreeId tree) const { return Shown(tree).roots; }

const ShownNode* Document::ShownOf(TreeId tree, const Node* node) const {
  const auto& byNode = Shown(tree).byNode;
  auto it = byNode.find(node);
  // Null when the node was not in the tree at its last publication.
  return it == byNode.end() ? nullptr : it->second;
}

ShownNode* Document::FindShown(TreeId tree, const Node* node) {
  auto& byNode = Shown(tree).byNode;
  auto it = byNode.find(node);
  return it == byNode.end() ? nullptr : it->second;
}

// ---- publishing

NodeKind Document::KindOf(TreeId tree, const Node& node) const {
  // The named nodes are tested before the element types; anything else is Other when it carries
  // Data and Plain when it does not.
  const Database& db = ws_.db;
  if (tree == TreeId::Hardware) {
    if (&node == db.PanelNode) return NodeKind::PanelRoot;
    if (&node == db.Rs485Node) return NodeKind::Rs485;
    if (node.As<TAdapter>()) return NodeKind::Adapter;
  } else {
    if (&node == db.RoomsNode) return NodeKind::RoomsRoot;
    if (node.As<TGroup>()) return NodeKind::Group;
  }
  return node.Data ? NodeKind::Other : NodeKind::Plain;
}

// Builds the whole subtree depth-first and registers each copy in byNode; insert_or_assign lets a
// node that reappears elsewhere take over its entry.
std::unique_ptr<ShownNode> Document::MakeShown(TreeId tree, Node& node, ShownNode* parent) {
  auto shown = std::make_unique<ShownNode>();
  shown->node = &node;
  shown->parent = parent;
  shown->caption = Qs(node.Caption);
  shown->kind = KindOf(tree, node);
  for (const auto& child : node.Children) shown->children.push_back(MakeShown(tree, *child, shown.get()));
  Shown(tree).byNode.insert_or_assign(&node, shown.get());
  return shown;
}

// A node that moved shows up under its new parent before it leaves the old
// one: only the entry that still names this shown node goes.
void Document::Forget(TreeId tree, const ShownNode& shown) {
  auto& byNode = Shown(tree).byNode;
  if (auto it = byNode.find(shown.node); it != byNode.end() && it->second == &shown) byNode.erase(it);
  for (const auto& child : shown.children) Forget(tree, *child);
}

void Document::Rebuild(TreeId tree, bool empty) {
  emit treeAboutToBeRebuilt(tree);
  ShownTree& shown = Shown(tree);
  shown.roots.clear();
  // With empty true no roots are added, so the views see an empty tree between the two signals.
  shown.byNode.clear();
  if (!empty)
    for (const auto& root : CoreTree(tree).Roots) shown.roots.push_back(MakeShown(tree, *root, nullptr));
  emit treeRebuilt(tree);
}

// Removals first, in runs from the bottom up, so that the rows on either side
// of a run are nodes that still exist; then the nodes that stayed must be in
// the order they were, or the level was sorted anew and the caller rebuilds
// the tree; then the new nodes, in runs from the top down, each with its
// whole subtree; then the same one level down.
bool Document::Sync(TreeId tree, ShownNode* parent, std::vector<std::unique_ptr<ShownNode>>& shown,
                    const std::vector<std::unique_ptr<Node>>& live) {
  std::unordered_set<const Node*> present;
  for (const auto& node : live) present.insert(node.get());
  // Example: shown [A,B,C] against live [A,C,D]: C is present, B is not and A before it is, so the
  // run is row 1 alone and shown becomes [A,C].
  for (int last = static_cast<int>(shown.size()) - 1; last >= 0;) {
    if (present.count(shown[static_cast<std::size_t>(last)]->node)) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && !present.count(shown[static_cast<std::size_t>(first - 1)]->node)) --first;
    emit rowsAboutToBeRemoved(tree, parent, first, last);
    for (int i = first; i <= last; ++i) Forget(tree, *shown[static_cast<std::size_t>(i)]);
    shown.erase(shown.begin() + first, shown.begin() + last + 1);
    emit rowsRemoved(tree);
    last = first - 1;
  }

  std::size_t kept = 0;
  for (const auto& node : live)
    if (kept < shown.size() && shown[kept]->node == node.get()) ++kept;
  if (kept != shown.size()) return false;

  for (std::size_t at = 0; at < live.size();) {
    if (at < shown.size() && shown[at]->node == live[at].get()) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < live.size() && !(at < shown.size() && shown[at]->node == live[end].get())) ++end;
    emit rowsAboutToBeAdded(tree, parent, static_cast<int>(at), static_cast<int>(end) - 1);
    for (std::size_t i = at; i < end; ++i)
      shown.insert(shown.begin() + static_cast<long>(i), MakeShown(tree, *live[i], parent));
    emit rowsAdded(tree);
    at = end;
  }

  // After the additions the shown and live lists match one to one, so index i pairs each copy with
  // its core node.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ShownNode& child = *shown[i];
    const Node& node = *live[i];
    const QString caption = Qs(node.Caption);
    const NodeKind kind = KindOf(tree, node);
    if (caption != child.caption || kind != child.kind) {
      child.caption = caption;
      child.kind = kind;
      emit captionChanged(tree, &child);
    }
    // A false from any depth comes back up to Publish, which then rebuilds that whole tree.
    if (!Sync(tree, &child, child.children, node.Children)) return false;
  }
  return true;
}

void Document::Publish() {
  // Set for the whole publication so that selections the views move meanwhile are not taken as the
  // user's.
  publishing_ = true;
  for (TreeId tree : {TreeId::Hardware, TreeId::Rooms})
    if (!Sync(tree, nullptr, Shown(tree).roots, CoreTree(tree).Roots)) Rebuild(tree, false);
  publishing_ = false;
  emit published();
}

// The conversions let events through while they run: the views show empty
// trees until the new ones stand.
void Document::BeginRebuild() {
  publishing_ = true;
  Rebuild(TreeId::Hardware, true);
  Rebuild(TreeId::Rooms, true);
}

void Document::EndRebuild(bool clearListing) {
  Rebuild(TreeId::Hardware, false);
  Rebuild(TreeId::Rooms, false);
  publishing_ = false;
  if (clearListing) ClearListing();
  emit published();
}

// ---- the database

bool Document::RebuildTrees(Host& host, ListingAfter listing, const std::function<bool()>& command) {
  // The shown trees are emptied before the command runs, so the views never hold copies of nodes
  // the command frees.
  BeginRebuild();
  bool ok = false;
  try {
    ok = command();
  } catch (...) {
    // Whatever the failure left half-built is no database: it goes, as after
    // a failed load, and the views show the empty trees.
    (void)EraceDB(ws_.db, host);
    EndRebuild(true);
    throw;
  }
  // Kept never empties the listing, Cleared always does, and ClearedOnSuccess does so only when
  // the command returned true.
  EndRebuild(listing == ListingAfter::Cleared || (listing == ListingAfter::ClearedOnSuccess && ok));
  return ok;
}

bool Document::CreateNew(Host& host) {
  return RebuildTrees(host, ListingAfter::Kept, [&] { return CreateNewDB(ws_.db, host); });
}

bool Document::Erase(Host& host) {
  return RebuildTrees(host, ListingAfter::ClearedOnSuccess, [&] { return EraceDB(ws_.db, host); });
}

bool Document::LoadFile(Host& host, const std::string& path) {
  return RebuildTrees(host, ListingAfter::Cleared,
                      [&] { return DBConvertFromFile(ws_.db, host, path, ws_.BitCheckBoxController); });
}

bool Document::LoadRom(Host& host, const std::string& path) {
  return RebuildTrees(host, ListingAfter::Cleared, [&] { return ReadRomDatabase(ws_, host, path); });
}

bool Document::LoadFromReadArray(Host& host) {
  return RebuildTrees(host, ListingAfter::Cleared, [&] { return LoadDatabaseFromReadArray(ws_, host); });
}

bool Document::SaveFile(Host& host, const std::string& path) { return DBConvertToFile(ws_.db, host, path); }

bool Document::Edit(const std::function<bool(Database&)>& command) {
  // Without a database the command is not called, nothing is published and false is returned.
  if (!ws_.db.Exists()) return false;
  bool changed = false;
  try {
    changed = command(ws_.db);
  } catch (...) {
    // The command may have changed the trees before it failed: the views
    // follow them, and closing asks before what is there is lost.
    SetDBChanged(true);
    Publish();
    throw;
  }
  if (changed) SetDBChanged(true);
  // Publish runs even when the command reports no change, so the views also follow any tree
  // changes it made anyway.
  Publish();
  return changed;
}

void Document::ChangeElement(Element& element, const std::function<void()>& change) {
  change();
  SetDBChanged(true);
  // Views get elementChanged after the flag is set, so a handler already sees the database as
  // changed.
  emit elementChanged(&element);
}

void Document::Recount() { ProcessDataBase(ws_.db); }

void Document::Select(TreeId tree, const Node* node) {
  const ShownNode* shown = FindShown(tree, node);
  Tree& core = tree == TreeId::Hardware ? ws_.db.Hardware : ws_.db.Rooms;
  // Only a node present in the shown tree becomes the core's selection; any other node clears the
  // selection to null.
  core.Selected = shown ? shown->node : nullptr;
}

void Document::SetExpanded(const Node* node, bool expanded) {
  for (TreeId tree : {TreeId::Hardware, TreeId::Rooms})
    if (ShownNode* shown = FindShown(tree, node)) shown->node->Expanded = expanded;
}

void Document::RefreshModuleCaptions() {
  velkor::RefreshModuleCaptions(ws_.db);
  // Only the base and keyboard module captions are compared, and each changed one is announced
  // with captionChanged without a full publication.
  for (const Node* node : {ws_.db.BaseModuleNode, ws_.db.KeyboardModuleNode}) {
    ShownNode* shown = FindShown(TreeId::Hardware, node);
    if (!shown) continue;
    const QString caption = Qs(node->Caption);
    if (caption == shown->caption) continue;
    shown->caption = caption;
    emit captionChanged(TreeId::Hardware, shown);
  }
}

void Document::SetDBChanged(bool changed) {
  // The signal fires only when the flag actually changes value.
  if (changed == dbChanged_) return;
  dbChanged_ = changed;
  emit dbChangedChanged(changed);
}

// ---- the conversions

void Document::ClearListing() {
  ExportLogClear(ws_.exportLog);
  emit listingChanged();
}

bool Document::BuildImage(Host& host, const BuildRequest& request) {
  BuildSettings settings = SettingsFromEditor(ws_);
  settings.FullConvert = request.FullConvert;
  settings.LogExport = request.LogExport;
  settings.IniExport = request.IniExport;
  settings.PrgExport = request.PrgExport;
  ExportFileNames names;
  names.Log = request.LogFileName;
  names.Ini = request.IniFileName;
  names.Prg = request.PrgFileName;
  bool ok = false;
  try {
    ok = BuildImageWithExports(ws_, host, settings, SystemListingStamp(ws_.variant), names);
  } catch (...) {
    // listingChanged is emitted on both paths, so the listing view always follows the build,
    // whether it succeeded, failed or threw.
    emit listingChanged();  // emptied by the failed build
    throw;
  }
  emit listingChanged();
  return ok;
}

bool Document::BuildTexts(Host& host, TextImageArray& image, bool fullConvert) {
  host.ConvertBegin();
  bool ok = false;
  try {
    ok = DBConvertText(ws_, host, image, fullConvert, SystemListingStamp(ws_.variant));
  } catch (...) {
    // ConvertEnd is paired with ConvertBegin on both paths; after a plain failure the log is
    // emptied directly and a single listingChanged follows.
    host.ConvertEnd();
    ClearListing();
    throw;
  }
  host.ConvertEnd();
  if (!ok) ExportLogClear(ws_.exportLog);
  emit listingChanged();
  return ok;
}

}  // namespace velkor::editor
