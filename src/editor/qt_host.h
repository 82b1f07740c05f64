#pragma once
// The core's Host with Qt widgets: message boxes, Yes/No questions and the
// conversion window. The file and print dialogs of the commands are asked
// for here too, so that a test can answer every modal window through one
// seam (a subclass) without driving native dialogs.

#include <QPointer>
#include <QString>
#include <functional>

#include "convert_form.h"
#include "host/host.h"
#include "host/variant.h"

class QWidget;
class QPrinter;

namespace velkor::editor {

class QtHost : public Host {
 public:
  QtHost();
  ~QtHost() override;
  QtHost(const QtHost&) = delete;
  QtHost& operator=(const QtHost&) = delete;

  // The window the boxes are centred on.
  void SetOwner(QWidget* owner);
  // Called with true when the conversion window opens and false when it
  // closes: the owner locks its menu and controls meanwhile, because the
  // conversions let events through.
  void SetBusyHandler(std::function<void(bool)> handler) { busy_ = std::move(handler); }
  // What the owner does to be usable again after a command ended by an
  // exception: controls enabled again, the trees and the card shown.
  void SetRecoveryHandler(std::function<void()> handler) { recovery_ = std::move(handler); }

  // Runs a command entered from a window. An exception the command lets out
  // ends it there: the conversion window it opened closes, the owner
  // recovers, and the error is shown in the program's own error box, titled
  // with the application's title; then the program goes on. Qt must never
  // see the exception: every slot and event handler that starts a command
  // enters through here. False when the command ended by an exception.
  bool RunCommand(const std::function<void()>& command);

  void Message(MessageIcon icon, std::string_view title, std::string_view text) override;
  bool Ask(MessageIcon icon, std::string_view title, std::string_view text) override;
  bool Confirm(MessageIcon icon, std::string_view title, std::string_view text) override;
  // The box of the text alone, or, when it is to name the file, the text,
  // the file and the reason on lines of their own.
  void FileError(std::string_view text, std::string_view path, std::string_view reason, bool boxNamesFile) override;

  void ConvertBegin() override;
  void ConvertEnd() override;
  void ConvertStep(std::string_view text) override;
  void ConvertElement(std::string_view text) override;
  void ConvertPosition(int percent) override;
  void ConvertCancelEnabled(bool enabled) override;
  bool ConvertCancelled() override;
  void Pause(int milliseconds) override;
  // number_dialogs.cpp: the Qt windows of the number dialogs.
  bool ShowNumberDialog(NumberDialogKind kind, NumberDialogs& fields) override;
  // The catalogues the dialogs' type lists come from.
  void SetVariant(Variant variant) { variant_ = variant; }

  // An existing file to open; empty when the dialog was cancelled.
  virtual QString OpenFileName(const QString& filter);
  // A file name to save under (the dialog asks before overwriting); empty
  // when cancelled.
  virtual QString SaveFileName(const QString& filter);
  // The system print dialog with "selection" and "pages" offered and pages
  // 1 to 1; true when confirmed.
  virtual bool ChoosePrinter(QPrinter& printer);

  ConvertForm* Converter() const { return convert_.data(); }

 protected:
  QWidget* Owner() const { return owner_.data(); }
  // The parent of a box or a file dialog.
  QWidget* DialogOwner() const;
  // One box with an OK button; every message box of the host comes here.
  virtual void ShowBox(MessageIcon icon, const QString& title, const QString& text);

 private:
  QPointer<QWidget> owner_;
  QPointer<ConvertForm> convert_;
  std::function<void(bool)> busy_;
  std::function<void()> recovery_;
  int convertDepth_ = 0;
  Variant variant_ = Variant::Current;
};

}  // namespace velkor::editor
