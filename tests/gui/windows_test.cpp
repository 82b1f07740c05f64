// The main window's own behaviour: commands that fail by an exception, the
// keys by the key pressed rather than the letter a layout makes of it, the
// trees' selection, the memory view's fixed cells, the order of windows and
// fields, and where the first box stands.

#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <stdexcept>

#include "exchange_form.h"
#include "gui_support.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// Throws from one seam of the host, once, when that seam is armed.
class ThrowingHost : public TestHost {
 public:
  enum class Seam { None, Conversion, NumberDialog };

  bool ConvertCancelled() override {
    Fire(Seam::Conversion);
    return TestHost::ConvertCancelled();
  }
  bool ShowNumberDialog(NumberDialogKind kind, NumberDialogs& fields) override {
    Fire(Seam::NumberDialog);
    return TestHost::ShowNumberDialog(kind, fields);
  }
  // Whether the conversion window was up when each file dialog was asked.
  QString OpenFileName(const QString& filter) override {
    convertingAtDialog.push_back(Converter()->isVisible());
    return TestHost::OpenFileName(filter);
  }
  QString SaveFileName(const QString& filter) override {
    convertingAtDialog.push_back(Converter()->isVisible());
    return TestHost::SaveFileName(filter);
  }

  Seam armed = Seam::None;
  std::vector<bool> convertingAtDialog;

 private:
  void Fire(Seam at) {
    if (armed != at) return;
    armed = Seam::None;
    throw std::runtime_error("seam failure");
  }
};

// Counts the times a window is shown.
class ShowCounter : public QObject {
 public:
  explicit ShowCounter(QWidget* window) { window->installEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shown;
    return false;
  }
};

// A key press as a Russian (ЙЦУКЕН) layout gives it for the key that
// carries the Latin letter `latin`: Qt names the Cyrillic letter, the
// native symbol is a Cyrillic one, the keycode is that of the key.
QKeyEvent RussianKey(char latin, Qt::KeyboardModifiers modifiers) {
  static const QString kLatin = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");
  static const QString kCyrillic = QStringLiteral("ЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ");
  static const std::pair<quint32, QString> kRows[] = {
      {24, QStringLiteral("QWERTYUIOP")}, {38, QStringLiteral("ASDFGHJKL")}, {52, QStringLiteral("ZXCVBNM")}};
  const QChar letter = kCyrillic.at(kLatin.indexOf(QLatin1Char(latin)));
  quint32 keycode = 0;
  for (const auto& [first, row] : kRows)
    if (row.contains(QLatin1Char(latin))) keycode = first + static_cast<quint32>(row.indexOf(QLatin1Char(latin)));
  return QKeyEvent(QEvent::KeyPress, letter.unicode(), modifiers, keycode, 0x1000000u + letter.toLower().unicode(), 0,
                   QString(letter.toLower()));
}

}  // namespace

class WindowsTest : public GuiFixture {
  Q_OBJECT

  ThrowingHost& Host() { return static_cast<ThrowingHost&>(*host_); }

  MainForm& OpenThrowing() {
    form_.reset();
    host_ = std::make_unique<ThrowingHost>();
    form_ = std::make_unique<MainForm>(*host_, QStringList{});
    form_->show();
    return *form_;
  }

  // The window after a command: usable, nothing of the command left open.
  void VerifyUsable(MainForm& f) {
    QVERIFY(!host_->Converter()->isVisible());
    QVERIFY(f.menuBar()->isEnabled());
    QVERIFY(Find<QWidget>(&f, "MainPageControl")->isEnabled());
    for (const char* name :
         {"BitCheckBoxSetLogExport", "BitCheckBoxSetIniExport", "BitCheckBoxSetPrgExport", "BitCheckBoxSetFullConvert"})
      QVERIFY2(Find<QCheckBox>(&f, name)->isEnabled(), name);
    QVERIFY(f.Editor().ViewCardEnabled);
  }

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  // An exception inside a command ends that command: the error box titled
  // with the program's title tells of it, the clean-up the command would
  // have done on failure is done, and the same command then works.
  void anExceptionEndsTheCommandNotTheProgram() {
    QTemporaryDir dir;
    const QString example = QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf");
    const QString rom = dir.filePath(QStringLiteral("built.rom"));
    struct Case {
      const char* command;
      bool database;  // a database is open before the command
      ThrowingHost::Seam seam;
      QString file;
      bool databaseAfterFailure;
    };
    const Case cases[] = {
        {"MenuDBWriteHex", true, ThrowingHost::Seam::Conversion, rom, true},
        {"MenuDBReadDB", false, ThrowingHost::Seam::Conversion, example, false},
    };
    for (const Case& c : cases) {
      MainForm& f = OpenThrowing();
      if (c.database) {
        host_->files = {example};
        Action(&f, "MenuDBReadDB")->trigger();
        QVERIFY(f.Doc().Db().Exists());
      }
      // The INI export makes the build close a file it created.
      Find<QCheckBox>(&f, "BitCheckBoxSetIniExport")->setChecked(true);
      host_->boxes.clear();
      Host().armed = c.seam;
      host_->files = {c.file};
      Action(&f, c.command)->trigger();
      VerifyUsable(f);
      QCOMPARE(f.Doc().Db().Exists(), c.databaseAfterFailure);
      QCOMPARE(Find<QWidget>(&f, "PanelTreeView")->isVisible(), c.databaseAfterFailure);
      QCOMPARE(host_->boxes.size(), std::size_t{1});
      QCOMPARE(host_->boxes[0].title, ProgramTitle());
      QCOMPARE(host_->boxes[0].text, QStringLiteral("seam failure"));
      const bool writes = c.file == rom;
      if (writes) QVERIFY(!QFile::exists(rom) && !QFile::exists(dir.filePath(QStringLiteral("built.ini"))));
      QCOMPARE(ExportLogLinesCount(f.Doc().Listing()), 0);

      host_->files = {c.file};
      Action(&f, c.command)->trigger();
      VerifyUsable(f);
      QVERIFY(f.Doc().Db().Exists());
      QCOMPARE(host_->boxes.size(), std::size_t{1});
      if (writes) QVERIFY(QFile::exists(rom));
      CloseForm();
    }
  }

  // The add commands of the cards: a failing number dialog leaves the
  // database and the trees as they were and the card shown.
  void anExceptionInACardCommandLeavesTheTrees() {
    MainForm& f = OpenThrowing();
    NewDatabase();
    const int nodes = f.HardwareModel().rowCount(f.HardwareModel().index(0, 0));
    Select(f.Doc().Db().PanelNode, false);
    Host().armed = ThrowingHost::Seam::NumberDialog;
    Find<QPushButton>(&f, "BitBtnPPKAddModule")->click();
    QCOMPARE(host_->boxes.back().title, ProgramTitle());
    QCOMPARE(f.HardwareModel().rowCount(f.HardwareModel().index(0, 0)), nodes);
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetPPK"));
    QCOMPARE(VisibleTree(), QStringLiteral("ППК Ворсан"));
    VerifyUsable(f);
  }

  // A transfer whose worker fails closes its window; the exception reaches
  // the command that opened it, out of the window's event loop.
  void anExceptionOfATransferClosesItsWindow() {
    MainForm& f = Open();
    ExchangeForm form(ExchangeForm::Kind::Exchange, *host_, &f);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             form.Run(QStringLiteral("Обмен данными с ППК"), "x", f.Port(),
                                      [](TransferContext&) { throw std::runtime_error("worker failed"); }));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.State().ExchangeResult, kExchangeError);
  }

  // The file dialogs of the file commands come where the commands put them
  // relative to the conversion window: the reader and the writer of the
  // database file ask with it up, the image commands before it opens; a
  // cancelled dialog never brings the window up afterwards.
  void fileDialogsAndTheConversionWindow() {
    struct Case {
      const char* command;
      bool database;
      bool convertingAtDialog;
      int conversionShown;
    };
    const Case cases[] = {
        {"MenuDBReadDB", false, true, 1},
        {"MenuDBReadHex", false, false, 0},
        {"MenuDBWriteDB", true, true, 1},
        {"MenuDBWriteHex", true, false, 0},
    };
    for (const Case& c : cases) {
      MainForm& f = OpenThrowing();
      if (c.database) NewDatabase();
      ShowCounter counter(host_->Converter());
      Action(&f, c.command)->trigger();  // the dialog is cancelled
      QCOMPARE(Host().convertingAtDialog, std::vector<bool>{c.convertingAtDialog});
      QCOMPARE(counter.shown, c.conversionShown);
      QVERIFY(!host_->Converter()->isVisible());
      CloseForm();
    }
  }

  // The memory view's first row and column stay while the bytes scroll;
  // every address fits its column; the top left cell is an empty fixed
  // cell, and the fixed cells are not selected by a click.
  void memoryViewHasAFixedRowAndColumn() {
    MainForm& f = Open();
    f.Doc().ProtectionEnabled() = 0;
    f.ProtectionRefresh();
    auto* tabs = Find<QTabWidget>(&f, "MainPageControl");
    tabs->setCurrentIndex(3);
    Find<QPushButton>(&f, "BitBtnShowArrays")->click();
    auto* grid = Find<StringGridView>(&f, "StringGrid");
    auto* model = static_cast<MemoryGridModel*>(grid->model());
    QCOMPARE(model->rowCount(), MemoryGridModel::kRows - 1);
    QCOMPARE(model->columnCount(), MemoryGridModel::kColumns - 1);
    QHeaderView* fixedRow = grid->horizontalHeader();
    QHeaderView* fixedColumn = grid->verticalHeader();
    QVERIFY(fixedRow->isVisible() && fixedColumn->isVisible());
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("  00"));
    QCOMPARE(model->headerData(16, Qt::Horizontal).toString(), QStringLiteral("  07"));
    QCOMPARE(model->headerData(8, Qt::Horizontal).toString(), QString());
    QCOMPARE(model->headerData(1023, Qt::Vertical).toString(), QStringLiteral("1FF8"));
    QCOMPARE(grid->FixedColumnWidth(), 38);
    QCOMPARE(grid->columnWidth(8), 20);

    const QFontMetrics metrics(grid->font());
    int widest = 0;
    for (int r = 1; r < MemoryGridModel::kRows; ++r)
      widest = std::max(widest, metrics.horizontalAdvance(model->Cell(r, 0)));
    QVERIFY2(StringGridView::kTextIndent + widest < grid->FixedColumnWidth(), qPrintable(QString::number(widest)));

    const QPoint rowAt = fixedRow->mapTo(grid, QPoint(0, 0));
    grid->scrollToBottom();
    QTRY_VERIFY(grid->rowAt(0) > 1000);
    QCOMPARE(fixedRow->mapTo(grid, QPoint(0, 0)), rowAt);
    QCOMPARE(model->headerData(fixedColumn->logicalIndexAt(0), Qt::Vertical).toString(),
             model->Cell(grid->rowAt(0) + 1, 0));

    // Clicks on the fixed cells, the top left one included, select nothing.
    grid->setCurrentIndex(model->IndexAt(1020, 3));
    QTest::mouseClick(fixedColumn->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(fixedRow->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->frameWidth() + 3, grid->frameWidth() + 3));
    QCOMPARE(grid->currentIndex(), model->IndexAt(1020, 3));
    QCOMPARE(grid->selectionModel()->selectedIndexes(), QModelIndexList{model->IndexAt(1020, 3)});
    QVERIFY(!grid->isCornerButtonEnabled());
  }

  // The key sequence and Alt+I, Alt+C go by the key pressed: a Russian
  // layout works as a Latin one does.
  void keysGoByTheKeyNotTheLayout() {
    MainForm& f = Open();
    int& protection = f.Doc().ProtectionEnabled();
    {
      AboutForm about(protection);
      about.show();
      for (char c : ServiceKeySequence::kLetters) {
        QKeyEvent key = RussianKey(c, Qt::AltModifier);
        QApplication::sendEvent(&about, &key);
      }
      QCOMPARE(protection, 0);
    }
    protection = 1;

    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* tabs = Find<QTabWidget>(&f, "MainPageControl");
    QKeyEvent altC = RussianKey('C', Qt::AltModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &f, &altC);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetSet"));

    QString opened;
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      opened = QApplication::activeModalWidget()->objectName();
      QApplication::activeModalWidget()->close();
    });
    QKeyEvent altI = RussianKey('I', Qt::AltModifier);
    QApplication::sendEvent(&f, &altI);
    QCOMPARE(opened, QStringLiteral("AboutForm"));
  }

  // The port buttons answer the digits of the main keyboard, not the
  // keypad's; the legacy program's answer no digit at all.
  void portDigitsOnlyFromTheMainKeyboard_data() { BothPrograms(); }
  void portDigitsOnlyFromTheMainKeyboard() {
    QFETCH(Variant, variant);
    QTemporaryDir dir;
    Simulator sim;
    QVERIFY(sim.Start(dir.path(), PanelOf(variant)));
    MainForm& f = Open({}, variant);
    Find<QTabWidget>(&f, "MainPageControl")->setCurrentIndex(1);
    Find<QPushButton>(&f, "BitBtnSetCommChange")->click();
    QVERIFY(Find<QPushButton>(&f, "SpeedButtonSetComm1")->isEnabled());
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_1, Qt::KeypadModifier);
    QCOMPARE(f.Port().ComPortHandle, -1);
    QVERIFY(Find<QWidget>(&f, "PanelSetCommNumbers")->isVisible());
    QTest::keyClick(&f, Qt::Key_1);
    QCOMPARE(f.Port().ComPortHandle != -1, variant == Variant::Current);
  }

  // Collapsing a branch that holds the selected node selects the collapsed
  // node and shows its card; a click beside the nodes, or a Ctrl+click on
  // the selected one, keeps the selection.
  void collapsingABranchSelectsItsNode() {
    MainForm& f = Open();
    NewDatabase();
    Node *device = nullptr, *zone = nullptr, *other = nullptr;
    QVERIFY(f.Doc().Edit([&](Database& db) {
      device = &AddBusDeviceNode(db, 0, 1);
      zone = &AddZoneNode(db, *device, 1, GroupNode(db, 1), 1);
      other = &AddBusDeviceNode(db, 5, 2);
      AddOutputNode(db, *other, 1);
      ProcessDataBase(db);
      return true;
    }));
    const Node* group = nullptr;
    const Node* zoneInRooms = nullptr;
    for (Node* n : NodesInIndexOrder(f.Doc().Db().Rooms)) {
      if (n->As<TGroup>()) group = n;
      if (n->Data == zone->Data) zoneInRooms = n;
    }
    const Database& db = f.Doc().Db();
    struct Case {
      const char* what;
      bool rooms;
      const Node* selected;
      const Node* collapsed;
      const Node* selectedAfter;
      const char* card;
      bool deleteAllowed;
    };
    const Case cases[] = {
        {"device of the zone", false, zone, device, device, "TabSheetAdapter", true},
        {"the RS-485 node above it", false, zone, db.Rs485Node, db.Rs485Node, "TabSheet485", false},
        {"the root", false, zone, db.PanelNode, db.PanelNode, "TabSheetPPK", false},
        {"a branch beside the selection", false, zone, other, zone, "TabSheetZone", true},
        {"group of the zone", true, zoneInRooms, group, group, "TabSheetGroup", false},
    };
    auto* del = Find<QPushButton>(&f, "BitBtnDBDel");
    for (const Case& c : cases) {
      auto* tree = Find<QTreeView>(&f, c.rooms ? "GroupTreeView" : "PPKTreeView");
      NodeTreeModel& model = c.rooms ? f.RoomsModel() : f.HardwareModel();
      // Selecting a node opens the branches above it.
      Select(c.selected, c.rooms);
      QVERIFY(tree->visualRect(model.IndexOf(c.selected)).isValid());
      tree->expand(model.IndexOf(c.collapsed));
      tree->collapse(model.IndexOf(c.collapsed));
      QCOMPARE(tree->currentIndex(), model.IndexOf(c.selectedAfter));
      QVERIFY2(tree->selectionModel()->isSelected(tree->currentIndex()), c.what);
      QCOMPARE(CurrentCard()->objectName(), QString::fromLatin1(c.card));
      QCOMPARE(del->isEnabled(), c.deleteAllowed);
    }

    auto* ppk = Find<QTreeView>(&f, "PPKTreeView");
    Select(zone, false);
    const QModelIndex selected = ppk->currentIndex();
    QTRY_VERIFY(ppk->visualRect(selected).isValid());
    const QPoint below(10, ppk->viewport()->height() - 5);
    QVERIFY(!ppk->indexAt(below).isValid());
    QTest::mouseClick(ppk->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseClick(ppk->viewport(), Qt::LeftButton, Qt::ControlModifier, ppk->visualRect(selected).center());
    QCOMPARE(ppk->currentIndex(), selected);
    QVERIFY(ppk->selectionModel()->isSelected(selected));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetZone"));
  }

  // The zone dialog shows its fields top to bottom as number, number in
  // group, group; Tab goes the same way, while the focus first tries the
  // number, then the group.
  void zoneDialogFieldsInOrder() {
    Open();
    NumberDialogs fields;
    QList<int> labelTops, editTops;
    QStringList tabChain;
    QString focused;
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      QWidget* modal = QApplication::activeModalWidget();
      QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == modal);
      auto top = [modal](const char* name) { return Find<QWidget>(modal, name)->mapTo(modal, QPoint(0, 0)).y(); };
      for (const char* name :
           {"LabelZoneNumber", "LabelZoneInGroupNumber1", "LabelZoneInGroupNumber2", "LabelZoneGroupNumber"})
        labelTops << top(name);
      for (const char* name : {"EditZoneNumber", "EditZoneInGroupNumber", "EditZoneGroupNumber"}) editTops << top(name);
      focused = QApplication::focusWidget()->objectName();
      for (QWidget* w = Find<QWidget>(modal, "EditZoneNumber"); tabChain.size() < 3; w = w->nextInFocusChain())
        if (qobject_cast<QLineEdit*>(w)) tabChain << w->objectName();
      Find<QPushButton>(modal, "BitBtnCancel")->click();
    });
    QVERIFY(!host_->ShowNumberDialog(NumberDialogKind::Zone, fields));
    for (const QList<int>& tops : {labelTops, editTops})
      QVERIFY(std::adjacent_find(tops.begin(), tops.end(), std::greater_equal<int>()) == tops.end());
    QCOMPARE(focused, QStringLiteral("EditZoneNumber"));
    QCOMPARE(tabChain, (QStringList{QStringLiteral("EditZoneNumber"), QStringLiteral("EditZoneInGroupNumber"),
                                    QStringLiteral("EditZoneGroupNumber")}));
  }

  // The window is centred on the screen, and so is the warning box it
  // shows while it starts.
  void startUpBoxIsCentred() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QtHost host;
    QRect box;
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
      box = QApplication::activeModalWidget()->frameGeometry();
      QApplication::activeModalWidget()->close();
    });
    MainForm form(host, {});
    QVERIFY(box.isValid());
    // The box allows for a title bar the offscreen windows do not have.
    const QPoint off = box.center() - screen.center();
    QVERIFY2(std::abs(off.x()) <= 12 && std::abs(off.y()) <= 42,
             qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    const QPoint formOff = form.frameGeometry().center() - screen.center();
    QVERIFY(formOff.manhattanLength() <= 2);
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
