/*
 * Shows which device an element sits on, for the cards that embed this group box: the element's
 * number on that device, and the device itself on its own row. The constructor builds both rows
 * through Row, which creates each horizontal row on demand and ends it with a stretch. ShowOwner
 * picks the labels' wording from the device's placement and fills both fields through
 * ShowAttribute. A card can then add its own fields with AddField. AddField inserts them before
 * that closing stretch, so the stretch stays last.
 */
#include "cards/owner_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "cards/card_layout.h"
#include "qt_text.h"

namespace velkor::editor {

// The colour is set in all three colour groups so the field keeps it when the window is inactive
// or the field is disabled. The face colour is read from the widget that wraps the field, which
// ReadOnlyNumber creates.
void ShowAttribute(QLineEdit* field, bool applies, const QString& text) {
  QPalette palette = field->palette();
  const QColor face = field->parentWidget()->palette().color(QPalette::Active, QPalette::Button);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, applies ? QColor(0, 255, 255) : face);
  field->setPalette(palette);
  field->setText(applies ? text : QString());
}

OwnerBlock::OwnerBlock(const QString& title, const QString& onModule, const QString& onBusDevice,
                       const char* numberEdit, const char* ownerEdit, QWidget* parent)
    : QGroupBox(title, parent), onModule_(onModule), onBusDevice_(onBusDevice) {
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(4, 1, 4, 3);
  rows_->setSpacing(2);
  // "EditZoneNumber" is labelled by "LabelZoneNumber".
  numberLabel_ = CardLabel(onBusDevice, this);
  // Dropping the first four characters of `numberEdit` (its "Edit") and prefixing "Label" gives
  // the label's object name.
  numberLabel_->setObjectName(QStringLiteral("Label") + QLatin1String(numberEdit).mid(4));
  number_ = ReadOnlyNumber(numberEdit, 40, this);
  Row(0)->insertWidget(0, numberLabel_);
  Row(0)->insertWidget(1, number_->parentWidget());
  ownerLabel_ = CardLabel(QStringLiteral("Адаптер:"), this);
  owner_ = ReadOnlyNumber(ownerEdit, 10, this);
  // The maximum width is lifted and the field is given stretch factor 1, so it takes what is left
  // of row 1 for the long device path.
  owner_->setMaximumWidth(QWIDGETSIZE_MAX);
  Row(1)->insertWidget(0, ownerLabel_);
  Row(1)->insertWidget(1, owner_->parentWidget(), 1);
}

QHBoxLayout* OwnerBlock::Row(int row) {
  // Rows are created up to and including `row`, each ending in a stretch; only this method adds
  // items to rows_, so each item casts to a QHBoxLayout.
  while (rows_->count() <= row) {
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    line->addStretch();
    rows_->addLayout(line);
  }
  return static_cast<QHBoxLayout*>(rows_->itemAt(row)->layout());
}

void OwnerBlock::ShowOwner(const Database& db, const TAdapter& owner, int capacity, int number) {
  const bool onModule = owner.Placement == 0;
  numberLabel_->setText(onModule ? onModule_ : onBusDevice_);
  ownerLabel_->setText(onModule ? QStringLiteral("Модуль:") : QStringLiteral("Адаптер:"));
  // With a capacity of 1 (or 0), the number's label is disabled and its field is emptied on the
  // button face.
  const bool numbered = capacity >= 2;
  numberLabel_->setEnabled(numbered);
  ShowAttribute(number_, numbered, QString::number(number));
  ShowAttribute(owner_, true, Qs(FormatElementPath(db, 1, 4, 0, &owner)));
}

// Each row ends in a stretch: the fields go in before it.
QLineEdit* OwnerBlock::AddField(int row, const QString& label, const char* name, int width) {
  QHBoxLayout* line = Row(row);
  QLineEdit* field = ReadOnlyNumber(name, width, this);
  // `at` is the stretch's index. On a fresh row it is 0, so no spacing goes in. On row 0 after the
  // constructor it is 2, so 8 pixels go in first, then the label, then the field, each before the
  // stretch.
  const int at = line->count() - 1;
  if (at > 0) line->insertSpacing(at, 8);
  line->insertWidget(line->count() - 1, CardLabel(label, this));
  line->insertWidget(line->count() - 1, field->parentWidget());
  return field;
}

}  // namespace velkor::editor
