/*
 * Builds the controls the cards lay out, and gives each one its objectName from the name it is
 * passed. Fields get a fixed row height and, through UseFieldColours, a palette in which the
 * enabled state picks the background. ReadOnlyNumber instead wraps its edit in a disabled frame
 * and fixes the edit's own colours for every state.
 */
#include "cards/card_layout.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace velkor::editor {

QLabel* CardLabel(const QString& text, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  // Plain text, so a caption is shown as typed and is never taken for rich text.
  label->setTextFormat(Qt::PlainText);
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

QGroupBox* CardGroup(const QString& title, QWidget* parent) { return new QGroupBox(title, parent); }

QGridLayout* CardGrid(QWidget* box) {
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(4, 1, 4, 3);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  return grid;
}

void UseFieldColours(QWidget* field) {
  QPalette palette = field->palette();
  // Both colours are read from the Active group before anything is set, so each assignment below
  // starts from the style's own base and button colours.
  const QColor window = palette.color(QPalette::Active, QPalette::Base);
  const QColor face = palette.color(QPalette::Active, QPalette::Button);
  // A drop-down list draws its face with the button colour.
  const bool list = qobject_cast<QComboBox*>(field) != nullptr;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Base, window);
    if (list) palette.setColor(group, QPalette::Button, window);
  }
  // A disabled field takes the face colour in both roles, so an edit and a drop-down list look
  // alike when they do not apply.
  palette.setColor(QPalette::Disabled, QPalette::Base, face);
  palette.setColor(QPalette::Disabled, QPalette::Button, face);
  field->setPalette(palette);
}

QLineEdit* CardEdit(const char* name, int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  edit->setFixedHeight(kFieldHeight);
  UseFieldColours(edit);
  return edit;
}

QSpinBox* CardSpin(const char* name, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setFixedHeight(kFieldHeight);
  UseFieldColours(spin);
  return spin;
}

QComboBox* CardCombo(const char* name, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setFixedHeight(kFieldHeight);
  UseFieldColours(combo);
  return combo;
}

// The function returns the edit, whose parent is the new frame. Callers put edit->parentWidget()
// into their grid, as GroupCard does with the group number.
QLineEdit* ReadOnlyNumber(const char* name, int width, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setEnabled(false);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QLineEdit(frame);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  QFont font = edit->font();
  font.setPixelSize(16);
  font.setBold(true);
  edit->setFont(font);
  edit->setTextMargins(1, 0, 1, 0);
  // The field is 22 pixels high, taller than kFieldHeight, to fit the bold 16-pixel font.
  edit->setFixedSize(width, 22);
  // The frame only keeps the focus out: the number stays as legible as
  // in an applicable field.
  QPalette palette = edit->palette();
  // All three groups get aqua and black. The edit counts as disabled through its frame and would
  // otherwise be drawn in the disabled colours.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, QColor(0, 255, 255));
    palette.setColor(group, QPalette::Text, Qt::black);
  }
  edit->setPalette(palette);
  row->addWidget(edit);
  return edit;
}

}  // namespace velkor::editor
