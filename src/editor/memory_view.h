#pragma once
// The memory view's grid: both images side by side as hexadecimal bytes, as
// they were when "Show" was pressed. The grid has 18 columns by 1025 rows;
// its row 0 (the byte positions "  00" … "  07") and its column 0 (the
// addresses) are fixed: they stay in place while the bytes scroll under
// them, and they cannot be selected.

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

#include "layout/image_map.h"

namespace velkor::editor {

// The grid's cells. The item model holds the scrolling cells, grid rows and
// columns from 1 on; the fixed row and column are its header data.
class MemoryGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kRows = 1025;
  static constexpr int kColumns = 18;

  explicit MemoryGridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Fills the grid from the two images.
  void Fill(const ImageArray& read, const ImageArray& store);
  // A cell by its grid row and column, fixed ones included.
  QString Cell(int row, int column) const;
  // Whether the cell is drawn red: its byte differs from the other image's.
  bool Differs(int row, int column) const;
  // The item of a scrolling cell, and the grid row and column of an item.
  QModelIndex IndexAt(int row, int column) const { return index(row - 1, column - 1); }
  static int GridRow(const QModelIndex& index) { return index.row() + 1; }
  static int GridColumn(const QModelIndex& index) { return index.column() + 1; }

  // Offset of the byte of a cell: -1 for the separator column.
  static int OffsetOf(int row, int column);
  // The colour of equal bytes (the system menu colour: faint on white).
  static QColor FaintColor() { return {160, 160, 160}; }

 private:
  std::vector<QString> cells_;
};

// "DBReadArray: -  1024 h  [4132]".
QString GridPositionText(int offset);

// StringGrid: the grid of the memory view. Every cell, fixed or not, is
// filled with the grid's background and its text drawn at its top left
// corner, in the colour the model gives; the selected cell is framed.
class StringGridView : public QTableView {
  Q_OBJECT
 public:
  // Pixels between a cell's left edge and its text.
  static constexpr int kTextIndent = 2;

  explicit StringGridView(QWidget* parent = nullptr);
  // The width of the fixed column (the addresses).
  void SetFixedColumnWidth(int width);
  int FixedColumnWidth() const;
  QColor LineColor() const;
};

}  // namespace velkor::editor
