#pragma once
// TMainForm: the whole program as the user sees it. It owns the document
// (the core's database with its image buffers and listing), the editor's
// state and the serial port, composes the trees, the cards and the other
// pages, and runs every menu command on the main thread.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "app_setup.h"
#include "cards/card.h"
#include "document.h"
#include "editor_state.h"
#include "host/number_dialogs.h"
#include "link/com_port.h"
#include "link/transfers.h"

class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QPrinter;

namespace velkor::editor {

class AdapterCard;
class DBTreeView;
class GroupCard;
class IDReaderCard;
class KeyboardCard;
class MemoryGridModel;
class ModuleCard;
class NodeTreeModel;
class OutputCard;
class PPKCard;
class QtHost;
class RoomsCard;
class Rs485Card;
class SetInputCard;
class StringGridView;
class UserCard;
class ZoneCard;

// A path of more than 24 characters as "..." and its last 21.
QString ShortFileName(const QString& path);

// The export files of one build, named after the file chosen in the save
// dialog: its folder and its name up to the first ".", with ".rom", ".ini",
// ".log" and ".prg" (the legacy program names no ".prg" and lower-cases
// the Latin letters of the name).
struct ExportNames {
  QString Rom, Ini, Log, Prg;
};
ExportNames ExportFileNames(const QString& chosen, Variant variant);

class MainForm : public QMainWindow {
  Q_OBJECT
 public:
  // arguments: the command line without the program name; variant: which
  // program this window is (the legacy one serves older panel software).
  MainForm(QtHost& host, const QStringList& arguments, Variant variant = Variant::Current, QWidget* parent = nullptr);
  ~MainForm() override;

  Document& Doc() { return doc_; }
  const EditorState& Editor() const { return editor_; }
  FRout& Port() { return port_; }
  const TextImageArray& TextImage() const { return textImage_; }
  NodeTreeModel& HardwareModel() { return *hardwareModel_; }
  NodeTreeModel& RoomsModel() { return *roomsModel_; }

  // ProcessViewCard: shows the card of the selected node of the visible tree.
  void ProcessViewCard();
  // ProtectionRefresh: applies the service-mode flag.
  void ProtectionRefresh();
  // Prints the listing on a printer already set up; `selectionOnly` prints
  // the selected lines only (the legacy program: the memo's selected text).
  // False when the printer failed.
  [[nodiscard]] bool PrintListing(QPrinter& printer, bool selectionOnly);
  // The text PrintListing puts on paper.
  QString ListingPrintText(bool selectionOnly) const;
  // "Читать ТМ / RFID" of the user card: the port check, then the
  // identifier window; true with the value read when it ended with OK.
  [[nodiscard]] bool ReadIdentifier(std::string& value);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // FormKeyDown sees the window's keys before its controls do.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a command entered from the window through the host's guard: an
  // exception ends the command, not the program.
  void Guarded(const std::function<void()>& command);
  // A slot that enters `handler` through the guard.
  auto Slot(void (MainForm::*handler)()) {
    return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
  }
  // After a command ended by an exception: what it disabled comes back and
  // the window shows the database as it now is.
  void RecoverFromFailure();
  // Alt+I, Alt+C and the port digits; true when the key was taken.
  bool FormKeyDown(const QKeyEvent& key);
  bool legacy() const { return doc_.variant() == Variant::Legacy; }

  void BuildMenu();
  QWidget* BuildConfTab();
  QWidget* BuildSettingsTab();
  QWidget* BuildListingTab();
  QWidget* BuildMemoryTab();

  // The menu commands.
  void MenuDBNew();
  void MenuDBLoad();
  void MenuDBReadDB();
  void MenuDBReadHex();
  void MenuDBWriteDB();
  void MenuDBWriteHex();
  void MenuDBStore();
  void MenuTXTStore();
  void MenuDBErace();
  void MenuHelpAbout();

  // After a command that rebuilt the trees: the tree panel, the menus and
  // the configuration page.
  void ShowDatabase();
  // Common ending of the commands: caption, ViewCardEnabled, DBChanged,
  // ProcessDataBase, ProcessViewCard.
  void FinishCommand(const QString& caption, bool changed);
  void Say(std::string_view cp1251);
  void RefreshMenus();
  void RefreshListing();
  void SetBusy(bool busy);
  // The settings check boxes as the builder reads them (three in the
  // legacy program).
  void SetSettingsEnabled(bool enabled);
  std::vector<QCheckBox*> SettingsExportBoxes() const;
  // The port check of the panel commands.
  [[nodiscard]] bool PortOpen();
  // "Building an image with exports"; `askNames` shows the save dialog.
  [[nodiscard]] bool BuildImage(bool askNames);
  // Shows the exchange window for a transfer; the ExchangeResult.
  int RunExchange(int mode);

  // Trees and cards.
  void BuildCards();
  // A card on its page of PageControlDB.
  template <class C>
  C* AddCard();
  // Fills the card of a page (its Show… operation); null for no card.
  QWidget* ShowCard(CardPage page);
  void DBTreeViewChange(DBTreeView* tree);
  void DBTreeViewDblClick(DBTreeView* tree);
  void TreeViewOnExpanding(DBTreeView* tree, const QModelIndex& index);
  // A collapsed branch that held the selected node hands the selection to
  // the collapsed node, as the tree control does.
  void TreeViewOnCollapsed(DBTreeView* tree, const QModelIndex& index);
  // The view takes the open branches and the selection the core keeps.
  void RestoreTreeView(DBTreeView* tree);
  void BitBtnDBDelEvent();

  // The port group of the settings tab.
  void SetPortLabel(const QString& text, const QColor& color);
  void BitBtnSetCommChangeClick();
  void SpeedButtonSetCommClick(int number);
  void BitBtnSetCommCancelClick();
  [[nodiscard]] bool FoundCommPort(ComPortScan& scan);
  // The eight port buttons are shown (the Choosing state).
  bool PortChoosing() const;

  // The listing and the memory view.
  void BitBtnOutLogPrnClick();
  void MemoExportLogChange();
  void BitBtnShowArraysClick();
  void StringGridSelectCell(const QModelIndex& index);

  QtHost& host_;
  Document doc_;
  EditorState editor_;
  NumberDialogs dialogs_;  // the number dialogs' fields, kept between showings
  CardContext cardContext_;
  FRout port_;

  QTabWidget* mainPageControl_ = nullptr;
  QWidget* tabSheetConf_ = nullptr;
  QWidget* tabSheetSet_ = nullptr;
  QWidget* tabSheetExportLog_ = nullptr;
  QWidget* tabSheetDBArrays_ = nullptr;

  QAction* menuDBNew_ = nullptr;
  QAction* menuDBLoad_ = nullptr;
  QMenu* menuDBRead_ = nullptr;
  QAction* menuDBReadDB_ = nullptr;
  QAction* menuDBReadHex_ = nullptr;
  QMenu* menuDBWrite_ = nullptr;
  QAction* menuDBWriteDB_ = nullptr;
  QAction* menuDBWriteHex_ = nullptr;
  QAction* menuDBStore_ = nullptr;
  QAction* menuTXTStore_ = nullptr;  // not in the legacy program
  QAction* menuDBErace_ = nullptr;
  QAction* menuDBExit_ = nullptr;
  QAction* menuHelpAbout_ = nullptr;

  QWidget* panelTreeView_ = nullptr;
  DBTreeView* ppkTreeView_ = nullptr;
  DBTreeView* groupTreeView_ = nullptr;
  NodeTreeModel* hardwareModel_ = nullptr;
  NodeTreeModel* roomsModel_ = nullptr;
  QTabBar* tabSetTree_ = nullptr;
  QWidget* panelDB_ = nullptr;
  QStackedWidget* pageControlDB_ = nullptr;
  QPushButton* bitBtnDBDel_ = nullptr;
  PPKCard* ppkCard_ = nullptr;
  Rs485Card* rs485Card_ = nullptr;
  ModuleCard* moduleCard_ = nullptr;
  AdapterCard* adapterCard_ = nullptr;
  KeyboardCard* keyboardCard_ = nullptr;
  GroupCard* groupCard_ = nullptr;
  ZoneCard* zoneCard_ = nullptr;
  OutputCard* outputCard_ = nullptr;
  SetInputCard* setInputCard_ = nullptr;
  IDReaderCard* idReaderCard_ = nullptr;
  UserCard* userCard_ = nullptr;
  RoomsCard* roomsCard_ = nullptr;
  bool restoringTree_ = false;
  bool busy_ = false;  // a conversion runs

  QLabel* labelSetCurrentComPort_ = nullptr;
  QWidget* panelSetCommNumbers_ = nullptr;
  std::array<QPushButton*, 8> speedButtonSetComm_{};
  QPushButton* bitBtnSetCommChange_ = nullptr;
  QPushButton* bitBtnSetCommCancel_ = nullptr;
  QCheckBox* checkLogExport_ = nullptr;
  QCheckBox* checkIniExport_ = nullptr;
  QCheckBox* checkPrgExport_ = nullptr;  // not in the legacy program
  QCheckBox* checkFullConvert_ = nullptr;

  // The listing: a list of lines, or in the legacy program a plain-text memo.
  QListWidget* listViewExportLog_ = nullptr;
  QPlainTextEdit* memoExportLog_ = nullptr;
  QPushButton* bitBtnOutLogPrn_ = nullptr;

  StringGridView* stringGrid_ = nullptr;
  MemoryGridModel* gridModel_ = nullptr;
  QLabel* labelGridPosition_ = nullptr;
  QLabel* labelBasePosition_ = nullptr;

  // Names of the export files of the last build that asked for them.
  QString romFileName_, iniFileName_, logFileName_, prgFileName_;
  // The display texts of the last text build.
  TextImageArray textImage_{};
};

}  // namespace velkor::editor
