/*
 * Shows two byte images side by side as a hex grid: columns 1 to 8 hold the read image, column 9
 * stays empty and columns 10 to 17 hold the stored one, eight bytes per row. MemoryGridModel keeps
 * the whole grid as strings written by Fill, the fixed row 0 and fixed column 0 included. The
 * view's headers show that fixed row and column through headerData, and the model's own rows and
 * columns are the rest. CellDelegate paints a byte red when its partner in the other image
 * differs. StringGridView draws its headers and corner as plain cells in the style's grid line
 * colour, and OffsetOf with GridPositionText turns a grid cell back into a byte offset.
 */
#include "memory_view.h"

#include <QBrush>
#include <QPainter>

namespace velkor::editor {

// cells_ holds every grid cell row by row, kColumns per row, and all cells are empty until Fill.
MemoryGridModel::MemoryGridModel(QObject* parent)
    : QAbstractTableModel(parent), cells_(static_cast<std::size_t>(kRows * kColumns)) {}

// One less than the grid in each direction, because row 0 and column 0 are shown by the headers,
// not as model cells; a child index has no rows or columns.
int MemoryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows - 1; }
int MemoryGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns - 1; }

QString MemoryGridModel::Cell(int row, int column) const {
  // A cell outside the grid reads as an empty string.
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  return cells_[static_cast<std::size_t>(row * kColumns + column)];
}

bool MemoryGridModel::Differs(int row, int column) const {
  if (row == 0) return false;
  // Each read byte is compared with the stored byte nine columns to its right, and each stored
  // byte with the read byte nine to its left, so column 3 is checked against column 12; row 0 and
  // columns 0 and 9 never differ.
  if (column >= 1 && column <= 8) return Cell(row, column) != Cell(row, column + 9);
  if (column >= 10 && column <= 17) return Cell(row, column) != Cell(row, column - 9);
  return false;
}

QVariant MemoryGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = GridRow(index);
  const int c = GridColumn(index);
  switch (role) {
    case Qt::DisplayRole: return Cell(r, c);
    case Qt::ForegroundRole: return QBrush(Differs(r, c) ? QColor(Qt::red) : FaintColor());
    default: return {};
  }
}

QVariant MemoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  switch (role) {
    // Header section n is grid cell n + 1 of the fixed row or column, so horizontal section 0
    // reads Cell(0, 1), the first "  00" label.
    case Qt::DisplayRole: return orientation == Qt::Horizontal ? Cell(0, section + 1) : Cell(section + 1, 0);
    case Qt::ForegroundRole: return QBrush(Qt::black);
    default: return {};
  }
}

void MemoryGridModel::Fill(const ImageArray& read, const ImageArray& store) {
  // Two upper-case hex digits, zero-padded: 10 gives "0A".
  auto hex2 = [](unsigned value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); };
  auto set = [this](int r, int c, QString text) {
    cells_[static_cast<std::size_t>(r * kColumns + c)] = std::move(text);
  };
  // The fixed row labels both halves 00 to 07, while column 9 and the corner stay empty.
  for (int j = 0; j < 8; ++j) {
    set(0, j + 1, QStringLiteral("  ") + hex2(static_cast<unsigned>(j)));
    set(0, j + 10, QStringLiteral("  ") + hex2(static_cast<unsigned>(j)));
  }
  for (int r = 1; r < kRows; ++r) {
    // Row r shows bytes from 8 * (r - 1), so row 3 starts at 16 and is labelled "0010"; read and
    // store are indexed up to 8 * (kRows - 1) - 1.
    const int base = 8 * (r - 1);
    set(r, 0, QStringLiteral("%1").arg(base, 4, 16, QLatin1Char('0')).toUpper());
    for (int j = 0; j < 8; ++j) {
      const auto at = static_cast<std::size_t>(base + j);
      set(r, j + 1, QStringLiteral("  ") + hex2(read[at]));
      set(r, j + 10, QStringLiteral("  ") + hex2(store[at]));
    }
  }
  // The headers show cells of the fixed row and column, so they are signalled apart from the data,
  // whose range covers every model cell.
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 2);
  emit headerDataChanged(Qt::Vertical, 0, kRows - 2);
  emit dataChanged(index(0, 0), index(kRows - 2, kColumns - 2));
}

int MemoryGridModel::OffsetOf(int row, int column) {
  if (column == 9) return -1;
  // Row 3, column 12 gives 2 + 16 = 18, the same offset as column 3 of that row; column 9 gives -1
  // and column 0 gives 0.
  if (column >= 10 && column <= 17) return (column - 10) + 8 * (row - 1);
  if (column >= 1 && column <= 8) return (column - 1) + 8 * (row - 1);
  return 0;
}

QString GridPositionText(int offset) {
  // Hex then decimal: 18 gives "DBReadArray: -  12 h  [18]".
  return QStringLiteral("DBReadArray: -  %1 h  [%2]").arg(QString::number(offset, 16).toUpper()).arg(offset);
}

namespace {

// Draws one cell the way the grid draws all of them: the background, the
// text at the top left, the line to the right and below.
void PaintCell(QPainter& p, const QRect& rect, const QString& text, const QColor& textColor, const QColor& background,
               const QColor* lines) {
  p.fillRect(rect, background);
  // FixedCells passes the line colour, while CellDelegate passes null and draws no lines.
  if (lines) {
    p.setPen(*lines);
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
  }
  p.setPen(textColor);
  // The text starts kTextIndent pixels right of the left edge and is neither wrapped nor elided.
  p.drawText(rect.adjusted(StringGridView::kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
             text);
}

// The fixed row and the fixed column: cells like the others, black text,
// not clickable, not resizable.
class FixedCells : public QHeaderView {
 public:
  FixedCells(Qt::Orientation orientation, StringGridView* grid) : QHeaderView(orientation, grid), grid_(grid) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(10);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (!rect.isValid() || !model()) return;
    const QColor lines = grid_->LineColor();
    // Each fixed cell is drawn as a plain cell, black on the base colour with the grid's lines, in
    // place of the style's header look.
    PaintCell(*painter, rect, model()->headerData(logicalIndex, orientation()).toString(), Qt::black,
              palette().color(QPalette::Base), &lines);
  }

 private:
  StringGridView* grid_;
};

class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The text colour comes from the model's ForegroundRole: red for a differing byte, FaintColor
    // otherwise.
    const QColor color = index.data(Qt::ForegroundRole).value<QBrush>().color();
    PaintCell(*painter, option.rect, index.data().toString(), color, option.palette.color(QPalette::Base), nullptr);
    // The selected byte is framed, not filled: its colour still tells
    // whether it differs.
    if (option.state & QStyle::State_Selected) {
      // save and restore keep the dotted pen from reaching the cells painted later.
      painter->save();
      QPen pen(option.palette.color(QPalette::Text));
      pen.setStyle(Qt::DotLine);
      painter->setPen(pen);
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
  }
};

}  // namespace

StringGridView::StringGridView(QWidget* parent) : QTableView(parent) {
  setHorizontalHeader(new FixedCells(Qt::Horizontal, this));
  setVerticalHeader(new FixedCells(Qt::Vertical, this));
  setItemDelegate(new CellDelegate(this));
  // Cells are 33 by 17 pixels, and the fixed column gets the same width.
  horizontalHeader()->setDefaultSectionSize(33);
  horizontalHeader()->setFixedHeight(17);
  verticalHeader()->setDefaultSectionSize(17);
  SetFixedColumnWidth(33);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
  // The top left cell is a fixed cell without text: no button that selects
  // the whole grid.
  setCornerButtonEnabled(false);
  // The corner is styled like a fixed cell: the base background with the grid's line on its right
  // and bottom.
  setStyleSheet(QStringLiteral("QTableCornerButton::section { background: palette(base); border: none; "
                               "border-right: 1px solid %1; border-bottom: 1px solid %1; }")
                    .arg(LineColor().name()));
}

void StringGridView::SetFixedColumnWidth(int width) {
  verticalHeader()->setFixedWidth(width);
  // updateGeometries makes the viewport take up the new header width at once.
  updateGeometries();
}

int StringGridView::FixedColumnWidth() const { return verticalHeader()->width(); }

// The colour the view draws its grid in, for the fixed cells to match.
QColor StringGridView::LineColor() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The style returns the grid colour as an int holding a QRgb.
  return QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

}  // namespace velkor::editor
