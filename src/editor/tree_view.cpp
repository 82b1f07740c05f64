/*
 * Paints the node trees. NodeDelegate draws each caption with a font and colour chosen by the node
 * kind the model gives under KindRole. DBTreeView draws the connecting lines and the expand
 * squares itself in drawBranches. The TreeFonts are owned by the view and held by the delegate as
 * a reference, so the delegate relies on living no longer than its view. Rows have the fixed
 * height NodeDelegate::kRowHeight, and drawBranches places its lines from that height rather than
 * from the rectangle it is given.
 */
#include "tree_view.h"

#include <QPainter>

#include "tree_model.h"

namespace velkor::editor {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGrey(128, 128, 128);

// Lines leave their end point unpainted, as the platform's line drawing did.
void DrawHLine(QPainter& p, int x1, int x2, int y) {
  // The end is pulled one pixel toward the start. With equal ends it would land past the start and
  // paint two pixels, so nothing is drawn. DrawHLine(p, 10, 15, y) paints x 10 to 14.
  if (x2 == x1) return;
  p.drawLine(x1, y, x2 > x1 ? x2 - 1 : x2 + 1, y);
}
void DrawVLine(QPainter& p, int x, int y1, int y2) {
  if (y2 == y1) return;
  p.drawLine(x, y1, x, y2 > y1 ? y2 - 1 : y2 + 1);
}

// Counts ancestors: a top-level row has depth 0, and its child has depth 1.
int Depth(QModelIndex index) {
  int depth = 0;
  while (index.parent().isValid()) {
    index = index.parent();
    ++depth;
  }
  return depth;
}

bool HasNextSibling(const QModelIndex& index) {
  // True when another row follows under the same parent; row 2 of three rows has none.
  return index.isValid() && index.row() + 1 < index.model()->rowCount(index.parent());
}

}  // namespace

// The button-face colour of the style; the flat light styles of today make
// it nearly white, so it is darkened until the lines show on white.
QColor DBTreeView::LineColor() const {
  QColor face = palette().color(QPalette::Button);
  while (face.lightness() > 215) face = face.darker(106);
  return face;
}

void NodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem o(option);
  // Fills the text and state flags of the copy from the index.
  initStyleOption(&o, index);
  const bool selected = (o.state & QStyle::State_Selected) != 0;
  const bool hot = (o.state & QStyle::State_MouseOver) != 0;

  QFont font = o.font;
  QColor color = o.palette.color(QPalette::Text);
  // Plain keeps the option's font and text colour.
  switch (static_cast<NodeKind>(index.data(NodeTreeModel::KindRole).toInt())) {
    case NodeKind::PanelRoot:
    case NodeKind::RoomsRoot:
      font = fonts_.plain;
      color = Qt::black;
      break;
    case NodeKind::Rs485:
      font = fonts_.bold;
      color = Qt::black;
      break;
    case NodeKind::Adapter:
    case NodeKind::Group:
      font = fonts_.maroon;
      color = fonts_.maroonColor;
      break;
    case NodeKind::Other:
      font = fonts_.teal;
      color = fonts_.tealColor;
      break;
    case NodeKind::Plain: break;
  }
  // Selection overrides the kind colour, and hover turns only unselected rows navy, so a hovered
  // selected row is white and underlined.
  if (selected) color = Qt::white;
  if (hot) {
    font.setUnderline(true);
    if (!selected) color = kNavy;
  }

  painter->save();
  // The highlight brush depends on whether the window is active.
  const QPalette::ColorGroup group = (o.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
  if (selected) painter->fillRect(o.rect, o.palette.brush(group, QPalette::Highlight));
  painter->setFont(font);
  painter->setPen(color);
  const QRect textRect = o.rect.adjusted(kTextMargin, 0, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, o.text);
  if (o.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // The focus frame covers the caption's width plus 2 pixels, not the whole row.
    focus.rect = QRect(textRect.topLeft(), QSize(QFontMetrics(font).horizontalAdvance(o.text) + 2, o.rect.height()));
    focus.state = o.state;
    focus.backgroundColor = o.palette.color(QPalette::Highlight);
    if (const QWidget* w = o.widget) w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
  }
  painter->restore();
}

QSize NodeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // The fixed height matches setUniformRowHeights and the 16-pixel row that drawBranches assumes.
  size.setHeight(kRowHeight);
  return size;
}

DBTreeView::DBTreeView(QWidget* parent) : QTreeView(parent) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  setFont(font);
  // The maroon and teal fonts are plain copies; their colours come from maroonColor and tealColor.
  fonts_.plain = font;
  fonts_.bold = font;
  fonts_.bold.setBold(true);
  fonts_.maroon = font;
  fonts_.teal = font;

  setHeaderHidden(true);
  setIndentation(17);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(false);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  // The delegate keeps a reference to fonts_, a member of this view, and is parented to the view
  // so it goes with it.
  setItemDelegate(new NodeDelegate(fonts_, this));
}

QItemSelectionModel::SelectionFlags DBTreeView::selectionCommand(const QModelIndex& index, const QEvent*) const {
  // A click off any node changes nothing. A click on a node replaces the selection with that row,
  // whatever modifiers are held, so one row stays selected.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void DBTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const int I = indentation();
  // L is the caption's left edge, and x0, 10 pixels left of it, is the column of this row's line
  // and the square's centre. With rect.right() at 50, L is 53 and x0 is 43.
  const int L = rect.right() + 1 + NodeDelegate::kTextMargin;
  const int x0 = L - 10;
  const int T = rect.top();
  const int B = rect.top() + NodeDelegate::kRowHeight;
  // yc is the middle of a 16-pixel row.
  const int yc = T + 8;
  const bool children = model()->hasChildren(index);
  const int depth = Depth(index);

  painter->save();
  // The selection is shown on the caption only; the lines and the square
  // stand on the window colour.
  painter->fillRect(rect, palette().brush(QPalette::Base));
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(LineColor());
  DrawHLine(*painter, children ? x0 + 5 : x0, x0 + I - 8, yc);
  // The line up to the row above is drawn only below the top level.
  if (depth > 0) DrawVLine(*painter, x0, yc, yc - 10);
  const QModelIndex below = indexBelow(index);
  // The line continues down into the next row when a sibling follows or when the next visible row
  // is at the same depth.
  if ((below.isValid() && Depth(below) == depth) || HasNextSibling(index)) DrawVLine(*painter, x0, yc, B + 2);

  if (children) {
    painter->setPen(kGrey);
    // The square spans x0-4 to x0+4; the pen makes an 8-wide rectangle cover 9 pixels.
    painter->drawRect(x0 - 4, yc - 4, 8, 8);
    painter->setPen(palette().color(QPalette::Base));
    // Erases the branch line inside the square before the sign is drawn.
    DrawVLine(*painter, x0, yc - 3, yc + 4);
    painter->setPen(Qt::black);
    DrawHLine(*painter, x0 - 2, x0 + 3, yc);
    // A collapsed node also gets the vertical bar, turning the minus into a plus.
    if (!isExpanded(index)) DrawVLine(*painter, x0, yc - 2, yc + 3);
  }

  painter->setPen(LineColor());
  int x = x0;
  // Each ancestor with a later sibling keeps its vertical line running through this row, one
  // indentation step further left for each level up.
  for (QModelIndex a = index.parent(); a.isValid(); a = a.parent()) {
    x -= I;
    if (HasNextSibling(a)) DrawVLine(*painter, x, yc - 8, B);
  }
  painter->restore();
}

}  // namespace velkor::editor
