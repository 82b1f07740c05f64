/*
 * Adapts one of the document's trees of ShownNode objects to Qt's item model. Each index carries a
 * raw pointer to its ShownNode. The top level is the document's ShownRoots list for this tree, and
 * deeper levels are each node's children vector. A node's row is its current position among its
 * siblings, found by search. The constructor forwards the document's begin and end signals for
 * insertions, removals, caption changes and rebuilds, filtered to this tree, so Qt's begin/end
 * pairs stay matched as the document emits them.
 */
#include "tree_model.h"

namespace velkor::editor {

NodeTreeModel::NodeTreeModel(Document& doc, TreeId tree, QObject* parent)
    : QAbstractItemModel(parent), doc_(doc), tree_(tree) {
  // Every document signal names the tree it concerns; a model of another tree ignores it.
  auto mine = [this](TreeId t) { return t == tree_; };
  connect(&doc_, &Document::rowsAboutToBeAdded, this,
          [this, mine](TreeId t, const ShownNode* parentNode, int first, int last) {
            // The parent is turned into an index here, before the rows change, while its own row
            // is still valid; a null parent becomes the invalid top-level index.
            if (mine(t)) beginInsertRows(IndexOfShown(parentNode), first, last);
          });
  connect(&doc_, &Document::rowsAdded, this, [this, mine](TreeId t) {
    if (mine(t)) endInsertRows();
  });
  connect(&doc_, &Document::rowsAboutToBeRemoved, this,
          [this, mine](TreeId t, const ShownNode* parentNode, int first, int last) {
            if (mine(t)) beginRemoveRows(IndexOfShown(parentNode), first, last);
          });
  connect(&doc_, &Document::rowsRemoved, this, [this, mine](TreeId t) {
    if (mine(t)) endRemoveRows();
  });
  connect(&doc_, &Document::captionChanged, this, [this, mine](TreeId t, const ShownNode* shown) {
    if (!mine(t)) return;
    const QModelIndex i = IndexOfShown(shown);
    // Both roles are announced because the delegate picks font and colour from the kind as well as
    // drawing the caption.
    emit dataChanged(i, i, {Qt::DisplayRole, KindRole});
  });
  connect(&doc_, &Document::treeAboutToBeRebuilt, this, [this, mine](TreeId t) {
    if (mine(t)) beginResetModel();
  });
  connect(&doc_, &Document::treeRebuilt, this, [this, mine](TreeId t) {
    if (mine(t)) endResetModel();
  });
}

const ShownNode* NodeTreeModel::ShownAt(const QModelIndex& index) const {
  // Indexes of this model store their node as the internal pointer; the invalid top-level index
  // maps to null, which ChildrenOf reads as the tree's roots.
  return index.isValid() ? static_cast<const ShownNode*>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<ShownNode>>& NodeTreeModel::ChildrenOf(const ShownNode* shown) const {
  return shown ? shown->children : doc_.ShownRoots(tree_);
}

QModelIndex NodeTreeModel::IndexOfShown(const ShownNode* shown) const {
  if (!shown) return {};
  // The row is the node's position in its parent's list, or in the root list when the parent is
  // null, found by a linear scan over the siblings.
  const auto& siblings = ChildrenOf(shown->parent);
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == shown) return createIndex(static_cast<int>(i), 0, const_cast<ShownNode*>(shown));
  // A node not found among its siblings gets the invalid index.
  return {};
}

QModelIndex NodeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // Only column 0 exists at every level, so any other column, or a child of a non-zero column, has
  // no index.
  if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) return {};
  const auto& children = ChildrenOf(ShownAt(parent));
  if (static_cast<std::size_t>(row) >= children.size()) return {};
  return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex NodeTreeModel::parent(const QModelIndex& child) const {
  const ShownNode* shown = ShownAt(child);
  // Top-level nodes have a null parent, which IndexOfShown turns into the invalid index Qt expects
  // for them.
  return shown ? IndexOfShown(shown->parent) : QModelIndex();
}

int NodeTreeModel::rowCount(const QModelIndex& parent) const {
  // Only items in column 0 have children, as Qt requires.
  if (parent.column() > 0) return 0;
  return static_cast<int>(ChildrenOf(ShownAt(parent)).size());
}

int NodeTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant NodeTreeModel::data(const QModelIndex& index, int role) const {
  const ShownNode* shown = ShownAt(index);
  if (!shown) return {};
  if (role == Qt::DisplayRole) return shown->caption;
  if (role == KindRole) return static_cast<int>(shown->kind);
  return {};
}

Qt::ItemFlags NodeTreeModel::flags(const QModelIndex& index) const {
  if (!ShownAt(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

const Node* NodeTreeModel::NodeAt(const QModelIndex& index) const {
  const ShownNode* shown = ShownAt(index);
  return shown ? shown->node : nullptr;
}

// If the document returns null for the node, IndexOfShown gives the invalid index.
QModelIndex NodeTreeModel::IndexOf(const Node* node) const { return IndexOfShown(doc_.ShownOf(tree_, node)); }

}  // namespace velkor::editor
