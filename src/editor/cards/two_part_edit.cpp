#include "cards/two_part_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "cards/card_layout.h"

namespace velkor::editor {

namespace {

void SendKey(QWidget* to, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
}

}  // namespace

TwoPartEdit::TwoPartEdit(const char* first, int firstMaxLength, const char* second, int secondMaxLength,
                         bool underlineSecond, QWidget* parent)
    : QWidget(parent), firstMaxLength_(firstMaxLength) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(12);
  first_ = new QLineEdit(this);
  second_ = new QLineEdit(this);
  first_->setObjectName(QString::fromLatin1(first));
  second_->setObjectName(QString::fromLatin1(second));
  first_->setMaxLength(firstMaxLength);
  second_->setMaxLength(secondMaxLength);
  for (QLineEdit* edit : {first_, second_}) {
    edit->setFrame(false);
    edit->setFont(font);
    edit->setTextMargins(0, 0, 0, 0);
    edit->installEventFilter(this);
  }
  QFont secondFont = font;
  secondFont.setUnderline(underlineSecond);
  second_->setFont(secondFont);
  QPalette blue = first_->palette();
  blue.setColor(QPalette::Text, Qt::blue);
  first_->setPalette(blue);
  QPalette black = second_->palette();
  black.setColor(QPalette::Text, Qt::black);
  second_->setPalette(black);
  second_->raise();
  setFocusProxy(first_);
  setMinimumHeight(first_->sizeHint().height());
  connect(first_, &QLineEdit::textChanged, this, &TwoPartEdit::FirstChanged);
  connect(second_, &QLineEdit::textEdited, this, &TwoPartEdit::SecondEdited);
}

TwoPartEdit::TwoPartEdit(const char* name, int maxLength, QWidget* parent)
    : QWidget(parent), firstMaxLength_(maxLength) {
  first_ = CardEdit(name, maxLength, this);
  setFocusProxy(first_);
  setMinimumHeight(first_->sizeHint().height());
  connect(first_, &QLineEdit::textChanged, this, &TwoPartEdit::FirstChanged);
}

TwoPartEdit* NameField(Variant variant, const TwoPartNames& names, QWidget* parent) {
  if (variant == Variant::Legacy) return new TwoPartEdit(names.first, 200, parent);
  return new TwoPartEdit(names.first, names.firstMaxLength, names.second, names.secondMaxLength, names.underlineSecond,
                         parent);
}

void TwoPartEdit::SetText(const QString& text) {
  filling_ = true;
  if (second_) second_->setModified(false);
  first_->setMaxLength(std::max(firstMaxLength_, static_cast<int>(text.size())));
  first_->setText(text);
  first_->setCursorPosition(0);
  if (second_) second_->setCursorPosition(0);  // the same text sets off no change
  filling_ = false;
}

QString TwoPartEdit::Text() const { return first_->text(); }

void TwoPartEdit::resizeEvent(QResizeEvent*) {
  if (!second_) {
    first_->setGeometry(0, 0, width(), height());
    return;
  }
  // The first edit reaches past the field, wide enough for any text a
  // field holds, so that it never scrolls: whatever the caret does in it,
  // its first 16 characters stay where they belong, and the second edit
  // covers the rest.
  const int whole = first_->fontMetrics().horizontalAdvance(QString(256, QLatin1Char('W')));
  first_->setGeometry(0, 0, std::max(width(), whole), height());
  const int split = first_->fontMetrics().horizontalAdvance(QString(kSplit, QLatin1Char('0'))) + 2;
  second_->setGeometry(split, 0, std::max(0, width() - split), height());
}

void TwoPartEdit::FirstChanged() {
  const QString text = first_->text();
  if (second_) {
    if (second_->isModified()) return;  // the second edit is being put back
    // Shown from its start, the second part reads on from the first.
    second_->setText(text.mid(kSplit));
    second_->setCursorPosition(0);
  }
  if (filling_) return;
  emit TextEdited(text);
  const int caret = first_->cursorPosition();
  if (second_ && caret > kSplit - 1) {
    // The typing goes on where it was, now in the second part.
    second_->setCursorPosition(caret - kSplit);
    second_->setFocus();
  }
}

// What the user types in the second edit stands from the 17th position on;
// a shorter first part is filled with blanks up to there, so that the text
// kept is the one the user sees.
void TwoPartEdit::SecondEdited() {
  const QString head = first_->text().left(kSplit).leftJustified(kSplit, QLatin1Char(' '));
  first_->setText(head + second_->text());
  second_->setModified(false);
  emit TextEdited(first_->text());
}

bool TwoPartEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (watched == first_) {
    if (key == Qt::Key_Right && first_->cursorPosition() > kSplit - 2) {
      second_->setFocus();
    } else if (key == Qt::Key_End) {
      first_->end(false);
      if (first_->cursorPosition() > kSplit - 1) {
        second_->setFocus();
        SendKey(second_, Qt::Key_End);
      }
      return true;
    }
  } else if (watched == second_) {
    const bool atStart = second_->cursorPosition() == 0;
    if ((key == Qt::Key_Left || key == Qt::Key_Backspace) && atStart) {
      first_->setFocus();
      first_->setCursorPosition(kSplit - 1);
      if (key == Qt::Key_Backspace) SendKey(first_, Qt::Key_Delete);
      return true;
    }
    if (key == Qt::Key_Home) {
      first_->setFocus();
      SendKey(first_, Qt::Key_Home);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkor::editor
