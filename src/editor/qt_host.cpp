#include "qt_host.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

#include "app_setup.h"
#include "convert_form.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtHost::QtHost() : convert_(new ConvertForm()) {}

QtHost::~QtHost() { delete convert_.data(); }

void QtHost::SetOwner(QWidget* owner) { owner_ = owner; }

// The conversion window stays on top of the others: what is asked while it
// is up is owned by it, so that it is not hidden beneath it.
QWidget* QtHost::DialogOwner() const {
  if (convert_ && convert_->isVisible()) return convert_.data();
  return owner_.data();
}

void QtHost::ShowBox(MessageIcon icon, const QString& title, const QString& text) {
  QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, DialogOwner());
  box.setObjectName(QStringLiteral("MessageBox"));
  box.exec();
}

void QtHost::Message(MessageIcon icon, std::string_view title, std::string_view text) {
  ShowBox(icon, Qs(title), QsMessage(text));
}

void QtHost::FileError(std::string_view text, std::string_view path, std::string_view reason, bool boxNamesFile) {
  if (!boxNamesFile) {
    Message(MessageIcon::Error, kTitleError, text);
    return;
  }
  QString shown =
      QsMessage(text) + QLatin1Char('\n') + QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
  if (!reason.empty()) shown += QLatin1Char('\n') + QString::fromLocal8Bit(reason.data(), qsizetype(reason.size()));
  ShowBox(MessageIcon::Error, Qs(kTitleError), shown);
}

bool QtHost::Ask(MessageIcon icon, std::string_view title, std::string_view text) {
  QMessageBox box(BoxIcon(icon), Qs(title), QsMessage(text), QMessageBox::Yes | QMessageBox::No, DialogOwner());
  box.setObjectName(QStringLiteral("QuestionBox"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtHost::Confirm(MessageIcon icon, std::string_view title, std::string_view text) {
  QMessageBox box(BoxIcon(icon), Qs(title), QsMessage(text), QMessageBox::Ok | QMessageBox::Cancel, owner_.data());
  box.setObjectName(QStringLiteral("QuestionBox"));
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

// The core may open the window inside a command that has already opened it;
// only the outermost pair shows and hides it.
void QtHost::ConvertBegin() {
  if (convertDepth_++ != 0) return;
  if (busy_) busy_(true);
  if (convert_) convert_->Start();
}

void QtHost::ConvertEnd() {
  if (convertDepth_ == 0 || --convertDepth_ != 0) return;
  if (convert_) convert_->Finish();
  if (busy_) busy_(false);
}

bool QtHost::RunCommand(const std::function<void()>& command) {
  const int convertDepth = convertDepth_;
  QString error;
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  } catch (...) {
    error = QStringLiteral("Неизвестная ошибка");
  }
  // What the command opened and left open closes first, the box comes after,
  // as when the stack has unwound.
  while (convertDepth_ > convertDepth) ConvertEnd();
  if (recovery_) {
    try {
      recovery_();
    } catch (...) {
      // The box below tells of the first failure; a second adds nothing.
    }
  }
  try {
    ShowBox(MessageIcon::Error, ProgramTitle(), error);
  } catch (...) {
    // Nothing is left to tell the user with.
  }
  return false;
}

void QtHost::ConvertStep(std::string_view text) {
  if (convert_) convert_->SetStep(Qs(text));
}
void QtHost::ConvertElement(std::string_view text) {
  if (convert_) convert_->SetElement(Qs(text));
}
void QtHost::ConvertPosition(int percent) {
  if (convert_) convert_->SetPosition(percent);
}
void QtHost::ConvertCancelEnabled(bool enabled) {
  if (convert_) convert_->SetCancelEnabled(enabled);
}

bool QtHost::ConvertCancelled() {
  // The owner is locked while a conversion runs (SetBusyHandler), so the
  // events let through here can only repaint or press "Отменить".
  QCoreApplication::processEvents();
  return convert_ && convert_->Cancelled();
}

void QtHost::Pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

QString QtHost::OpenFileName(const QString& filter) {
  return QFileDialog::getOpenFileName(DialogOwner(), QString(), QString(), filter);
}

QString QtHost::SaveFileName(const QString& filter) {
  return QFileDialog::getSaveFileName(DialogOwner(), QString(), QString(), filter);
}

bool QtHost::ChoosePrinter(QPrinter& printer) {
  QPrintDialog dialog(&printer, owner_.data());
  dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, 1);
  dialog.setFromTo(1, 1);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace velkor::editor
