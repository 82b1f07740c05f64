// The database menu's commands, from click to final message.

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

#include "exchange_form.h"
#include "files/rom_file.h"
#include "main_form.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// These two messages are shared by several commands, each said when a command ends without loading
// or saving.
constexpr std::string_view kNotLoadedFromFile = "База данных из файла не загружена"_w;
constexpr std::string_view kNotSavedToFile = "База данных в файл не сохранена"_w;

}  // namespace

void MainForm::MenuDBNew() {
  editor_.ViewCardEnabled = false;
  const bool ok = doc_.CreateNew(host_);
  // ShowDatabase runs whether or not creation succeeded, so the views show whatever the document
  // now holds; only a success reaches FinishCommand with the new-database title.
  ShowDatabase();
  if (ok) FinishCommand(ProgramTitle() + QStringLiteral("  -  новая база"), true);
}

// The file reader asks for its file with the conversion window already up.
void MainForm::MenuDBReadDB() {
  host_.ConvertBegin();
  editor_.ViewCardEnabled = false;
  const QString path = host_.OpenFileName(QStringLiteral("файлы *.DCF (*.DCF *.dcf)"));
  // An empty path from a cancelled dialog skips LoadFile through the short-circuit and counts as a
  // failure, so the card view is restored and the not-loaded message follows.
  const bool ok = !path.isEmpty() && doc_.LoadFile(host_, LocalPath(path));
  host_.ConvertEnd();
  ShowDatabase();
  if (ok) {
    FinishCommand(ProgramTitle() + QStringLiteral("  -  файл ") + ShortFileName(path), false);
  } else {
    // The file reader leaves either no database or a whole one: show the
    // cards of what is there again.
    editor_.ViewCardEnabled = true;
    ProcessViewCard();
    Say(kNotLoadedFromFile);
  }
}

void MainForm::MenuDBReadHex() {
  // Unlike the DCF read, the file is asked for before anything changes: a cancelled dialog leaves
  // the card view as it was and only says the database was not loaded.
  const QString path = host_.OpenFileName(QStringLiteral("файлы *.ROM (*.ROM *.rom)"));
  if (path.isEmpty()) {
    Say(kNotLoadedFromFile);
    return;
  }
  editor_.ViewCardEnabled = false;
  const bool ok = doc_.LoadRom(host_, LocalPath(path));
  ShowDatabase();
  if (ok) {
    FinishCommand(ProgramTitle() + QStringLiteral("  -  файл ") + ShortFileName(path), true);
  } else {
    // No message follows here: the ROM reader has already said the database was not loaded.
    editor_.ViewCardEnabled = true;
    ProcessViewCard();
  }
}

// Like the reader, the file writer asks with the conversion window up.
void MainForm::MenuDBWriteDB() {
  host_.ConvertBegin();
  host_.ConvertCancelEnabled(false);
  const QString path = host_.SaveFileName(QStringLiteral("файлы *.DCF (*.DCF *.dcf)"));
  const bool ok = !path.isEmpty() && doc_.SaveFile(host_, LocalPath(path));
  host_.ConvertEnd();
  // Only a successful save clears the unsaved-changes flag; a cancelled dialog gives an empty path
  // and is reported as not saved.
  if (ok)
    doc_.SetDBChanged(false);
  else
    Say(kNotSavedToFile);
}

std::vector<QCheckBox*> MainForm::SettingsExportBoxes() const {
  // The log and INI boxes are always listed; the PRG box may be null and is listed only when it
  // exists, so callers can dereference every entry.
  std::vector<QCheckBox*> boxes{checkLogExport_, checkIniExport_};
  if (checkPrgExport_) boxes.push_back(checkPrgExport_);
  return boxes;
}

void MainForm::SetSettingsEnabled(bool enabled) {
  for (QCheckBox* box : SettingsExportBoxes()) box->setEnabled(enabled);
  checkFullConvert_->setEnabled(enabled);
}

// Example: chosen "/data/Site.A.rom" gives the name "Site"; Legacy lowers it to "site" and gives
// "/data/site.rom", ".ini" and ".log" with Prg empty, while Current keeps "Site" and also sets
// "/data/Site.prg".
ExportNames ExportFileNames(const QString& chosen, Variant variant) {
  // The base name is the file name up to its first ".", in the folder
  // chosen.
  const QFileInfo info(chosen);
  QString name = info.fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (variant == Variant::Legacy) {
    // Only the name: on a file system that tells capitals apart, a
    // lower-cased folder would be another folder, or none.
    for (QChar& c : name)
      if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = c.toLower();
  }
  const QString base = QDir(info.path()).filePath(name);
  ExportNames names{base + QStringLiteral(".rom"), base + QStringLiteral(".ini"), base + QStringLiteral(".log"), {}};
  if (variant == Variant::Current) names.Prg = base + QStringLiteral(".prg");
  return names;
}

// With askNames false, the export names kept from the last call that asked are reused as they
// stand.
bool MainForm::BuildImage(bool askNames) {
  if (askNames) {
    const QString chosen = host_.SaveFileName(QStringLiteral("экспортные файлы (*.ROM *.LOG *.INI *.PRG)"));
    // A cancelled dialog returns false before any name is replaced or any setting is read.
    if (chosen.isEmpty()) return false;
    const ExportNames names = ExportFileNames(chosen, doc_.variant());
    romFileName_ = names.Rom;
    iniFileName_ = names.Ini;
    logFileName_ = names.Log;
    prgFileName_ = names.Prg;
  }
  BuildRequest request;
  request.FullConvert = checkFullConvert_->isChecked();
  request.LogExport = checkLogExport_->isChecked();
  request.IniExport = checkIniExport_->isChecked();
  // PRG export is off whenever the PRG box does not exist.
  request.PrgExport = checkPrgExport_ && checkPrgExport_->isChecked();
  request.LogFileName = LocalPath(logFileName_);
  request.IniFileName = LocalPath(iniFileName_);
  request.PrgFileName = LocalPath(prgFileName_);
  // The settings boxes stay disabled for the length of the build and are enabled again once it
  // returns.
  SetSettingsEnabled(false);
  const bool ok = doc_.BuildImage(host_, request);
  SetSettingsEnabled(true);
  return ok;
}

void MainForm::MenuDBWriteHex() {
  bool written = false;
  if (BuildImage(true)) {
    mainPageControl_->setCurrentWidget(tabSheetExportLog_);
    // The ROM file is written only after a successful build and holds DBStoreArray, the same
    // buffer the panel write sends after its own build.
    written = WriteRomFile(host_, LocalPath(romFileName_), doc_.DBStoreArray());
  }
  if (!written) Say(kNotSavedToFile);
}

void MainForm::MenuDBErace() {
  // Nothing changes unless the user confirms.
  if (!host_.Ask(MessageIcon::Question, kTitleWarning, "Очистить базу данных?"_w)) return;
  editor_.ViewCardEnabled = false;
  const bool ok = doc_.Erase(host_);
  ShowDatabase();
  if (ok) FinishCommand(ProgramTitle(), false);
}

// ---- the panel commands

bool MainForm::PortOpen() {
  // A handle of -1 means no COM port is open; any other value lets the exchange go ahead.
  if (port_.ComPortHandle != -1) return true;
  Say("Отсутствует открытый Com - порт.\rПроверьте установку Com - порта в закладке \"Установки\""_w);
  return false;
}

int MainForm::RunExchange(int mode) {
  const auto m = static_cast<ExchangeMode>(mode);
  ExchangeSession::Body body;
  switch (m) {
    case ExchangeMode::ReadConfig:
      // The read fills DBReadArray; MenuDBLoad turns it into the database afterwards through
      // LoadFromReadArray.
      body = [this](TransferContext& ctx) { ReadDBTransfer(ctx, doc_.DBReadArray(), doc_.variant()); };
      break;
    case ExchangeMode::WriteConfig:
      body = [this](TransferContext& ctx) { StoreDBTransfer(ctx, doc_.DBStoreArray(), doc_.variant()); };
      break;
    case ExchangeMode::WriteTexts: body = [this](TransferContext& ctx) { TextDBTransfer(ctx, textImage_); }; break;
  }
  ExchangeForm form(ExchangeForm::Kind::Exchange, host_, this);
  // The form's result is returned unchanged; callers treat anything but kExchangeSuccess as a
  // failure.
  return form.Run(Qs(ExchangeCaption(m)), ExchangeErrorText(m, doc_.variant()), port_, std::move(body));
}

// A command of its own, entered from the user card.
bool MainForm::ReadIdentifier(std::string& value) {
  bool read = false;
  // The out value is assigned only after a successful exchange; on a closed port or a failed read
  // it stays untouched and false is returned.
  Guarded([&] {
    if (!PortOpen()) return;
    std::string code;
    ExchangeForm form(ExchangeForm::Kind::ReadID, host_, this);
    const int result = form.Run(Qs(kReadIDCaption), kReadIDErrorText, port_,
                                [&code](TransferContext& ctx) { ReadIDTransfer(ctx, code); });
    if (result != kExchangeSuccess) return;
    value = code;
    read = true;
  });
  return read;
}

void MainForm::MenuDBLoad() {
  constexpr std::string_view kNotRead = "База данных из ППК не прочитана"_w;
  if (!PortOpen()) return;
  // A failed exchange returns before ViewCardEnabled is touched, so the database and the cards
  // stay as they were.
  if (RunExchange(static_cast<int>(ExchangeMode::ReadConfig)) != kExchangeSuccess) {
    Say(kNotRead);
    return;
  }
  editor_.ViewCardEnabled = false;
  const bool ok = doc_.LoadFromReadArray(host_);
  ShowDatabase();
  if (ok) {
    FinishCommand(ProgramTitle() + QStringLiteral("  -  база прочитана из ППК"), true);
  } else {
    editor_.ViewCardEnabled = true;
    ProcessViewCard();
    Say(kNotRead);
  }
}

void MainForm::MenuDBStore() {
  if (!PortOpen()) return;
  bool exports = false;
  // The export names are asked for only when at least one export box is checked; otherwise the
  // build reuses the stored names.
  for (const QCheckBox* box : SettingsExportBoxes()) exports = exports || box->isChecked();
  if (BuildImage(exports)) {
    mainPageControl_->setCurrentWidget(tabSheetExportLog_);
    if (RunExchange(static_cast<int>(ExchangeMode::WriteConfig)) == kExchangeSuccess) return;
  }
  Say("База данных в ППК не записана"_w);
}

void MainForm::MenuTXTStore() {
  if (!PortOpen()) return;
  // The text image is built into textImage_, the buffer the WriteTexts exchange body sends.
  const bool ok = doc_.BuildTexts(host_, textImage_, checkFullConvert_->isChecked());
  if (ok) {
    mainPageControl_->setCurrentWidget(tabSheetExportLog_);
    if (RunExchange(static_cast<int>(ExchangeMode::WriteTexts)) == kExchangeSuccess) return;
  }
  Say("Тексты в ППК не записаны"_w);
}

}  // namespace velkor::editor
