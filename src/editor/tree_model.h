#pragma once
// An item model over one of the document's trees as the document last
// published it. The document announces every change, and the model passes
// it on as exact row insertions, removals and caption changes, or as a
// reset where a whole tree was rebuilt (a load, an erase, a new sort).

#include <QAbstractItemModel>

#include "document.h"

namespace velkor::editor {

class NodeTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Roles { KindRole = Qt::UserRole + 1 };

  NodeTreeModel(Document& doc, TreeId tree, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  TreeId Which() const { return tree_; }
  bool Hardware() const { return tree_ == TreeId::Hardware; }
  // The core's node of an index, and the index of a node.
  const Node* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const Node* node) const;

 private:
  const ShownNode* ShownAt(const QModelIndex& index) const;
  QModelIndex IndexOfShown(const ShownNode* shown) const;
  const std::vector<std::unique_ptr<ShownNode>>& ChildrenOf(const ShownNode* shown) const;

  Document& doc_;
  TreeId tree_;
};

}  // namespace velkor::editor
