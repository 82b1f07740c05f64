/*
 * Turns key presses into letter codes that do not depend on the keyboard layout, tracks the
 * Alt-held service key sequence, and builds the about dialog that shows the program's version. The
 * dialog keeps a reference to the caller's protection flag. Each key press goes through VirtualKey
 * into the ServiceKeySequence, and a completed sequence flips the flag and writes its new state
 * into the requisite label. Showing the dialog again resets the sequence, so only presses made
 * while it is open count.
 */
#include "about_form.h"

#include "export/version_text.h"
#include "qt_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

namespace velkor::editor {

// The checks run in order: Qt's own letter key first, then a Latin letter in the native virtual
// key, then (outside Windows) the scan code. Any other key falls through to Qt's code.
int VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  // Windows gives the key's virtual-key code, which names a letter key by
  // its Latin letter in every layout.
  const quint32 native = event.nativeVirtualKey();
  // Upper-case native letters map straight on, so 'C' gives Qt::Key_A + 2, which is Qt::Key_C.
  if (native >= 'A' && native <= 'Z') return Qt::Key_A + static_cast<int>(native - 'A');
#if !defined(Q_OS_WIN)
  // X11 and Wayland give the key's symbol, a Latin letter only in a Latin
  // layout; the keycode (evdev + 8) tells which key of a PC keyboard it is.
  if (native >= 'a' && native <= 'z') return Qt::Key_A + static_cast<int>(native - 'a');
  struct KeyRow {
    quint32 first;
    std::string_view letters;
  };
  // Each row gives the keycode of its first letter key, and the following keys come one code
  // apart. Scan code 40 lies in the row that starts at 38, at index 2, so it gives 'D' and
  // Qt::Key_D.
  static constexpr KeyRow kRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
  const quint32 code = event.nativeScanCode();
  for (const KeyRow& row : kRows)
    if (code >= row.first && code < row.first + row.letters.size())
      return Qt::Key_A + (row.letters[code - row.first] - 'A');
#endif
  return key;
}

// The listing repeats this text: both come from the core.
QString VersionText(Variant variant) { return Qs(ProgramVersionText(variant)); }

// Only Alt, Shift, Control and Meta are weighed, so other modifier flags such as the keypad one do
// not break the sequence. The press must carry Alt alone. A press that does not match the next
// letter sets the position back to 0.
bool ServiceKeySequence::Feed(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers relevant =
      modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
  if (relevant == Qt::AltModifier && key == static_cast<unsigned char>(kLetters[static_cast<std::size_t>(position_)]))
    ++position_;
  else
    position_ = 0;
  // Reaching the full length starts over at 0, which keeps position_ a valid index into kLetters
  // on the next call. The 18th matching press returns true, and the 19th is compared against the
  // first letter.
  if (position_ == static_cast<int>(kLetters.size())) {
    position_ = 0;
    return true;
  }
  return false;
}

namespace {

// The logo: a shield with the panel's initial.
QPixmap Logo() {
  // The logo is drawn at run time on a transparent 64 by 64 pixmap. Two cubic curves from the top
  // corners meet at the point (32, 60), and the letter is centred in the shield's body.
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shield;
  shield.moveTo(32, 4);
  shield.lineTo(58, 14);
  shield.cubicTo(58, 40, 46, 54, 32, 60);
  shield.cubicTo(18, 54, 6, 40, 6, 14);
  shield.closeSubpath();
  p.fillPath(shield, QColor(0, 0, 128));
  p.setPen(Qt::white);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(6, 8, 52, 46), Qt::AlignCenter, QStringLiteral("В"));
  return pixmap;
}

}  // namespace

// protection_ is a reference, so the int passed in must outlive the dialog. The label under the
// version stays empty until the sequence is first completed.
AboutForm::AboutForm(int& protectionEnabled, Variant variant, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), protection_(protectionEnabled) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("О программе"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  auto* logo = new QLabel(this);
  logo->setPixmap(Logo());
  top->addWidget(logo);
  auto* titles = new QVBoxLayout();
  QFont big(QStringLiteral("Liberation Sans"));
  big.setPixelSize(16);
  big.setBold(true);
  for (const QString& line :
       {QStringLiteral("Программа"), QStringLiteral("конфигугирования"), QStringLiteral("ППК \"ВОРСАН\"")}) {
    auto* label = new QLabel(line, this);
    label->setFont(big);
    label->setAlignment(Qt::AlignCenter);
    titles->addWidget(label);
  }
  top->addLayout(titles);
  layout->addLayout(top);
  for (const QString& line : {QStringLiteral("Программа предназначена для работы"),
                              QStringLiteral("с прибором приемо-контрольным \"Ворсан\"")}) {
    auto* label = new QLabel(line, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  auto* version = new QLabel(QStringLiteral("Версия:  ") + VersionText(variant), this);
  version->setObjectName(QStringLiteral("LabelVersion"));
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(version);
  labelRequisite_ = new QLabel(this);
  labelRequisite_->setObjectName(QStringLiteral("LabelRequisite"));
  labelRequisite_->setAlignment(Qt::AlignCenter);
  layout->addWidget(labelRequisite_);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  // The window itself takes every key, so that the sequence sees them all.
  ok->setFocusPolicy(Qt::NoFocus);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  setFocusPolicy(Qt::StrongFocus);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutForm::showEvent(QShowEvent* event) {
  // A partial sequence from an earlier showing is dropped. Focus is taken after the base class has
  // shown the window, so that key presses reach keyPressEvent.
  sequence_.Reset();
  QDialog::showEvent(event);
  setFocus();
}

void AboutForm::keyPressEvent(QKeyEvent* event) {
  if (sequence_.Feed(VirtualKey(*event), event->modifiers())) {
    // Any value other than 1 becomes 1, and 1 becomes 0. The event still goes on to QDialog, so
    // Escape keeps closing the dialog.
    protection_ = protection_ == 1 ? 0 : 1;
    labelRequisite_->setText(protection_ == 1 ? QStringLiteral("Protection is enabled")
                                              : QStringLiteral("Protection is disabled"));
  }
  QDialog::keyPressEvent(event);
}

}  // namespace velkor::editor
