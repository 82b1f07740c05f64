#pragma once
// The editor's document: it owns the workspace (the core's database, image
// buffers and listing) and is the only way the windows change the
// database. After every change it tells the views what changed: the fields
// of an element, nodes added to or removed from a tree, a tree rebuilt, the
// unsaved-changes flag, the listing.
//
// The views are shown the trees as the document last published them (the
// shown tree below): a node, its caption and its kind are copied when they
// are published, so nothing a view asks for reaches a node of the core that
// a command may have freed in the meantime. The add and delete commands ask
// their questions over trees that stay as they were; what they changed is
// published afterwards as exact insertions and removals.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/version_text.h"
#include "host/host.h"
#include "image/workspace.h"
#include "layout/text_layout.h"

namespace velkor::editor {

enum class TreeId { Hardware, Rooms };

// How a node is drawn.
enum class NodeKind { Plain, PanelRoot, Rs485, Adapter, Group, Other, RoomsRoot };

// A node of a tree as the views show it.
struct ShownNode {
  Node* node = nullptr;  // only compared, never followed, until the next publication
  ShownNode* parent = nullptr;
  std::vector<std::unique_ptr<ShownNode>> children;
  QString caption;
  NodeKind kind = NodeKind::Plain;

  int Row() const;  // among its parent's children (or the roots)
};

// What the image builder takes from the settings tab, and the export names.
struct BuildRequest {
  bool FullConvert = true;
  bool LogExport = false;
  bool IniExport = false;
  bool PrgExport = false;
  std::string LogFileName, IniFileName, PrgFileName;
};

class Document : public QObject {
  Q_OBJECT
 public:
  explicit Document(Variant variant, QObject* parent = nullptr);
  ~Document() override;

  Variant variant() const { return ws_.variant; }
  const Workspace& Ws() const { return ws_; }
  const Database& Db() const { return ws_.db; }

  // The trees as last published.
  const std::vector<std::unique_ptr<ShownNode>>& ShownRoots(TreeId tree) const;
  const ShownNode* ShownOf(TreeId tree, const Node* node) const;
  // True while a change is being published: selections the views move
  // meanwhile are not the user's.
  bool Publishing() const { return publishing_; }

  // ---- the database

  // "Создать новую", "Очистить" and the loads: each rebuilds both trees, and
  // every one but a new database empties the listing.
  [[nodiscard]] bool CreateNew(Host& host);
  [[nodiscard]] bool Erase(Host& host);
  [[nodiscard]] bool LoadFile(Host& host, const std::string& path);
  [[nodiscard]] bool LoadRom(Host& host, const std::string& path);
  // After a panel read: the database from DBReadArray.
  [[nodiscard]] bool LoadFromReadArray(Host& host);
  [[nodiscard]] bool SaveFile(Host& host, const std::string& path);

  // An add or delete command of the core; when it changed the database the
  // database is marked changed and the trees' changes are published.
  [[nodiscard]] bool Edit(const std::function<bool(Database&)>& command);

  // A card's change of an element's fields.
  void ChangeElement(Element& element, const std::function<void()>& change);
  // Recounts the derived values (ProcessDataBase) after a change that
  // affects them.
  void Recount();
  // The selection and the open branches of a tree, as the views move them.
  void Select(TreeId tree, const Node* node);
  void SetExpanded(const Node* node, bool expanded);
  // Keeps the module captions in step with Module16Zones (ProcessViewCard).
  void RefreshModuleCaptions();

  bool DBChanged() const { return dbChanged_; }
  void SetDBChanged(bool changed);

  // ---- the conversions

  // Builds the image behind the conversion window and, once the build has
  // succeeded, saves the exports the request switches on; a failed build
  // empties the listing and touches no file.
  [[nodiscard]] bool BuildImage(Host& host, const BuildRequest& request);
  // The text image for "Запись текстов в ППК"; a failure empties the listing.
  [[nodiscard]] bool BuildTexts(Host& host, TextImageArray& image, bool fullConvert);

  ImageArray& DBReadArray() { return ws_.DBReadArray; }
  ImageArray& DBStoreArray() { return ws_.DBStoreArray; }
  const ExportLog& Listing() const { return ws_.exportLog; }
  // The service mode (1 while off) and the module card's filter box.
  int& ProtectionEnabled() { return ws_.ProtectionEnabled; }
  bool& BitCheckBoxController() { return ws_.BitCheckBoxController; }

 signals:
  // Rows first..last under `parent` (null: the roots) of a tree.
  void rowsAboutToBeAdded(TreeId tree, const ShownNode* parent, int first, int last);
  void rowsAdded(TreeId tree);
  void rowsAboutToBeRemoved(TreeId tree, const ShownNode* parent, int first, int last);
  void rowsRemoved(TreeId tree);
  void captionChanged(TreeId tree, const ShownNode* node);
  void treeAboutToBeRebuilt(TreeId tree);
  void treeRebuilt(TreeId tree);
  // A change has been published: the views take the selection and the open
  // branches from the core again.
  void published();
  void elementChanged(const Element* element);
  void dbChangedChanged(bool changed);
  void listingChanged();

 private:
  struct ShownTree {
    std::vector<std::unique_ptr<ShownNode>> roots;
    std::unordered_map<const Node*, ShownNode*> byNode;
  };

  const Tree& CoreTree(TreeId tree) const { return tree == TreeId::Hardware ? ws_.db.Hardware : ws_.db.Rooms; }
  ShownTree& Shown(TreeId tree) { return tree == TreeId::Hardware ? hardware_ : rooms_; }
  const ShownTree& Shown(TreeId tree) const { return tree == TreeId::Hardware ? hardware_ : rooms_; }

  // What a command that rebuilds the trees does to the listing.
  enum class ListingAfter { Kept, ClearedOnSuccess, Cleared };
  // Runs a command that rebuilds both trees behind empty views. An
  // exception it lets out erases what it left half-built before it goes on.
  bool RebuildTrees(Host& host, ListingAfter listing, const std::function<bool()>& command);
  // Empties the shown trees before the core rebuilds its own, and shows the
  // new ones afterwards.
  void BeginRebuild();
  void EndRebuild(bool clearListing);
  void Rebuild(TreeId tree, bool empty);
  // Brings the shown trees in step with the core's.
  void Publish();
  bool Sync(TreeId tree, ShownNode* parent, std::vector<std::unique_ptr<ShownNode>>& shown,
            const std::vector<std::unique_ptr<Node>>& live);
  std::unique_ptr<ShownNode> MakeShown(TreeId tree, Node& node, ShownNode* parent);
  ShownNode* FindShown(TreeId tree, const Node* node);
  void Forget(TreeId tree, const ShownNode& shown);
  NodeKind KindOf(TreeId tree, const Node& node) const;
  void ClearListing();

  Workspace ws_;
  ShownTree hardware_, rooms_;
  bool dbChanged_ = false;
  bool publishing_ = false;
};

}  // namespace velkor::editor
