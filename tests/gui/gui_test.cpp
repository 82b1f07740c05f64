// The desktop program driven as a user would, headless. Modal boxes and file
// dialogs are answered through the host seam (TestHost); waits use QTRY_*.

#include "gui_support.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

// Drives the configuration program's main window headlessly through its menus, buttons, keys,
// trees and dialogs, and checks what a user would see. Where a test's _data function calls
// BothPrograms, that test runs once for the current program and once for the legacy one. The
// GuiFixture base provides Open, NewDatabase, Find, Action, AnswerDialogs and host_, which records
// message boxes and questions instead of showing them and hands out the queued answers and file
// names in order. Tests that use the serial line start a Simulator in a temporary directory before
// opening the window. Cancel tests press Отмена from a CancelWhen predicate while the command's
// window is up.
class GuiTest : public GuiFixture {
  Q_OBJECT

  // The menu items that need a database; the legacy program writes no texts.
  static QStringList DatabaseMenuItems(Variant variant) {
    // These object names are checked disabled at start-up and after Очистить, and enabled after a
    // new database. MenuTXTStore is dropped for Legacy so that the list matches the legacy menu.
    QStringList items{QStringLiteral("MenuDBWriteAction"), QStringLiteral("MenuDBStore"),
                      QStringLiteral("MenuTXTStore"), QStringLiteral("MenuDBErace")};
    if (variant == Variant::Legacy) items.removeAll(QStringLiteral("MenuTXTStore"));
    return items;
  }
  // The listing as the window shows it, one entry per line.
  QStringList ListingShown() {
    // In the legacy window the listing is a memo, and its text is split on newlines. An empty memo
    // gives an empty list here, because splitting an empty string would give one empty entry.
    if (auto* memo = form_->findChild<QPlainTextEdit*>(QStringLiteral("MemoExportLog")))
      return memo->toPlainText().isEmpty() ? QStringList{} : memo->toPlainText().split(QLatin1Char('\n'));
    QStringList lines;
    // Otherwise the listing is the ListViewExportLog list, and each of its rows is one entry.
    auto* list = Find<QListWidget>(form_.get(), "ListViewExportLog");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  // Selects the listing's last line, as a user would with the mouse.
  void SelectLastListingLine() {
    if (auto* memo = form_->findChild<QPlainTextEdit*>(QStringLiteral("MemoExportLog"))) {
      // Moving the cursor to the end and then back to the start of that block with KeepAnchor
      // selects the whole last line. That selection is what ListingPrintText(true) later reads
      // back.
      QTextCursor cursor = memo->textCursor();
      cursor.movePosition(QTextCursor::End);
      cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
      memo->setTextCursor(cursor);
      return;
    }
    auto* list = Find<QListWidget>(form_.get(), "ListViewExportLog");
    // The list needs at least one row. Only its last row is left selected, whatever was selected
    // before.
    list->clearSelection();
    list->item(list->count() - 1)->setSelected(true);
  }

 private slots:
  // InitGuiTests runs once, before the first test function.
  void initTestCase() { InitGuiTests(); }
  // CloseForm runs after every test function, so each test starts with no window from the one
  // before.
  void cleanup() { CloseForm(); }

  // BothPrograms fills the variant column, so the test below runs once per program.
  void startUp_data() { BothPrograms(); }
  void startUp() {
    QFETCH(Variant, variant);
    const bool legacy = variant == Variant::Legacy;
    // Opening shows the start-up notice at once. host_ records it instead of showing it, which is
    // why exactly one box is expected.
    MainForm& f = Open({}, variant);
    QCOMPARE(f.windowTitle(), ProgramTitle());
    QCOMPARE(f.centralWidget()->size(), QSize(633, 434));
    // Only the current program keeps its window above others.
    QCOMPARE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint), !legacy);
    QCOMPARE(host_->boxes.size(), std::size_t{1});
    QCOMPARE(host_->boxes[0].title, QStringLiteral("Внимание!"));
    // The notice names a different minimum panel software version for each program. Only the
    // current program mentions removing the keyboard module.
    QCOMPARE(host_->boxes[0].text,
             legacy ? QStringLiteral("Внимание!\nДанная программа работает только с версией ПО ППК \"Ворсан\" не "
                                     "ниже 2.01.")
                    : QStringLiteral("Внимание!\nДанная программа предназначена для работы с ПО ППК \"Ворсан\" версии "
                                     "не ниже 3.20\nДля версии ППК 4.08 и выше можно УДАЛЯТЬ модуль "
                                     "\"Ворсан-ПУС\"!!!"));
    // The menu's actions are read in order. Separators have empty text, which is why the expected
    // list holds two empty QStrings.
    QStringList items;
    for (const QAction* a : Find<QMenu>(&f, "MenuDB")->actions()) items << a->text();
    QStringList expected{QStringLiteral("Создать новую"),
                         QStringLiteral("Загрузить из ППК"),
                         QStringLiteral("Прочитать с диска"),
                         QString(),
                         QStringLiteral("Сохранить на диск"),
                         QStringLiteral("Записать в ППК"),
                         QStringLiteral("Запись текстов в ППК"),
                         QStringLiteral("Очистить"),
                         QString(),
                         QStringLiteral("Выход")};
    // The legacy menu has no item for writing texts.
    if (legacy) expected.removeAll(QStringLiteral("Запись текстов в ППК"));
    QCOMPARE(items, expected);
    // These commands need no database, so they start enabled.
    for (const char* name : {"MenuDBNew", "MenuDBLoad", "MenuDBReadAction", "MenuDBExit", "MenuHelpAbout"})
      QVERIFY2(Action(&f, name)->isEnabled(), name);
    // Every command that needs a database starts disabled.
    for (const QString& name : DatabaseMenuItems(variant))
      QVERIFY2(!Action(&f, name.toLatin1().constData())->isEnabled(), qPrintable(name));
    auto* tabs = Find<QTabWidget>(&f, "MainPageControl");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetConf"));
    // Tab 3 is the page that aboutKeySequenceTogglesServiceMode makes visible once protection is
    // 0, so it is hidden at start-up.
    QVERIFY(!tabs->isTabVisible(3));
    QVERIFY(!Find<QWidget>(&f, "PanelTreeView")->isVisible());
    QCOMPARE(Find<QLabel>(&f, "LabelSetCurrentComPort")->text(), QStringLiteral("Com-порт не выбран"));

    // The export boxes, all off; the legacy program has no keyboard sheet.
    QStringList exports;
    // Each export box starts unchecked. Its object name and caption are recorded together so that
    // a box with the right text under the wrong name still fails.
    for (const QCheckBox* box : Find<QWidget>(&f, "GroupBoxSetExport")->findChildren<QCheckBox*>()) {
      QVERIFY(!box->isChecked());
      exports << box->objectName() + QLatin1Char(' ') + box->text();
    }
    // The legacy captions have no space before the extension. %1 is therefore empty there and one
    // space in the current program, giving " *.log" and " * .log".
    const QString space = legacy ? QString() : QStringLiteral(" ");
    expected =
        QStringList{QStringLiteral("BitCheckBoxSetLogExport Экспортировать данные в файл \" *%1.log\"").arg(space),
                    QStringLiteral("BitCheckBoxSetIniExport Экспортировать данные в файл \" *%1.ini\"").arg(space)};
    // Only the current program offers the .prg export.
    if (!legacy) expected << QStringLiteral("BitCheckBoxSetPrgExport Экспортировать данные в файл \" * .prg\"");
    QCOMPARE(exports, expected);
    // Full conversion starts on. Port changing is possible, and there is nothing to cancel yet.
    QVERIFY(Find<QCheckBox>(&f, "BitCheckBoxSetFullConvert")->isChecked());
    QVERIFY(Find<QPushButton>(&f, "BitBtnSetCommChange")->isEnabled());
    QVERIFY(!Find<QPushButton>(&f, "BitBtnSetCommCancel")->isEnabled());

    // The listing: a list, or the legacy program's read-only memo whose
    // print button waits for a first line.
    QCOMPARE(f.findChild<QListWidget*>(QStringLiteral("ListViewExportLog")) != nullptr, !legacy);
    if (legacy) QVERIFY(Find<QPlainTextEdit>(&f, "MemoExportLog")->isReadOnly());
    // The legacy print button stays disabled until a listing exists. romSaveWritesTheExportFiles
    // checks that it comes back after an erase.
    QCOMPARE(Find<QPushButton>(&f, "BitBtnOutLogPrn")->isEnabled(), !legacy);

    // The about window is built from the document's protection value and the variant. Its version
    // label must end in that variant's number.
    AboutForm about(f.Doc().ProtectionEnabled(), variant);
    QVERIFY(Find<QLabel>(&about, "LabelVersion")
                ->text()
                .endsWith(legacy ? QStringLiteral(",  ver. 2.0") : QStringLiteral(",  ver. 3.20")));
  }

  // Alt+C shows the settings in the current program only; Alt+I the about
  // window in both.
  void altCShowsTheSettings_data() { BothPrograms(); }
  void altCShowsTheSettings() {
    QFETCH(Variant, variant);
    MainForm& f = Open({}, variant);
    // Keys reach the window's shortcuts only while it is the active window.
    f.activateWindow();
    // Without waiting for activation, the key clicks below could arrive before the window can take
    // shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* tabs = Find<QTabWidget>(&f, "MainPageControl");
    // Shift+Alt+C must not count as Alt+C, so the page stays on TabSheetConf.
    QTest::keyClick(&f, Qt::Key_C, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetConf"));
    // Plain Alt+C switches to the settings page only in the current program.
    QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(tabs->currentWidget()->objectName(),
             variant == Variant::Legacy ? QStringLiteral("TabSheetConf") : QStringLiteral("TabSheetSet"));
    // Alt+I, the about window, in both.
    QString opened;
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      opened = QApplication::activeModalWidget()->objectName();
      QApplication::activeModalWidget()->close();
    });
    QTest::keyClick(&f, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(opened, QStringLiteral("AboutForm"));
  }

  void newAndEraseSwitchMenusAndCaptions_data() { BothPrograms(); }
  void newAndEraseSwitchMenusAndCaptions() {
    QFETCH(Variant, variant);
    MainForm& f = Open({}, variant);
    // After a new database, the title gets the "новая база" suffix and the changed flag is set.
    NewDatabase();
    QCOMPARE(f.windowTitle(), ProgramTitle() + QStringLiteral("  -  новая база"));
    QVERIFY(f.Doc().DBChanged());
    // While a database exists, New, Load and Read are disabled, and the database commands are
    // enabled.
    QVERIFY(!Action(&f, "MenuDBNew")->isEnabled());
    QVERIFY(!Action(&f, "MenuDBLoad")->isEnabled());
    QVERIFY(!Action(&f, "MenuDBReadAction")->isEnabled());
    for (const QString& name : DatabaseMenuItems(variant))
      QVERIFY2(Action(&f, name.toLatin1().constData())->isEnabled(), qPrintable(name));
    QVERIFY(Find<QWidget>(&f, "PanelTreeView")->isVisible());
    // The tree panel appears, and the panel card is shown first.
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetPPK"));

    // "Очистить" answered No changes nothing; Yes erases.
    Action(&f, "MenuDBErace")->trigger();
    // No answer was queued before this first Очистить, and the database is still there afterwards.
    QCOMPARE(host_->questions.back().text, QStringLiteral("Очистить базу данных?"));
    QCOMPARE(host_->questions.back().title, QStringLiteral("Внимание"));
    QVERIFY(f.Doc().Db().Exists());
    // One Yes is queued for the second Очистить. The erase brings back the start-up title, clears
    // the changed flag, restores the start-up menus and hides the tree panel.
    host_->answers = {true};
    Action(&f, "MenuDBErace")->trigger();
    QVERIFY(!f.Doc().Db().Exists());
    QCOMPARE(f.windowTitle(), ProgramTitle());
    QVERIFY(!f.Doc().DBChanged());
    for (const char* name : {"MenuDBNew", "MenuDBLoad", "MenuDBReadAction"})
      QVERIFY2(Action(&f, name)->isEnabled(), name);
    for (const QString& name : DatabaseMenuItems(variant))
      QVERIFY2(!Action(&f, name.toLatin1().constData())->isEnabled(), qPrintable(name));
    QVERIFY(!Find<QWidget>(&f, "PanelTreeView")->isVisible());
  }

  void shortFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // This 24-character path fits and is shown whole.
    QTest::newRow("24 whole") << QStringLiteral("/home/user/abc/defgh.dcf")
                              << QStringLiteral("/home/user/abc/defgh.dcf");
    // This path has 25 characters, so it becomes "..." followed by its last 21 characters, 24
    // characters in all.
    QTest::newRow("25 cut") << QStringLiteral("/home/user/abcd/defgh.dcf")
                            << QStringLiteral("...e/user/abcd/defgh.dcf");
  }
  void shortFileName() {
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(ShortFileName(path), shown);
    // No path is ever shown longer than 24 characters.
    QVERIFY(ShortFileName(path).size() <= 24);
  }

  void treesShowTheCoreModelAndChooseCards() {
    MainForm& f = Open();
    NewDatabase();
    // Both model testers stay alive to the end of the test. They fail it on any breach of the
    // item-model contract from here on.
    QAbstractItemModelTester hardwareTester(&f.HardwareModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester roomsTester(&f.RoomsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* ppk = Find<QTreeView>(&f, "PPKTreeView");
    NodeTreeModel& hw = f.HardwareModel();
    // Row 0 at the top level is the panel. Its three children are the base module, the keyboard
    // module and the RS-485 interface, in that order.
    const QModelIndex panel = hw.index(0, 0);
    QCOMPARE(panel.data().toString(), QStringLiteral("ППК Ворсан"));
    QStringList children;
    for (int r = 0; r < hw.rowCount(panel); ++r) children << hw.index(r, 0, panel).data().toString();
    QCOMPARE(children, (QStringList{QStringLiteral("Ворсан - БМ8"), QStringLiteral("Ворсан - ПУС"),
                                    QStringLiteral("Интерфейс 485")}));
    QVERIFY(ppk->isExpanded(panel));

    auto* del = Find<QPushButton>(&f, "BitBtnDBDel");
    // Each row is a child of the panel, paired with the card it shows and with whether it may be
    // deleted.
    struct Case {
      int row;
      const char* card;
      bool deleteAllowed;
    };
    // The base module cannot be deleted, the keyboard module can, and the interface cannot. The
    // delete button's enabled state must follow its deleteAllowed property in every case.
    for (const Case& c :
         {Case{0, "TabSheetController", false}, Case{1, "TabSheetController", true}, Case{2, "TabSheet485", false}}) {
      ppk->setCurrentIndex(hw.index(c.row, 0, panel));
      QCOMPARE(CurrentCard()->objectName(), QString::fromLatin1(c.card));
      QCOMPARE(del->property("deleteAllowed").toBool(), c.deleteAllowed);
      QCOMPARE(del->isEnabled(), c.deleteAllowed);
    }
    // The add button for bus devices is enabled because the loop ended with the 485 interface
    // selected.
    QVERIFY(Find<QPushButton>(&f, "BitBtn485ADDAdapter")->isEnabled());

    // The tab strip swaps the trees and shows the rooms card.
    Find<QTabBar>(&f, "TabSetTree")->setCurrentIndex(1);
    // With the second tab chosen, the rooms tree replaces the hardware tree, and its card is
    // shown.
    QVERIFY(Find<QTreeView>(&f, "GroupTreeView")->isVisible());
    QVERIFY(!ppk->isVisible());
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetRooms"));
    Find<QTabBar>(&f, "TabSetTree")->setCurrentIndex(0);
    // Going back to the hardware tree shows the card of its own selection again, still the
    // interface from the loop's last case.
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheet485"));

    // Opening the root closes every branch below it.
    ppk->collapse(panel);
    // Collapsing the root and opening it again leaves every child collapsed, even those that were
    // open before.
    ppk->expand(panel);
    for (int r = 0; r < hw.rowCount(panel); ++r) QVERIFY(!ppk->isExpanded(hw.index(r, 0, panel)));
  }

  // While a delete question or a number dialog is up the user still sees
  // both trees, with the element the command works on selected; what the
  // command changes reaches the trees as rows added and removed.
  void treesStayWhileACommandAsks() {
    MainForm& f = Open();
    NewDatabase();
    // The nodes created in the edit below are kept as pointers and used as the selections for the
    // cases that follow.
    Node *sv3 = nullptr, *iv4 = nullptr, *ir4 = nullptr, *chtr = nullptr, *pu8 = nullptr, *iv2 = nullptr;
    Node *zone = nullptr, *output = nullptr, *set = nullptr, *tm = nullptr, *admin = nullptr, *user = nullptr;
    // Edit runs the lambda on the document's database. ProcessDataBase is run there before
    // returning, so the trees show the new nodes.
    QVERIFY(f.Doc().Edit([&](Database& db) {
      sv3 = &AddBusDeviceNode(db, 0, 1);
      iv4 = &AddBusDeviceNode(db, 5, 2);
      ir4 = &AddBusDeviceNode(db, 6, 3);
      chtr = &AddBusDeviceNode(db, 7, 4);
      pu8 = &AddBusDeviceNode(db, 2, 5);
      iv2 = &AddBusDeviceNode(db, 4, 6);
      zone = &AddZoneNode(db, *sv3, 1, GroupNode(db, 1), 1);
      output = &AddOutputNode(db, *iv4, 1);
      set = &AddSetInputNode(db, *ir4, 1, GroupNode(db, 2));
      tm = &AddIDReaderNode(db, *chtr, 1, &GroupNode(db, 3));
      admin = &AddUserNode(db, 1);
      user = &AddUserNode(db, 2);
      ProcessDataBase(db);
      return true;
    }));
    const Node* zoneInRooms = nullptr;
    // The rooms tree holds its own node for the zone, sharing the same Data. The loop keeps the
    // last match it finds.
    for (Node* n : NodesInIndexOrder(f.Doc().Db().Rooms))
      if (n->Data == zone->Data) zoneInRooms = n;

    // Each case gives: a name for failure messages, the node to select, whether that node is in
    // the rooms tree, the button to press, the dialog expected, and the question expected.
    struct Case {
      const char* what;
      const Node* node;
      bool rooms;
      const char* button;
      const char* dialog;  // nullptr: a question comes
      const char* question;
    };
    // Cases with a question and no dialog are delete commands, answered No. The TM input add is
    // the only case with both: the question comes first, then the dialog.
    const Case cases[] = {
        {"zone", zone, false, "BitBtnDBDel", nullptr, "Удалить шлейф?"},
        {"zone in its group", zoneInRooms, true, "BitBtnDBDel", nullptr, "Удалить шлейф?"},
        {"output", output, false, "BitBtnDBDel", nullptr, "Удалить управляемый выход?"},
        {"SET input", set, false, "BitBtnDBDel", nullptr, "Удалить вход SET?"},
        {"TM input", tm, false, "BitBtnDBDel", nullptr, "Удалить ТМ вход?"},
        {"keyboard", pu8, false, "BitBtnDBDel", nullptr, "Удалить указанную клавиатуру?"},
        {"adapter", iv2, false, "BitBtnDBDel", nullptr, "Удалить указанный адаптер?"},
        {"module", f.Doc().Db().KeyboardModuleNode, false, "BitBtnDBDel", nullptr, "Удалить указанный модуль?"},
        {"user", user, true, "BitBtnDBDel", nullptr, "Удалить указанного пользователя?"},
        {"administrator", admin, true, "BitBtnDBDel", nullptr, "Удалить администратора?"},
        {"bus device", f.Doc().Db().Rs485Node, false, "BitBtn485ADDAdapter", "TAdapterForm", nullptr},
        {"module dialog", f.Doc().Db().PanelNode, false, "BitBtnPPKAddModule", "TControllerForm", nullptr},
        {"zone dialog", sv3, false, "BitBtnAdapterZoneAdd", "TZoneForm", nullptr},
        {"output dialog", iv4, false, "BitBtnAdapterOutputAdd", "TOutputForm", nullptr},
        {"SET input dialog", ir4, false, "BitBtnAdapterSetInputAdd", "TSetInputForm", nullptr},
        {"TM input: question, then dialog", chtr, false, "BitBtnAdapterReaderAdd", "TIDReaderForm",
         "Данный вход будет принадлежать одной группе?"},
        {"user dialog", f.Doc().Db().RoomsNode, true, "BitBtnUsersListAdd", "TUserForm", nullptr},
    };
    for (const Case& c : cases) {
      Select(c.node, c.rooms);
      const QString selected = Qs(c.node->Caption);
      QCOMPARE(VisibleTree(), selected);
      QStringList seen, log;
      host_->questions.clear();
      // The TM input case gets Yes, so that its dialog follows the question.
      host_->answers = {c.dialog != nullptr};  // No keeps what a delete asks about
      // whileAsking records the visible tree's selection at each question. The dialog entry's
      // callback does the same while the dialog is open. That dialog's entry has -1 and false, as
      // in the cases below that close a dialog without a check.
      host_->whileAsking = [&] { seen << VisibleTree(); };
      if (c.dialog) AnswerDialogs({{c.dialog, {}, -1, false, [&] { seen << VisibleTree(); }}}, &log);
      Find<QPushButton>(&f, c.button)->click();
      // One snapshot is expected per question and one per dialog, so 2 for the TM input case and 1
      // otherwise. Every snapshot must still be the selected caption.
      const int expected = (c.question ? 1 : 0) + (c.dialog ? 1 : 0);
      QVERIFY2(seen == QStringList(expected, selected), c.what);
      if (c.question) QCOMPARE(host_->questions.back().text, QString::fromUtf8(c.question));
      if (c.dialog) QCOMPARE(log, QStringList{QStringLiteral("closed")});
    }
    host_->whileAsking = nullptr;

    // Adding and deleting for real: rows come and go, the models are never
    // reset, and the item models keep their contract throughout.
    QAbstractItemModelTester hardwareTester(&f.HardwareModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester roomsTester(&f.RoomsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // These spies count model resets and row changes from this point on. The checks at the end
    // require row signals and zero resets.
    QSignalSpy hardwareResets(&f.HardwareModel(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy roomsResets(&f.RoomsModel(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy roomsInserted(&f.RoomsModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy hardwareRemoved(&f.HardwareModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy roomsRemoved(&f.RoomsModel(), &QAbstractItemModel::rowsRemoved);
    QStringList log;
    Select(sv3, false);
    // This adds zone 2 under sv3, in group 9, which does not exist yet.
    AnswerDialogs({{"TZoneForm",
                    {{"EditZoneNumber", QStringLiteral("2")},
                     {"EditZoneGroupNumber", QStringLiteral("9")},
                     {"EditZoneInGroupNumber", QStringLiteral("1")}}}},
                  &log);
    Find<QPushButton>(&f, "BitBtnAdapterZoneAdd")->click();
    QCOMPARE(log, QStringList{QStringLiteral("closed")});
    // A single rowsInserted signal on the rooms model covers both the new group 9 and its zone.
    QCOMPARE(roomsInserted.count(), 1);  // group 9 with its zone
    // Group 9 is found as the last child of the rooms root.
    const QModelIndex group9 =
        f.RoomsModel().index(f.RoomsModel().rowCount(f.RoomsModel().index(0, 0)) - 1, 0, f.RoomsModel().index(0, 0));
    QCOMPARE(group9.data().toString(), QStringLiteral("Группа 009"));
    QCOMPARE(f.RoomsModel().rowCount(group9), 1);
    // sv3 now holds two zones: zone 1 from the edit above and the zone 2 just added.
    QCOMPARE(f.HardwareModel().rowCount(f.HardwareModel().IndexOf(sv3)), 2);
    // Deleting zone 1, answered Yes, removes one row from each tree. Afterwards the hardware
    // tree's selection is sv3.
    Select(zone, false);
    host_->answers = {true};
    Find<QPushButton>(&f, "BitBtnDBDel")->click();
    QCOMPARE(hardwareRemoved.count(), 1);
    QCOMPARE(roomsRemoved.count(), 1);  // group 1 with the zone, its only member
    QVERIFY(!f.RoomsModel().IndexOf(zoneInRooms).isValid());
    QCOMPARE(VisibleTree(), Qs(sv3->Caption));
    QCOMPARE(hardwareResets.count(), 0);
    QCOMPARE(roomsResets.count(), 0);
  }

  void addAndDeleteThroughTheCards() {
    MainForm& f = Open();
    NewDatabase();
    auto* ppk = Find<QTreeView>(&f, "PPKTreeView");
    auto* rooms = Find<QTreeView>(&f, "GroupTreeView");
    NodeTreeModel& hw = f.HardwareModel();
    NodeTreeModel& rm = f.RoomsModel();
    // Both helpers take the model from the parent index, so they work on either tree. childNamed
    // returns an invalid index when no child has that caption.
    auto childCaptions = [](const QModelIndex& parent) {
      QStringList out;
      for (int r = 0; r < parent.model()->rowCount(parent); ++r)
        out << parent.model()->index(r, 0, parent).data().toString();
      return out;
    };
    auto childNamed = [](const QModelIndex& parent, const QString& caption) {
      for (int r = 0; r < parent.model()->rowCount(parent); ++r)
        if (parent.model()->index(r, 0, parent).data().toString() == caption)
          return parent.model()->index(r, 0, parent);
      return QModelIndex();
    };
    QStringList log;

    // A device on the bus: address 0 is refused with the focus back in the
    // field, Cancel closes an invalid dialog without a check, then address 5.
    ppk->setCurrentIndex(childNamed(hw.index(0, 0), QStringLiteral("Интерфейс 485")));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheet485"));
    // The entry that ends in false types address 0 and closes the dialog without OK. No error box
    // follows, so host_ still holds only the start-up notice.
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("0")}}, -1, false}}, &log);
    Find<QPushButton>(&f, "BitBtn485ADDAdapter")->click();
    QCOMPARE(log, QStringList{QStringLiteral("closed")});
    QVERIFY(host_->boxes.size() == 1);
    log.clear();
    // The answers are used in order. Address 0 with OK is refused, and the log records
    // EditSaNumber as the field holding the focus. The second answer types 5, and the dialog
    // closes.
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("0")}}, 1},
                   {"TAdapterForm", {{"EditSaNumber", QStringLiteral("5")}}, 1}},
                  &log);
    Find<QPushButton>(&f, "BitBtn485ADDAdapter")->click();
    QCOMPARE(log, (QStringList{QStringLiteral("EditSaNumber"), QStringLiteral("closed")}));
    QCOMPARE(host_->boxes.back().title, QStringLiteral("Ошибка номера адаптера"));
    QCOMPARE(host_->boxes.back().text,
             QStringLiteral("Значение в поле номера адаптера должно быть в пределах от 1 до 31"));
    // The interface is looked up again by caption rather than reused from before the insertion,
    // because model indexes may be stale after rows change.
    const QModelIndex bus = childNamed(hw.index(0, 0), QStringLiteral("Интерфейс 485"));
    QCOMPARE(hw.rowCount(bus), 1);
    const QModelIndex device = hw.index(0, 0, bus);
    QCOMPARE(device.data().toString(), QStringLiteral("05 > Ворсан - ШВ8"));

    // A zone on it through the resource block.
    ppk->setCurrentIndex(device);
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetAdapter"));
    auto* zoneAdd = Find<QPushButton>(&f, "BitBtnAdapterZoneAdd");
    QVERIFY(zoneAdd->isEnabled());
    QCOMPARE(Find<QLabel>(&f, "LabelAdapterZonesUsed")->text(), QStringLiteral("Всего задействовано шлейфов:  0"));
    log.clear();
    // Group 129 is refused, and the focus goes back to the group field. The second answer changes
    // only the group to 5. The zone number 2 from the first attempt is kept, as the caption "02 >
    // Шлейф" shows.
    AnswerDialogs({{"TZoneForm",
                    {{"EditZoneNumber", QStringLiteral("2")},
                     {"EditZoneGroupNumber", QStringLiteral("129")},
                     {"EditZoneInGroupNumber", QStringLiteral("1")}}},
                   {"TZoneForm", {{"EditZoneGroupNumber", QStringLiteral("5")}}}},
                  &log);
    zoneAdd->click();
    QCOMPARE(log, (QStringList{QStringLiteral("EditZoneGroupNumber"), QStringLiteral("closed")}));
    QCOMPARE(host_->boxes.back().title, QStringLiteral("Ошибка номера группы"));
    // The index is fetched again after the insertion.
    const QModelIndex deviceNow = hw.index(0, 0, childNamed(hw.index(0, 0), QStringLiteral("Интерфейс 485")));
    QCOMPARE(childCaptions(deviceNow), QStringList{QStringLiteral("02 > Шлейф")});
    // The zone's new group 5 appears under the rooms root.
    QVERIFY(childCaptions(rm.index(0, 0)).contains(QStringLiteral("Группа 005")));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetAdapter"));
    QCOMPARE(Find<QLabel>(&f, "LabelAdapterZonesUsed")->text(), QStringLiteral("Всего задействовано шлейфов:  1"));

    // A user from the rooms card.
    Find<QTabBar>(&f, "TabSetTree")->setCurrentIndex(1);
    // The rooms root itself offers no delete.
    rooms->setCurrentIndex(rm.index(0, 0));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetRooms"));
    QVERIFY(!Find<QPushButton>(&f, "BitBtnDBDel")->isEnabled());
    log.clear();
    AnswerDialogs({{"TUserForm", {{"EditUserNumber", QStringLiteral("3")}}}}, &log);
    Find<QPushButton>(&f, "BitBtnUsersListAdd")->click();
    QCOMPARE(log, QStringList{QStringLiteral("closed")});
    // The new user is listed before the group.
    QCOMPARE(childCaptions(rm.index(0, 0)),
             (QStringList{QStringLiteral("003 > Пользователь"), QStringLiteral("Группа 005")}));
    // The row count is kept so the two delete attempts below can be compared against it.
    const int roomsRows = rm.rowCount(rm.index(0, 0));
    rooms->setCurrentIndex(childNamed(rm.index(0, 0), QStringLiteral("003 > Пользователь")));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetUser"));

    // Deleting them again, each confirmed; No keeps the user.
    auto* del = Find<QPushButton>(&f, "BitBtnDBDel");
    // This first click has no Yes queued, and the user stays. The second click gets Yes, and the
    // user goes. Two questions are recorded in all.
    del->click();
    QCOMPARE(rm.rowCount(rm.index(0, 0)), roomsRows);
    host_->answers = {true};
    del->click();
    QCOMPARE(rm.rowCount(rm.index(0, 0)), roomsRows - 1);
    QCOMPARE(host_->questions.size(), std::size_t{2});

    Find<QTabBar>(&f, "TabSetTree")->setCurrentIndex(0);
    const QModelIndex busNow = childNamed(hw.index(0, 0), QStringLiteral("Интерфейс 485"));
    // This selects the first zone of the first device on the bus.
    ppk->setCurrentIndex(hw.index(0, 0, hw.index(0, 0, busNow)));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetZone"));
    host_->answers = {true};
    del->click();
    // Deleting the zone also removes group 5 from the rooms tree, since the zone was its only
    // member.
    QCOMPARE(hw.rowCount(hw.index(0, 0, busNow)), 0);
    QVERIFY(!childCaptions(rm.index(0, 0)).contains(QStringLiteral("Группа 005")));

    ppk->setCurrentIndex(hw.index(0, 0, childNamed(hw.index(0, 0), QStringLiteral("Интерфейс 485"))));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetAdapter"));
    host_->answers = {true};
    del->click();
    QCOMPARE(hw.rowCount(childNamed(hw.index(0, 0), QStringLiteral("Интерфейс 485"))), 0);
    // After the device is deleted, the hardware tree still has a current item.
    QVERIFY(ppk->currentIndex().isValid());

    // A relay module from the panel card.
    ppk->setCurrentIndex(hw.index(0, 0));
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetPPK"));
    log.clear();
    // Item 3 of the controller dialog creates the relay module captioned "Ворсан - ПУП".
    AnswerDialogs({{"TControllerForm", {}, 3}}, &log);
    Find<QPushButton>(&f, "BitBtnPPKAddModule")->click();
    QCOMPARE(log, QStringList{QStringLiteral("closed")});
    const QModelIndex relay = childNamed(hw.index(0, 0), QStringLiteral("Ворсан - ПУП"));
    QVERIFY(relay.isValid());
    ppk->setCurrentIndex(relay);
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetController"));
    // It has nothing of the four kinds: the whole block is disabled.
    QCOMPARE(Find<QLabel>(&f, "LabelControllerZonesTotal")->text(), QStringLiteral("Всего доступно шлейфов:  0"));
    // Every add button and count label of the resource block is disabled for this module.
    for (const char* name : {"BitBtnControllerZoneAdd", "BitBtnControllerReaderAdd", "BitBtnControllerSetInputAdd",
                             "BitBtnControllerOutputAdd", "LabelControllerZonesTotal", "LabelControllerOutputsUsed"})
      QVERIFY2(!Find<QWidget>(&f, name)->isEnabled(), name);
    host_->answers = {true};
    del->click();
    QVERIFY(!childNamed(hw.index(0, 0), QStringLiteral("Ворсан - ПУП")).isValid());
  }

  // Each dialog opens with its caption and the focus in its first enabled
  // field, shows the preset texts, and writes back only on OK.
  void numberDialogsShowAndReturnTheirFields() {
    MainForm& f = Open();
    struct Case {
      NumberDialogKind kind;
      const char* dialog;
      QString caption;
      const char* focused;
    };
    const Case cases[] = {
        {NumberDialogKind::Adapter, "TAdapterForm", QStringLiteral("Атрибуты адаптера или клавиатуры"),
         "ComboBoxSAType"},
        {NumberDialogKind::Controller, "TControllerForm", QStringLiteral("Атрибуты модуля"), "ComboBoxSAType"},
        {NumberDialogKind::Zone, "TZoneForm", QStringLiteral("Атрибуты шлейфа"), "EditZoneGroupNumber"},
        {NumberDialogKind::Output, "TOutputForm", QStringLiteral("Атрибуты управляемого выхода"), "EditOutputNumber"},
        {NumberDialogKind::SetInput, "TSetInputForm", QStringLiteral("Атрибуты входа SET"), "EditSetInputGroupNumber"},
        {NumberDialogKind::IDReader, "TIDReaderForm", QStringLiteral("Атрибуты TM входа"), "EditIDReaderGroupNumber"},
        {NumberDialogKind::Group, "TGroupForm", QStringLiteral("Атрибуты группы"), "EditGroupNumber"},
        {NumberDialogKind::User, "TUserForm", QStringLiteral("Атрибуты пользователя"), "EditUserNumber"},
    };
    for (const Case& c : cases) {
      // Each case starts from fresh fields, so values from one dialog cannot leak into the next.
      NumberDialogs fields;
      // The callers disable the device number when the device has one place.
      for (DialogEdit* e :
           {&fields.EditSaNumber, &fields.EditZoneNumber, &fields.EditSetInputNumber, &fields.EditIDReaderNumber})
        *e = {"1", false};
      // The controller item is preset to 2. The Controller case shows the dialog with that item
      // but only checks where the focus lands.
      fields.ControllerItem = 2;
      QString caption, focused, shownNumber;
      // ShowNumberDialog blocks in its own loop. This timer, parented to the window, polls every
      // 10 ms from inside that loop until the right dialog holds the focus.
      auto* timer = new QTimer(&f);
      QObject::connect(timer, &QTimer::timeout, [&, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks that come before this case's dialog is the active modal are ignored.
        if (!modal || modal->objectName() != QString::fromLatin1(c.dialog)) return;
        // The dialog gives the focus once it is active, which may come a tick later.
        if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != modal) return;
        timer->stop();
        caption = modal->windowTitle();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Every line edit must allow three characters. Each is overwritten with 7, to prove that
        // Cancel discards what was typed.
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>()) {
          QCOMPARE(edit->maxLength(), 3);
          edit->setText(QStringLiteral("7"));
        }
        // Cancel makes ShowNumberDialog return false.
        Find<QPushButton>(modal, "BitBtnCancel")->click();
      });
      timer->start(10);
      QVERIFY(!host_->ShowNumberDialog(c.kind, fields));
      // The timer is deleted before the next case, because its lambda captures this case's locals
      // by reference.
      delete timer;
      QCOMPARE(caption, c.caption);
      QCOMPARE(focused, QString::fromLatin1(c.focused));
      // The preset "1" survives, and the user number stays empty even though its edit showed 7.
      QCOMPARE(fields.EditZoneNumber.Text, std::string("1"));
      QCOMPARE(fields.EditUserNumber.Text, std::string());
    }

    // The TM input dialog with its group check off closes with an empty
    // group field; the controller dialog returns its item.
    NumberDialogs fields;
    // With the group check off, the TM input dialog closes with its group field empty.
    fields.IDReaderGroupCheck = false;
    QStringList log;
    AnswerDialogs({{"TIDReaderForm", {{"EditIDReaderNumber", QStringLiteral("2")}}}}, &log);
    QVERIFY(host_->ShowNumberDialog(NumberDialogKind::IDReader, fields));
    QCOMPARE(fields.EditIDReaderNumber.Text, std::string("2"));
    // Answering item 3 in the controller dialog writes 3 back to ControllerItem.
    AnswerDialogs({{"TControllerForm", {}, 3}}, &log);
    QVERIFY(host_->ShowNumberDialog(NumberDialogKind::Controller, fields));
    QCOMPARE(fields.ControllerItem, 3);
    QCOMPARE(log, (QStringList{QStringLiteral("closed"), QStringLiteral("closed")}));
    // Neither dialog raised an error box.
    QVERIFY(host_->boxes.size() == 1);  // the start-up notice only
  }

  // The two-part edit: a text split after its 16th character, what is typed
  // in the second part put back from the 17th on, and the keys crossing
  // between the parts as in one edit.
  void twoPartEditSplitsAndJoins() {
    // The edit is tested on its own in a plain window. The window must be active for the focus
    // moves to be checked.
    QWidget window;
    // The test later types 58 characters into this edit.
    TwoPartEdit edit("EditZoneName", 58, "EditZoneName1", 42, false, &window);
    edit.resize(480, 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList edited;
    connect(&edit, &TwoPartEdit::TextEdited, &window, [&](const QString& t) { edited << t; });
    QLineEdit* first = edit.First();
    QLineEdit* second = edit.Second();
    // With the split after 16 characters, the first part holds "Sklad gotovoj pr" and the second
    // holds "odukcii".
    const QString text = QStringLiteral("Sklad gotovoj produkcii");  // 23 characters, typed as keys

    // SetText fills both parts, puts the caret at the start of the first part, and emits no
    // TextEdited.
    edit.SetText(text);
    QCOMPARE(second->text(), text.mid(16));
    QCOMPARE(first->cursorPosition(), 0);
    QVERIFY(edited.isEmpty());  // filling is no edit
    // Text set from code may exceed 58 characters; all 70 are kept.
    edit.SetText(QString(70, QLatin1Char('x')));
    QCOMPARE(edit.Text().size(), 70);  // longer than may be typed, and kept whole
    // A five-character text leaves the second part empty.
    edit.SetText(QStringLiteral("Sklad"));
    QCOMPARE(second->text(), QString());

    // Typing: past the 16th character the focus moves on to the second part.
    first->setFocus();
    // The caret goes after "Sklad". The 13 characters typed next make 18, so the last two go into
    // the second part, and the focus follows them.
    first->end(false);
    QTest::keyClicks(first, QStringLiteral(" gotovoj prod"));
    QCOMPARE(QApplication::focusWidget(), second);
    // These five characters complete the 23-character text.
    QTest::keyClicks(second, QStringLiteral("ukcii"));
    QCOMPARE(edit.Text(), text);
    QCOMPARE(edited.back(), text);
    QCOMPARE(second->text(), text.mid(16));

    // Each row gives: the part that has the focus and its caret, the key pressed, the part that
    // must have the focus afterwards, its caret there (-1 means not checked), and the whole text
    // expected.
    struct Key {
      QLineEdit* in;
      int caret;
      Qt::Key key;
      QLineEdit* focused;
      int focusedCaret;
      QString text;
    };
    // Right from caret 15 passes the 16th character and leaves the first part. End in the first
    // part jumps to the end of the second, 23 - 16 = 7. Left at 0 in the second part returns to
    // caret 15 of the first, and Home goes to caret 0 of the first. Backspace at the start of the
    // second part deletes the 16th character (index 15).
    const Key keys[] = {
        {first, 15, Qt::Key_Right, second, -1, text},
        {first, 3, Qt::Key_End, second, static_cast<int>(text.size()) - 16, text},
        {second, 0, Qt::Key_Left, first, 15, text},
        {second, 2, Qt::Key_Home, first, 0, text},
        {second, 0, Qt::Key_Backspace, first, 15, text.left(15) + text.mid(16)},
    };
    for (const Key& k : keys) {
      edit.SetText(text);
      k.in->setFocus();
      k.in->setCursorPosition(k.caret);
      QTest::keyClick(k.in, k.key);
      QVERIFY2(QApplication::focusWidget() == k.focused, qPrintable(QString::number(k.key)));
      if (k.focusedCaret >= 0) QCOMPARE(k.focused->cursorPosition(), k.focusedCaret);
      QCOMPARE(edit.Text(), k.text);
    }

    // Typed in the middle, past the 16th character: the typing goes on in
    // the second part where it was.
    edit.SetText(text);
    first->setFocus();
    // X typed at caret 15 becomes the 16th character and pushes the old 16th into the second part.
    // The focus moves there, at the point of typing, so Y follows X. The result is left(15) + "XY"
    // + mid(15).
    first->setCursorPosition(15);
    QTest::keyClicks(first, QStringLiteral("X"));
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClicks(second, QStringLiteral("Y"));
    QCOMPARE(edit.Text(), text.left(15) + QStringLiteral("XY") + text.mid(15));

    // Longer than the field is wide: neither part scrolls the text's start
    // out of view, wherever its caret went.
    auto startShown = [](QLineEdit* part) {
      part->repaint();  // the view follows the caret as it is painted
      part->setCursorPosition(0);
      return part->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() >= 0;
    };
    // At 260 pixels wide, 58 characters no longer fit.
    edit.resize(260, 20);
    edit.SetText(QString());
    first->setFocus();
    // Of these 17 characters, 16 stay in the first part and "g" spills into the second. The 41 "h"
    // follow, for 17 + 41 = 58.
    QTest::keyClicks(first, QStringLiteral("0123456789abcdefg"));
    QTest::keyClicks(second, QString(41, QLatin1Char('h')));
    QCOMPARE(edit.Text().size(), 58);
    QVERIFY(startShown(first));
    // Setting the whole text again refills both parts before the second one is checked.
    edit.SetText(edit.Text());
    QVERIFY(startShown(second));

    // Typed after a short first part, the second part still stands from the
    // 17th position on: nothing typed is lost.
    edit.SetText(QStringLiteral("Склад"));
    // "Склад" has 5 characters. Typing into the empty second part pads with 11 spaces, so the "2"
    // lands at position 5 + 11 + 1 = 17.
    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("2"));
    QCOMPARE(edit.Text(), QStringLiteral("Склад") + QString(11, QLatin1Char(' ')) + QStringLiteral("2"));
    QCOMPARE(second->text(), QStringLiteral("2"));
  }

  void reactionComboShowsAndReturnsOutputs() {
    Database db;
    ScriptedHost quiet;
    // The database is built directly, with a quiet host, and no window. The combo is tested on its
    // own.
    QVERIFY(CreateNewDB(db, quiet));
    Node& relays = AddBusDeviceNode(db, 5, 2);
    // Output 2 is added before output 1, and the pointer to it is kept as the reaction to show.
    TOutput* second = AddOutputNode(db, relays, 2).As<TOutput>();
    AddOutputNode(db, relays, 1);
    ProcessDataBase(db);
    QWidget parent;
    ReactionCombo combo("ComboBoxPPKReactionTamper", &parent);
    combo.ShowReactions(db.ReactionList, second);
    // Besides the entry for no reaction, the combo holds one entry per relay.
    QCOMPARE(combo.count(), 3);  // "Нет реакции" and the two relays
    QCOMPARE(combo.itemText(0), QStringLiteral("Нет реакции"));
    QCOMPARE(combo.currentText(), QStringLiteral("C485 > 02 > Ворсан - ИВ4 > 02 > Реле"));
    QCOMPARE(combo.Reaction(), second);
    // Item 0 stands for no reaction, so Reaction() gives nullptr for it.
    combo.setCurrentIndex(0);
    QCOMPARE(combo.Reaction(), nullptr);
    // Showing nullptr selects item 0.
    combo.ShowReactions(db.ReactionList, nullptr);
    QCOMPARE(combo.currentIndex(), 0);
    // With an empty list the combo is left empty, and Reaction() is nullptr.
    combo.ShowReactions({}, second);
    QCOMPARE(combo.count(), 0);
    QCOMPARE(combo.Reaction(), nullptr);
  }

  void serialNumberEditReadsBothGroups() {
    struct Case {
      QString text;
      dword value;
      bool valid;
    };
    // The value is the first group × 65536 plus the second group, so 1 and 2 give 65538, and 65535
    // twice gives 0xFFFFFFFF. Spaces count as zeros, so " 1 2 " reads as 01020, which is 1020. A
    // group above 65535 adds nothing and clears Valid: 70000--00001 gives 1, and 00001--65536
    // gives 65536.
    const Case cases[] = {
        {QStringLiteral("00001--00002"), 65538, true},
        {QStringLiteral("70000--00001"), 1, false},
        {QStringLiteral("00001--65536"), 65536, false},
        {QStringLiteral(" 1 2 --0 0 3"), 1020u * 65536u + 3u, true},
        {QStringLiteral("65535--65535"), 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) {
      const SerialNumberValue v = ParseSerialNumber(c.text);
      QCOMPARE(v.Value, c.value);
      QCOMPARE(v.Valid, c.valid);
    }
    QWidget parent;
    SerialNumberEdit edit("MaskEditAdapterSerialNumber", &parent);
    // 65538 is shown as the two zero-padded groups 1 and 2.
    edit.ShowSerialNumber(65538);
    QCOMPARE(edit.text(), QStringLiteral("00001--00002"));
    edit.clear();
    edit.setCursorPosition(0);
    // Ten typed digits fill the mask as 70000--00001, giving the same result as the second case.
    QTest::keyClicks(&edit, QStringLiteral("7000000001"));
    QCOMPARE(edit.SerialNumber().Value, dword{1});
    QVERIFY(!edit.SerialNumber().Valid);
  }

  // The legacy program keeps the keyboard module's caption in step too.
  void baseModuleCaptionFollowsSixteenZones_data() { BothPrograms(); }
  void baseModuleCaptionFollowsSixteenZones() {
    QFETCH(Variant, variant);
    const bool legacy = variant == Variant::Legacy;
    MainForm& f = Open({}, variant);
    NewDatabase();
    // The base and keyboard module indexes are taken before the change and read again after it.
    const QModelIndex base = f.HardwareModel().IndexOf(f.Doc().Db().BaseModuleNode);
    const QModelIndex keyboard = f.HardwareModel().IndexOf(f.Doc().Db().KeyboardModuleNode);
    QCOMPARE(keyboard.data().toString(), legacy ? QStringLiteral("Ворсан - ПУС8") : QStringLiteral("Ворсан - ПУС"));
    Element& module = *f.Doc().Db().BaseModuleNode->Data;
    // ZonesTotal is set to 16 through ChangeElement. Recount and ProcessViewCard then run before
    // the captions are read.
    f.Doc().ChangeElement(module, [&] { std::get<TAdapter>(module).ZonesTotal = 16; });
    f.Doc().Recount();
    f.ProcessViewCard();
    // The base module's caption follows the zone count in both programs. The keyboard module's
    // caption follows it only in the legacy program.
    QCOMPARE(base.data().toString(), QStringLiteral("Ворсан - БМ16"));
    QCOMPARE(keyboard.data().toString(), legacy ? QStringLiteral("Ворсан - ПУС16") : QStringLiteral("Ворсан - ПУС"));
  }

  void closeAsksWhileChanged() {
    MainForm& f = Open();
    NewDatabase();
    // Answering No to the unsaved-database question keeps the window open, so close() returns
    // false.
    host_->answers = {false};
    QVERIFY(!f.close());
    QCOMPARE(host_->questions.back().text, QStringLiteral("База не сохранена. Завершить работу?"));
    host_->answers = {true};
    QVERIFY(f.close());
    // Unchanged: no question at all.
    MainForm& g = Open();
    QVERIFY(g.close());
    QVERIFY(host_->questions.empty());
  }

  void panelCommandsNeedAnOpenPort_data() { BothPrograms(); }
  void panelCommandsNeedAnOpenPort() {
    QFETCH(Variant, variant);
    MainForm& f = Open({}, variant);
    NewDatabase();
    // Log export is switched on before the panel commands run.
    Find<QCheckBox>(&f, "BitCheckBoxSetLogExport")->setChecked(true);
    // The start-up notice is cleared, so that only the port messages remain to compare.
    host_->boxes.clear();
    QStringList commands{QStringLiteral("MenuDBStore"), QStringLiteral("MenuTXTStore")};
    if (variant == Variant::Legacy) commands.removeAll(QStringLiteral("MenuTXTStore"));
    for (const QString& name : commands) Action(&f, name.toLatin1().constData())->trigger();
    host_->answers = {true};
    // Load is enabled only while no database exists, as newAndEraseSwitchMenusAndCaptions checks.
    // Erase is answered Yes first so that Load can run.
    Action(&f, "MenuDBErace")->trigger();
    Action(&f, "MenuDBLoad")->trigger();
    const QString portMessage =
        QStringLiteral("Отсутствует открытый Com - порт.\nПроверьте установку Com - порта в закладке \"Установки\"");
    // Each command here gives one port message, plus one for Load. The erase gives none.
    QCOMPARE(host_->BoxTexts(), QStringList(commands.size() + 1, portMessage));
    QVERIFY(host_->files.empty());
  }

  void aboutKeySequenceTogglesServiceMode() {
    MainForm& f = Open();
    // The about window gets a reference to the document's protection value and changes it in
    // place.
    int& protection = f.Doc().ProtectionEnabled();
    AboutForm about(protection);
    about.show();
    // Each letter is sent as one KeyPress event with the given modifiers, straight to the about
    // window.
    auto type = [&](const QString& letters, Qt::KeyboardModifiers mods) {
      // Alt is held through the whole sequence: one key event per letter.
      for (QChar c : letters) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), mods, QString(c));
        QApplication::sendEvent(&about, &press);
      }
    };
    // The sequence without modifiers, with Alt+Shift, or with one wrong letter (X in place of D)
    // leaves protection at 1.
    type(QStringLiteral("QUARTZWINDMILLBEAK"), Qt::NoModifier);
    QCOMPARE(protection, 1);
    type(QStringLiteral("QUARTZWINDMILLBEAK"), Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(protection, 1);
    type(QStringLiteral("QUARTZWINXMILLBEAK"), Qt::AltModifier);
    QCOMPARE(protection, 1);
    // Only the exact sequence with Alt alone toggles protection to 0. The same sequence again
    // toggles it back to 1.
    type(QStringLiteral("QUARTZWINDMILLBEAK"), Qt::AltModifier);
    QCOMPARE(protection, 0);
    QCOMPARE(Find<QLabel>(&about, "LabelRequisite")->text(), QStringLiteral("Protection is disabled"));
    // ProtectionRefresh applies the new value to the main window, making tab 3 visible.
    f.ProtectionRefresh();
    QVERIFY(Find<QTabWidget>(&f, "MainPageControl")->isTabVisible(3));
    type(QStringLiteral("QUARTZWINDMILLBEAK"), Qt::AltModifier);
    QCOMPARE(protection, 1);
    QCOMPARE(Find<QLabel>(&about, "LabelRequisite")->text(), QStringLiteral("Protection is enabled"));
    QVERIFY(Find<QLabel>(&about, "LabelVersion")->text().startsWith(QStringLiteral("Версия:  ")));
  }

  void memoryViewMarksDifferencesAndLabelsBytes() {
    MainForm& f = Open();
    // Byte 4132, which is 0x1024, is changed in one image only.
    f.Doc().DBStoreArray()[4132] = 0x5A;
    Find<QPushButton>(&f, "BitBtnShowArrays")->click();
    auto* grid = Find<QTableView>(&f, "StringGrid");
    auto* model = static_cast<MemoryGridModel*>(grid->model());
    // Row 517 starts at address 0x1020 = 4128, so byte 4132 is four further on. Its cells in
    // columns 5 and 14 differ, while column 6 matches and is drawn in FaintColor.
    QCOMPARE(model->Cell(517, 5), QStringLiteral("  00"));
    QCOMPARE(model->Cell(517, 14), QStringLiteral("  5A"));
    QCOMPARE(model->Cell(517, 0), QStringLiteral("1020"));
    QCOMPARE(model->Cell(0, 17), QStringLiteral("  07"));
    QVERIFY(model->Differs(517, 5));
    QVERIFY(model->Differs(517, 14));
    QVERIFY(!model->Differs(517, 6));
    QCOMPARE(model->data(model->IndexAt(517, 6), Qt::ForegroundRole).value<QBrush>().color(),
             MemoryGridModel::FaintColor());
    grid->setCurrentIndex(model->IndexAt(517, 14));
    QCOMPARE(Find<QLabel>(&f, "LabelCurrentGridPosition")->text(), QStringLiteral("DBReadArray: -  1024 h  [4132]"));
    QCOMPARE(Find<QLabel>(&f, "LabelCurrentBasePosition")->text(), QStringLiteral("Users[0] - Flags"));
    // Column 9 of the same row clears the position label.
    grid->setCurrentIndex(model->IndexAt(517, 9));
    QCOMPARE(Find<QLabel>(&f, "LabelCurrentGridPosition")->text(), QString());
  }

  // The current program opens the port its command line names; the legacy
  // one takes no port from its command line and no digit key.
  void portPanelScansAndOpens_data() { BothPrograms(); }
  void portPanelScansAndOpens() {
    QFETCH(Variant, variant);
    const bool legacy = variant == Variant::Legacy;
    // The simulator is started before Open, so that port 1 exists when the window starts.
    QTemporaryDir dir;
    Simulator sim;
    QVERIFY(sim.Start(dir.path(), PanelOf(variant)));
    // /COM1 on the command line opens port 1 in the current program only.
    MainForm& f = Open({QStringLiteral("/COM1")}, variant);
    QCOMPARE(Find<QLabel>(&f, "LabelSetCurrentComPort")->text(),
             legacy ? QStringLiteral("Com-порт не выбран") : QStringLiteral("Текущий номер Com-порта: 1  (работает)"));
    QCOMPARE(f.Port().ComPortHandle != -1, !legacy);
    // A new choice closes the port and offers the free ones.
    Find<QTabWidget>(&f, "MainPageControl")->setCurrentIndex(1);
    // Change shows the port panel. Port 1, served by the simulator, can be chosen, and port 2
    // cannot.
    Find<QPushButton>(&f, "BitBtnSetCommChange")->click();
    QVERIFY(Find<QWidget>(&f, "PanelSetCommNumbers")->isVisible());
    QVERIFY(Find<QPushButton>(&f, "SpeedButtonSetComm1")->isEnabled());
    QVERIFY(!Find<QPushButton>(&f, "SpeedButtonSetComm2")->isEnabled());
    QVERIFY(Find<QPushButton>(&f, "BitBtnSetCommCancel")->isEnabled());
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The digit key 1 picks port 1 in the current program only. The legacy program needs a click
    // on the button.
    QTest::keyClick(&f, Qt::Key_1);
    QCOMPARE(f.Port().ComPortHandle != -1, !legacy);
    if (legacy) Find<QPushButton>(&f, "SpeedButtonSetComm1")->click();
    QVERIFY(f.Port().ComPortHandle != -1);
    QCOMPARE(Find<QLabel>(&f, "LabelSetCurrentComPort")->text(),
             QStringLiteral("Текущий номер Com-порта: 1  (работает)"));
    QVERIFY(!Find<QWidget>(&f, "PanelSetCommNumbers")->isVisible());
  }

  // An ordinary user outside the device's group: the scan finds nothing free
  // and says which group to join; the button says who may use the device.
  void portScanExplainsARefusedDevice() {
    // The test is skipped when the process cannot act as another user.
    if (!test::CanActAsOtherUsers()) QSKIP("acting as another user needs root");
    // A pty owned by the dialout group with mode 0660 cannot be opened by a user outside that
    // group.
    test::OwnedPty denied(test::GroupId("dialout", 20), 0660);
    QVERIFY(!denied.path.empty());
    // VELKOR_COM2 makes the pty the device behind port 2 during the scan.
    qputenv("VELKOR_COM2", QByteArray::fromStdString(denied.path));
    MainForm& f = Open();
    host_->boxes.clear();
    {
      // Only the scan runs as nobody in nogroup. The former identity returns at the closing brace.
      test::ActingAs user(test::NobodyId(), test::GroupId("nogroup", 65534));
      QVERIFY(user.ok());
      Find<QPushButton>(&f, "BitBtnSetCommChange")->click();
    }
    // VELKOR_COM2 is pointed away from the pty before the checks.
    qputenv("VELKOR_COM2", "/nonexistent/com2");
    QCOMPARE(host_->boxes.size(), std::size_t{1});
    QCOMPARE(host_->boxes[0].title, QStringLiteral("Внимание"));
    const QString path = QString::fromStdString(denied.path);
    // The single box says that no port is free, names the device and its group, and gives the
    // command for joining the group.
    QCOMPARE(host_->boxes[0].text,
             QStringLiteral("Отсутствует свободный COM-порт в системе.\nОсвободите один из портов используемых "
                            "другими\nприложениями и повторите операцию выбора порта.\n\nНет прав на открытие "
                            "устройства %1: им могут пользоваться только члены группы dialout.\nДобавьте "
                            "пользователя nobody в группу dialout командой\n    sudo usermod -aG dialout nobody\nи "
                            "войдите в систему заново.")
                 .arg(path));
    QCOMPARE(Find<QPushButton>(&f, "SpeedButtonSetComm2")->toolTip(),
             path + QStringLiteral(" — нет прав: нужна группа dialout"));
    QCOMPARE(Find<QPushButton>(&f, "SpeedButtonSetComm1")->toolTip(), QStringLiteral("/nonexistent/com1"));
    QCOMPARE(Find<QLabel>(&f, "LabelSetCurrentComPort")->text(), QStringLiteral("Com-порт не выбран"));
  }

  void databaseFileLoadsAndSaves() {
    QTemporaryDir dir;
    MainForm& f = Open();
    host_->boxes.clear();
    // A cancelled read gives one box saying that nothing was loaded.
    host_->files = {QString()};  // the dialog cancelled
    Action(&f, "MenuDBReadDB")->trigger();
    QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral("База данных из файла не загружена")});

    const QString example = QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf");
    host_->files = {example};
    // Opened on the rooms tree: the panel card would drop the example's
    // channel check, which its protocol does not use.
    Find<QTabBar>(&f, "TabSetTree")->setCurrentIndex(1);
    Action(&f, "MenuDBReadDB")->trigger();
    QVERIFY(f.Doc().Db().Exists());
    // A database read from a file puts the shortened file name in the title and leaves the changed
    // flag clear.
    QCOMPARE(f.windowTitle(), ProgramTitle() + QStringLiteral("  -  файл ") + ShortFileName(example));
    QVERIFY(!f.Doc().DBChanged());
    QVERIFY(f.Doc().Db().UserCount > 0);
    QAbstractItemModelTester tester(&f.RoomsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Saving clears the changed flag and writes what was read.
    f.Doc().SetDBChanged(true);
    const QString copy = dir.filePath(QStringLiteral("copy.dcf"));
    host_->files = {copy};
    Action(&f, "MenuDBWriteDB")->trigger();
    QVERIFY(!f.Doc().DBChanged());
    QFile original(example), saved(copy);
    QVERIFY(original.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
    // The saved copy must be byte for byte the file that was read.
    QCOMPARE(saved.readAll(), original.readAll());

    host_->boxes.clear();
    host_->files = {QString()};
    Action(&f, "MenuDBWriteDB")->trigger();
    QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral("База данных в файл не сохранена")});
  }

  void exportFileNames_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("prg");
    // The current program cuts the file name at its first dot and leaves dots in the folder alone.
    // It also writes a .prg.
    QTest::newRow("current: cut at the first dot") << Variant::Current << QStringLiteral("/a/Site.1/Results.v2.ROM")
                                                   << QStringLiteral("/a/Site.1/Results") << true;
    // The legacy program lowers the Latin letters of the file name, keeps the folder as it was,
    // and writes no .prg.
    QTest::newRow("legacy: Latin letters lowered, folder kept")
        << Variant::Legacy << QStringLiteral("/a/Site.1/Results.V2.ROM") << QStringLiteral("/a/Site.1/results")
        << false;
    // Cyrillic letters stay as they are, and a name without a dot is kept whole.
    QTest::newRow("legacy: Cyrillic kept, no dot")
        << Variant::Legacy << QStringLiteral("/a/ОБЪЕКТ-A") << QStringLiteral("/a/ОБЪЕКТ-a") << false;
  }
  void exportFileNames() {
    QFETCH(Variant, variant);
    QFETCH(QString, chosen);
    QFETCH(QString, base);
    QFETCH(bool, prg);
    const ExportNames names = ExportFileNames(chosen, variant);
    QCOMPARE(names.Rom, base + QStringLiteral(".rom"));
    QCOMPARE(names.Ini, base + QStringLiteral(".ini"));
    QCOMPARE(names.Log, base + QStringLiteral(".log"));
    QCOMPARE(names.Prg, prg ? base + QStringLiteral(".prg") : QString());
  }

  void romSaveWritesTheExportFiles_data() { BothPrograms(); }
  void romSaveWritesTheExportFiles() {
    QFETCH(Variant, variant);
    const bool legacy = variant == Variant::Legacy;
    QTemporaryDir dir;
    MainForm& f = Open({}, variant);
    host_->files = {ExampleOf(variant)};
    Action(&f, "MenuDBReadDB")->trigger();
    QVERIFY(f.Doc().Db().Exists());
    // Every check box on the tab widget is switched on except full conversion, which starts on.
    const auto boxes = Find<QWidget>(&f, "MainPageControl")->findChildren<QCheckBox*>();
    for (QCheckBox* box : boxes)
      if (box->objectName() != QStringLiteral("BitCheckBoxSetFullConvert")) box->setChecked(true);

    host_->boxes.clear();
    host_->files = {QString()};
    // A cancelled save gives only the not-saved box.
    Action(&f, "MenuDBWriteHex")->trigger();
    QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral("База данных в файл не сохранена")});

    host_->boxes.clear();
    // The current program's base name is "Results", cut at the first dot. The legacy program's is
    // "results".
    host_->files = {dir.filePath(QStringLiteral("Results.v2.rom"))};
    Action(&f, "MenuDBWriteHex")->trigger();
    QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('|'))));
    const QString base = dir.filePath(legacy ? QStringLiteral("results") : QStringLiteral("Results"));
    // The image is 8064 bytes, the size romFileLoads accepts.
    QCOMPARE(QFileInfo(base + QStringLiteral(".rom")).size(), qint64{8064});
    for (const char* ext : {"ini", "log"})
      QVERIFY2(QFileInfo(base + QLatin1Char('.') + QLatin1String(ext)).size() > 0, ext);
    // The legacy program writes three files (.rom, .ini, .log); the current program adds a .prg.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), legacy ? 3 : 4);
    QCOMPARE(QFileInfo(base + QStringLiteral(".prg")).size() > 0, !legacy);
    QCOMPARE(Find<QTabWidget>(&f, "MainPageControl")->currentWidget()->objectName(),
             QStringLiteral("TabSheetExportLog"));
    // After the save the listing page is shown, and its line count equals ExportLogLinesCount of
    // the document's listing.
    const QStringList shown = ListingShown();
    QCOMPARE(shown.size(), ExportLogLinesCount(f.Doc().Listing()));
    QCOMPARE(shown.back(), QStringLiteral("Конец структуры"));
    // The listing names the program that made it.
    QVERIFY(shown.filter(legacy ? QStringLiteral(",  ver. 2.0") : QStringLiteral(",  ver. 3.20")).size() == 1);
    QVERIFY(!f.Doc().DBChanged());
    for (QCheckBox* box : boxes) QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
    auto* print = Find<QPushButton>(&f, "BitBtnOutLogPrn");
    QVERIFY(print->isEnabled());

    // Printing the selection: only the selected line goes to the document.
    SelectLastListingLine();
    // With only the last line selected, the selection print text is just "Конец структуры".
    QCOMPARE(f.ListingPrintText(true), QStringLiteral("Конец структуры"));
    // With pdfPath and printSelection set, the print button writes the selection to that PDF.
    host_->pdfPath = dir.filePath(QStringLiteral("selection.pdf"));
    host_->printSelection = true;
    print->click();
    QVERIFY(QFileInfo(host_->pdfPath).size() > 0);

    // Erasing the database empties the listing as well, and the legacy
    // program's print button waits for the next one.
    host_->answers = {true};
    // Erasing empties the shown listing. The legacy print button goes back to disabled.
    Action(&f, "MenuDBErace")->trigger();
    QVERIFY(ListingShown().isEmpty());
    QCOMPARE(print->isEnabled(), !legacy);
  }

  // An export that cannot be saved gets a box that names it, and the image
  // is not saved either.
  void anExportThatCannotBeSavedIsNamed() {
    QTemporaryDir dir;
    MainForm& f = Open();
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf")};
    Action(&f, "MenuDBReadDB")->trigger();
    Find<QCheckBox>(&f, "BitCheckBoxSetLogExport")->setChecked(true);
    const QString log = dir.filePath(QStringLiteral("results.log"));
    // A folder is created where results.log would go, so writing the listing fails with EISDIR.
    QVERIFY(QDir().mkdir(log));  // a folder where the listing would go

    host_->boxes.clear();
    host_->files = {dir.filePath(QStringLiteral("results.rom"))};
    Action(&f, "MenuDBWriteHex")->trigger();
    // Two boxes come, in order: one naming the log's path and the system error text, then the
    // not-saved box.
    QCOMPARE(host_->BoxTexts(), (QStringList{QStringLiteral("Ошибка записи файла\n") + log + QStringLiteral("\n") +
                                                 QString::fromLocal8Bit(std::strerror(EISDIR)),
                                             QStringLiteral("База данных в файл не сохранена")}));
    QCOMPARE(host_->boxes[0].title, QStringLiteral("Ошибка"));
    // After the export failed, no image file exists.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("results.rom"))));
  }

  void romFileLoads() {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("panel-configuration.rom"));
    const QString bad = dir.filePath(QStringLiteral("short.rom"));
    {
      QFile f(good);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The 8064 zero bytes are accepted. The short file, one byte less, is refused.
      f.write(QByteArray(8064, '\0'));
      QFile g(bad);
      QVERIFY(g.open(QIODevice::WriteOnly));
      g.write(QByteArray(8063, '\0'));
    }
    MainForm& f = Open();
    host_->boxes.clear();
    host_->files = {bad};
    // The short image gives a read error and then the not-loaded box. The window keeps its
    // start-up title.
    Action(&f, "MenuDBReadHex")->trigger();
    QCOMPARE(host_->BoxTexts(),
             (QStringList{QStringLiteral("Ошибка чтения файла"), QStringLiteral("База данных из файла не загружена")}));
    QVERIFY(!f.Doc().Db().Exists());
    QCOMPARE(f.windowTitle(), ProgramTitle());

    host_->boxes.clear();
    host_->files = {good};
    Action(&f, "MenuDBReadHex")->trigger();
    QVERIFY(f.Doc().Db().Exists());
    QCOMPARE(f.windowTitle(), ProgramTitle() + QStringLiteral("  -  файл ") + ShortFileName(good));
    // Unlike a .dcf file, a database loaded from an image counts as changed.
    QVERIFY(f.Doc().DBChanged());
    QVERIFY(Action(&f, "MenuDBErace")->isEnabled());
    QVERIFY(Find<QWidget>(&f, "PanelTreeView")->isVisible());
    QVERIFY(!f.Doc().Db().KeyboardModuleNode);  // an empty image has no keyboard module
  }

  void loadFromPanel_data() { BothPrograms(); }
  void loadFromPanel() {
    QFETCH(Variant, variant);
    QTemporaryDir dir;
    Simulator sim;
    QVERIFY(sim.Start(dir.path(), PanelOf(variant)));
    MainForm& f = OpenOnCom1(variant);
    QVERIFY(f.Port().ComPortHandle != -1);
    // This is set up before the trigger, which returns only after the exchange has ended.
    PressOkWhenDone(30000, variant == Variant::Legacy ? QStringLiteral(VELKOR_SHOTS_DIR "/velkor-legacy-exchange.png")
                                                      : QStringLiteral(VELKOR_SHOTS_DIR "/velkor-exchange.png"));
    Action(&f, "MenuDBLoad")->trigger();
    QVERIFY(!host_->BoxTexts().contains(QStringLiteral("База данных из ППК не прочитана")));
    // A successful load marks the database as read from the panel and changed.
    QCOMPARE(f.windowTitle(), ProgramTitle() + QStringLiteral("  -  база прочитана из ППК"));
    QVERIFY(f.Doc().DBChanged());
    QVERIFY(f.Doc().Db().Exists());
  }

  void identifierReading() {
    QTemporaryDir dir;
    Simulator sim;
    // The simulator acts as a reader that presents this code after a delay of 100.
    QVERIFY(sim.Start(dir.path(),
                      {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--id-delay"),
                       QStringLiteral("100"), QStringLiteral("--id-code"), QStringLiteral("00000A1B2C3D4E5F")}));
    MainForm& f = Open({QStringLiteral("/com1")});
    std::string value;
    // The window closes by itself after the success line.
    QVERIFY(f.ReadIdentifier(value));
    // The value read is the simulator's code, character for character.
    QCOMPARE(value, std::string("00000A1B2C3D4E5F"));
  }

  void doubleClickJumpsBetweenTrees() {
    MainForm& f = Open();
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf")};
    Action(&f, "MenuDBReadDB")->trigger();
    auto* ppk = Find<QTreeView>(&f, "PPKTreeView");
    // The first zone of the hardware tree that has a group.
    Node* zoneNode = nullptr;
    // The loop takes the first zone with a group, in index order.
    for (Node* n : NodesInIndexOrder(f.Doc().Db().Hardware))
      if (const TZone* z = n->As<TZone>(); z && z->Group && !zoneNode) zoneNode = n;
    QVERIFY(zoneNode);
    const QModelIndex zone = f.HardwareModel().IndexOf(zoneNode);
    // Every ancestor is expanded and the zone is scrolled to. QTRY_VERIFY waits until the view has
    // laid out its row.
    for (QModelIndex p = zone.parent(); p.isValid(); p = p.parent()) ppk->expand(p);
    ppk->scrollTo(zone);
    ppk->setCurrentIndex(zone);
    QTRY_VERIFY(ppk->visualRect(zone).isValid());
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetZone"));
    // doubleClicked is emitted directly instead of simulating mouse clicks.
    emit ppk->doubleClicked(zone);
    QCOMPARE(Find<QTabBar>(&f, "TabSetTree")->currentIndex(), 1);
    QVERIFY(Find<QTreeView>(&f, "GroupTreeView")->isVisible());
    // The rooms tree now selects the node sharing the zone's Data. The zone card stays, with
    // delete allowed.
    QCOMPARE(f.Doc().Db().Rooms.Selected->Data, zoneNode->Data);
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetZone"));
    QVERIFY(Find<QPushButton>(&f, "BitBtnDBDel")->property("deleteAllowed").toBool());
  }

  void cancelledPanelReadSaysSo() {
    QTemporaryDir dir;
    Simulator sim;
    // A panel that never answers the handshake.
    QVERIFY(sim.Start(dir.path(), {QStringLiteral("--hang-up-after"), QStringLiteral("0")}));
    MainForm& f = Open({QStringLiteral("/com1")});
    // Отмена is pressed as soon as the exchange window's log shows the prompt for a hardware
    // reset.
    CancelWhen cancel(
        [](QWidget* w) { return LogShows(w, QStringLiteral("Необходимо выполнить аппаратный \"сброс\" ППК ...")); });
    Action(&f, "MenuDBLoad")->trigger();
    QVERIFY(cancel.pressed);
    QCOMPARE(host_->boxes.back().text, QStringLiteral("База данных из ППК не прочитана"));
    // After the cancel, the not-read box is shown, and no database was created.
    QVERIFY(!f.Doc().Db().Exists());
  }

  // "Отмена" in each phase of a transfer, the line paced at 9600 bit/s so
  // that each phase lasts seconds: the window closes, the command says it
  // failed, the panel hears no frame more and no way out of programming
  // mode, and the port serves the next command.
  void cancelInEveryPhase_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("phase");  // the simulator's event that shows the phase has begun
    QTest::addColumn<QString>("message");
    const QString write = QStringLiteral("MenuDBStore");
    const QString notWritten = QStringLiteral("База данных в ППК не записана");
    const QStringList paced{QStringLiteral("--pace")};
    // Each phase is recognised by the simulator event named in the row.
    QTest::newRow("RAM write") << write << paced << QStringLiteral("frame 0A") << notWritten;
    QTest::newRow("RAM read-back") << write << paced << QStringLiteral("frame 0B") << notWritten;
    // Copying to FLASH is slowed by a copy delay instead of pacing.
    QTest::newRow("copy to FLASH") << write << QStringList{QStringLiteral("--copy-delay"), QStringLiteral("600000")}
                                   << QStringLiteral("frame 0C") << notWritten;
    QTest::newRow("FLASH read-back") << write << paced << QStringLiteral("frame 08") << notWritten;
    QTest::newRow("text blocks") << QStringLiteral("MenuTXTStore") << paced << QStringLiteral("text block")
                                 << QStringLiteral("Тексты в ППК не записаны");
  }
  void cancelInEveryPhase() {
    QFETCH(QString, command);
    QFETCH(QStringList, options);
    QFETCH(QString, phase);
    QFETCH(QString, message);
    QTemporaryDir dir;
    Simulator sim;
    QVERIFY(sim.Start(dir.path(), options));
    MainForm& f = Open({QStringLiteral("/com1")});
    // An example database is loaded first, so the write commands have something to send.
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf")};
    Action(&f, "MenuDBReadDB")->trigger();
    host_->boxes.clear();
    // heardAtCancel records how many events the simulator had logged when the phase began and
    // Отмена was pressed.
    qsizetype heardAtCancel = -1;
    CancelWhen cancel([&](QWidget*) {
      const QStringList events = sim.Events();
      if (!events.contains(phase)) return false;
      heardAtCancel = events.size();
      return true;
    });
    Action(&f, command.toLatin1().constData())->trigger();
    QVERIFY(cancel.pressed);
    QCOMPARE(host_->BoxTexts(), QStringList{message});
    // The frame on the line when "Отмена" was pressed may still come in.
    QVERIFY2(sim.Events().size() <= heardAtCancel + 1, qPrintable(sim.Events().join(QLatin1Char(','))));
    // The port is free for the next command: it reaches the panel at once.
    const qsizetype handshakes = sim.Events().count(QStringLiteral("handshake"));
    CancelWhen again([&](QWidget*) { return sim.Events().count(QStringLiteral("handshake")) > handshakes; });
    Action(&f, command.toLatin1().constData())->trigger();
    QVERIFY(again.pressed);
    // The simulator's report must count no exits and no 0E commands.
    const QJsonObject report = sim.Finish();
    QCOMPARE(report.value(QStringLiteral("exits")).toInt(), 0);
    QCOMPARE(report.value(QStringLiteral("commands")).toObject().value(QStringLiteral("0E")).toInt(), 0);
  }

  void cancelledIdentifierReadingLeavesTheCard() {
    QTemporaryDir dir;
    Simulator sim;
    // A reader nobody presents a key to.
    QVERIFY(sim.Start(dir.path(), {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--id-delay"),
                                   QStringLiteral("600000")}));
    MainForm& f = Open({QStringLiteral("/com1")});
    auto waiting = [](QWidget* w) {
      return LogShows(w, QStringLiteral("Необходимо поднести идентификатор к считывателю..."));
    };
    // "old" is preset so the reads below have a prior value to leave alone.
    std::string value = "old";
    {
      CancelWhen cancel(waiting);
      // A cancelled reading makes ReadIdentifier return false.
      QVERIFY(!f.ReadIdentifier(value));
      QVERIFY(cancel.pressed);
    }
    QVERIFY(sim.Events().isEmpty());  // the tool never says anything to a reader
    // The port is free again: the next reading runs.
    CancelWhen again(waiting);
    QVERIFY(!f.ReadIdentifier(value));
    QVERIFY(again.pressed);
  }

  void printsTheListingToPdf_data() { BothPrograms(); }
  void printsTheListingToPdf() {
    QFETCH(Variant, variant);
    MainForm& f = Open({}, variant);
    QTemporaryDir dir;
    // A build fills the listing.
    host_->files = {ExampleOf(variant), dir.filePath(QStringLiteral("a.rom"))};
    Action(&f, "MenuDBReadDB")->trigger();
    Action(&f, "MenuDBWriteHex")->trigger();
    QVERIFY(ExportLogLinesCount(f.Doc().Listing()) > 0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("all.pdf")));
    // Printing the whole listing (false) to a PDF printer must succeed and write a non-empty file.
    QVERIFY(f.PrintListing(printer, false));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("all.pdf"))).size() > 0);
    // The printed text is the shown listing joined with newlines.
    QCOMPARE(f.ListingPrintText(false), ListingShown().join(QLatin1Char('\n')));
  }

  // Renders the window with the example database, for people to look at.
  void screenshots() {
    MainForm& f = Open();
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf")};
    Action(&f, "MenuDBReadDB")->trigger();
    QVERIFY(f.Doc().Db().Exists());
    // A build fills the listing.
    QTemporaryDir dir;
    host_->files = {dir.filePath(QStringLiteral("shot.rom"))};
    Action(&f, "MenuDBWriteHex")->trigger();
    QVERIFY(ExportLogLinesCount(f.Doc().Listing()) > 0);
    Find<QTreeView>(&f, "PPKTreeView")->expandAll();
    auto* tabs = Find<QTabWidget>(&f, "MainPageControl");
    const char* names[] = {"main", "settings", "listing"};
    // Tabs 0 to 2 are each saved under the name at the same position in names.
    for (int i = 0; i < 3; ++i) {
      tabs->setCurrentIndex(i);
      const QString path = QStringLiteral(VELKOR_SHOTS_DIR "/velkor-%1.png").arg(QLatin1String(names[i]));
      QVERIFY(f.grab().save(path));
    }
    // The memory view, in service mode, after a build would have filled
    // the second image.
    f.Doc().ProtectionEnabled() = 0;
    // With protection at 0 and refreshed, tab 3 is shown. Byte 1 of the store image is changed so
    // that the view shows a difference.
    f.ProtectionRefresh();
    f.Doc().DBStoreArray()[1] = 0x12;
    tabs->setCurrentIndex(3);
    Find<QPushButton>(&f, "BitBtnShowArrays")->click();
    // Scrolled to the addresses with letters: the first row and column stay.
    auto* grid = Find<QTableView>(&f, "StringGrid");
    auto* cells = static_cast<MemoryGridModel*>(grid->model());
    // Row 21 is scrolled to the top, and a cell in row 22 is made current before the grab.
    grid->scrollTo(cells->IndexAt(21, 1), QAbstractItemView::PositionAtTop);
    grid->setCurrentIndex(cells->IndexAt(22, 12));
    QVERIFY(f.grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/velkor-memory.png")));
    // The conversion window as a build shows it.
    host_->ConvertBegin();
    // The conversion calls come in order: begin, step, element, position. While the conversion
    // window is visible the main tabs are disabled, and ConvertEnd enables them again.
    host_->ConvertStep("Конвертирование шлейфов"_w);
    host_->ConvertElement("C485 > 01 > Ворсан - ШВ3 > 02 > Шлейф"_w);
    host_->ConvertPosition(40);
    QVERIFY(host_->Converter()->isVisible());
    QVERIFY(!Find<QWidget>(&f, "MainPageControl")->isEnabled());
    QVERIFY(host_->Converter()->grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/velkor-convert.png")));
    host_->ConvertEnd();
    QVERIFY(Find<QWidget>(&f, "MainPageControl")->isEnabled());
    // The tree's own drawing, three times enlarged.
    tabs->setCurrentIndex(0);
    QWidget* tree = Find<QWidget>(&f, "PPKTreeView");
    // A 160×80 region of the tree is grabbed and saved at three times its size, 480×240.
    const QPixmap part = tree->grab(QRect(0, 0, 160, 80));
    QVERIFY(part.scaled(part.size() * 3).save(QStringLiteral(VELKOR_SHOTS_DIR "/velkor-tree-zoom.png")));
  }
};

// QTEST_MAIN creates the application and runs GuiTest. The included moc file provides the code
// that Q_OBJECT needs.
QTEST_MAIN(GuiTest)
#include "gui_test.moc"
