// The legacy program's own behaviour in its windows: transfers that begin
// again only before their first data, the number dialogs of each program,
// and pictures of the window for people to look at.

#include "exchange_form.h"
#include "gui_support.h"
#include "layout/image_map.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// Watches the next exchange window. Once its button reads "OK" it notes the
// window's caption, log and gauge and presses the button.
class ExchangeEnd {
 public:
  // The constructor starts polling at once, every 20 ms, so the watcher must exist before the
  // command that opens the exchange window is triggered. If the button never reads OK, the fields
  // keep their defaults: an empty caption, an empty log and -1.
  ExchangeEnd() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Any modal widget is looked at, but only one with a BitBtnCancel button whose text is
      // exactly "OK" gets past the next check; every other tick returns with nothing changed.
      QWidget* modal = QApplication::activeModalWidget();
      auto* button = modal ? modal->findChild<QPushButton*>(QStringLiteral("BitBtnCancel")) : nullptr;
      if (!button || button->text() != QStringLiteral("OK")) return;
      // The timer stops before anything is read, so the fields describe this one window. A later
      // tick could otherwise overwrite them from another modal widget, such as an error box.
      timer_.stop();
      caption = modal->windowTitle();
      // The log is split at newlines, so each step line becomes one entry that can be compared
      // with kReadLog or kWriteLog as a whole list.
      log = Find<QPlainTextEdit>(modal, "MemoProgress")->toPlainText().split(QLatin1Char('\n'));
      percent = Find<Gauge>(modal, "GaugeProgress")->Percent();
      // Clicking is what lets the exchange window finish, so the triggered command can return to
      // the test, which then reads these fields.
      button->click();
    });
    timer_.start(20);
  }
  QString caption;
  QStringList log;
  // -1 stands for a gauge that was never read, so the later comparison with 100 fails if the
  // window never reached OK.
  int percent = -1;

 private:
  // The timer belongs to the watcher, so its polling ends when the watcher goes out of scope at
  // the end of the test function.
  QTimer timer_;
};

// These are the step lines of a successful read, in order. Rows that restart once are compared
// with this exact list too, so a restart must add no lines of its own.
const QString kReadLog[] = {
    QStringLiteral("Связь с ППК установлена."), QStringLiteral("Чтение блока информации из ППК ..."),
    QStringLiteral("Выход из режима программирования ..."), QStringLiteral("Операция чтения завершена.")};
// These are the seven step lines of a successful write, compared as a whole list just like the
// read lines.
const QString kWriteLog[] = {QStringLiteral("Связь с ППК установлена."),
                             QStringLiteral("Запись блока информации в ОЗУ ППК ..."),
                             QStringLiteral("Проверка записанной информации в ОЗУ ..."),
                             QStringLiteral("Копирование информации из ОЗУ во FLASH (5-10 сек) ..."),
                             QStringLiteral("Проверка записанной информации во FLASH ..."),
                             QStringLiteral("Выход из режима программирования ..."),
                             QStringLiteral("Операция записи завершена.")};

}  // namespace

// Each test function opens its own form through the fixture, and cleanup closes it after every
// function, so state never carries over between rows or tests.
class LegacyTest : public GuiFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  // A silent panel or a missing acknowledgement begins the exchange again
  // only before the first data; later, and in the read-backs and the copy,
  // it is an error. The window keeps its caption, appends its step lines
  // and ends with the gauge full.
  void transfersBeginAgainOnlyBeforeTheFirstData_data() {
    // The command is the object name of the menu action to trigger, and the fault is a pair of
    // simulator options. The boxes are the expected message texts in order; an empty list means
    // the transfer succeeds.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("restarts");  // as the panel saw them
    QTest::addColumn<QStringList>("boxes");
    const QString load = QStringLiteral("MenuDBLoad");
    const QString store = QStringLiteral("MenuDBStore");
    const QStringList notRead{
        QStringLiteral("Ошибка чтения базы данных!\n\nОпрерация чтения базы данных\nбыла прервана."),
        QStringLiteral("База данных из ППК не прочитана")};
    const QStringList notWritten{
        QStringLiteral("Ошибка записи базы данных!\n\nОпрерация записи базы данных\nбыла прервана."),
        QStringLiteral("База данных в ППК не записана")};
    // The lambda builds an option and its count, e.g. fault("--cut-reply", 2) gives
    // {"--cut-reply", "2"}, which is passed to the simulator ahead of --flash.
    auto fault = [](const char* option, int n) { return QStringList{QString::fromLatin1(option), QString::number(n)}; };
    // Cutting the first reply leaves one restart and no box: the read still ends with the full
    // log.
    QTest::newRow("read: first reply silent") << load << fault("--cut-reply", 1) << 1 << QStringList{};
    // Once the first data has arrived, a silent reply is not retried: restarts stay 0 and the
    // error box is followed by the "not read" box.
    QTest::newRow("read: second reply silent") << load << fault("--cut-reply", 2) << 0 << notRead;
    QTest::newRow("write: first block unacknowledged") << store << fault("--missing-ack", 1) << 1 << QStringList{};
    // A refused first block is handled like a missing acknowledgement: one restart and then
    // success.
    QTest::newRow("write: first block refused") << store << fault("--ack-status-zero", 1) << 1 << QStringList{};
    QTest::newRow("write: second block unacknowledged") << store << fault("--missing-ack", 2) << 0 << notWritten;
    // A cut reply during a write falls in the read-back, so the write fails with no restart.
    QTest::newRow("write: RAM read-back silent") << store << fault("--cut-reply", 1) << 0 << notWritten;
    QTest::newRow("write: copy unacknowledged") << store << fault("--copy-no-ack", 1) << 0 << notWritten;
    QTest::newRow("write: FLASH read-back silent") << store << fault("--cut-reply", 127) << 0 << notWritten;
  }
  void transfersBeginAgainOnlyBeforeTheFirstData() {
    QFETCH(QString, command);
    QFETCH(QStringList, fault);
    QFETCH(int, restarts);
    QFETCH(QStringList, boxes);
    // The temporary directory holds the exported file and the panel's flash file; both are removed
    // when it goes out of scope.
    QTemporaryDir dir;
    // The panel holds the example's image with its check byte.
    MainForm& f = Open({}, Variant::Legacy);
    // The file dialogs are answered in turn: first the example to read, then the path for the
    // export.
    host_->files = {ExampleOf(Variant::Legacy), dir.filePath(QStringLiteral("site.rom"))};
    Action(&f, "MenuDBReadDB")->trigger();
    // Reading and then exporting leaves the built image in DBStoreArray, which is taken next.
    Action(&f, "MenuDBWriteHex")->trigger();
    ImageArray image = f.Doc().DBStoreArray();
    // The check byte is set in the local copy only; it changes nothing in the document.
    SetImageCheckByte(image);
    const QString flash = dir.filePath(QStringLiteral("flash.rom"));
    {
      QFile file(flash);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Exactly 8064 bytes are written, and a short write fails the test here instead of leaving a
      // partial flash file.
      QCOMPARE(file.write(reinterpret_cast<const char*>(image.data()), qint64{8064}), qint64{8064});
    }
    Simulator sim;
    // The fault options come first, followed by --flash with the file just written.
    QVERIFY(sim.Start(dir.path(), PanelOf(Variant::Legacy, fault + QStringList{QStringLiteral("--flash"), flash})));
    // The port settings are changed through the window before any exchange is started.
    Find<QPushButton>(&f, "BitBtnSetCommChange")->click();
    Find<QPushButton>(&f, "SpeedButtonSetComm1")->click();
    const bool read = command == QStringLiteral("MenuDBLoad");
    // Before a read the database is erased, with the confirmation answered yes, so a successful
    // read is what fills it.
    if (read) {
      host_->answers = {true};
      Action(&f, "MenuDBErace")->trigger();
    }
    // Boxes from opening and erasing are dropped so that only the command's boxes are compared.
    host_->boxes.clear();
    // The watcher is created before the trigger because the exchange window opens during the
    // command.
    ExchangeEnd end;
    Action(&f, command.toLatin1().constData())->trigger();
    QCOMPARE(host_->BoxTexts(), boxes);
    if (boxes.isEmpty()) {
      QCOMPARE(end.caption, QStringLiteral("Обмен данными с ППК"));
      QCOMPARE(end.log, read ? QStringList(std::begin(kReadLog), std::end(kReadLog))
                             : QStringList(std::begin(kWriteLog), std::end(kWriteLog)));
      QCOMPARE(end.percent, 100);
      // Only a successful read changes the main window's title.
      if (read) QCOMPARE(f.windowTitle(), ProgramTitle() + QStringLiteral("  -  база прочитана из ППК"));
    } else {
      // On failure the first box carries the error title, and its text was already checked through
      // BoxTexts.
      QCOMPARE(host_->boxes[0].title, QStringLiteral("Ошибка"));
    }
    // Finish ends the simulator and returns its report. The restart count is the one the panel
    // saw, not one that the program reports.
    const QJsonObject report = sim.Finish();
    QCOMPARE(report.value(QStringLiteral("restarts")).toInt(), restarts);
    // Even the faulted runs must leave no protocol violations recorded by the simulator.
    QVERIFY(report.value(QStringLiteral("violations")).toArray().isEmpty());
  }

  // The legacy zone dialog holds the number in the group to 1..16 and its
  // TM input dialog always checks the group; its module dialog offers the
  // relay modules only.
  void numberDialogsOfEachProgram_data() { BothPrograms(); }
  void numberDialogsOfEachProgram() {
    QFETCH(Variant, variant);
    const bool legacy = variant == Variant::Legacy;
    Open({}, variant);
    host_->boxes.clear();
    const QStringList closed{QStringLiteral("closed")};
    NumberDialogs fields;
    QStringList log;
    // The first answer puts 17 in the group field, which is out of range for the legacy zone
    // dialog.
    std::vector<DialogAnswer> zone{{"TZoneForm",
                                    {{"EditZoneNumber", QStringLiteral("1")},
                                     {"EditZoneGroupNumber", QStringLiteral("1")},
                                     {"EditZoneInGroupNumber", QStringLiteral("17")}}}};
    // The legacy dialog refuses 17, so a second answer corrects the same field to 16. Its log then
    // names that field before "closed".
    if (legacy) zone.push_back({"TZoneForm", {{"EditZoneInGroupNumber", QStringLiteral("16")}}});
    AnswerDialogs(zone, &log);
    QVERIFY(host_->ShowNumberDialog(NumberDialogKind::Zone, fields));
    QCOMPARE(log, legacy ? QStringList{QStringLiteral("EditZoneInGroupNumber")} + closed : closed);
    // The fields hold the value that was finally accepted: 16 in the legacy program and 17 in the
    // current one.
    QCOMPARE(fields.EditZoneInGroupNumber.Text, std::string(legacy ? "16" : "17"));
    if (legacy) {
      QCOMPARE(host_->boxes.size(), std::size_t{1});
      QCOMPARE(host_->boxes[0].title, QStringLiteral("Ошибка номера шлейфа в группе"));
      QCOMPARE(host_->boxes[0].text,
               QStringLiteral("Значение в поле номера шлейфа в группе должно быть в пределах от 1 до 16"));
    }

    log.clear();
    // The group check is off and the group number is empty, so the first answer gives only the
    // reader number. The legacy dialog still asks for a group and gets 7 from the second answer.
    fields.IDReaderGroupCheck = false;
    fields.EditIDReaderGroupNumber = {};
    std::vector<DialogAnswer> reader{{"TIDReaderForm", {{"EditIDReaderNumber", QStringLiteral("1")}}}};
    if (legacy) reader.push_back({"TIDReaderForm", {{"EditIDReaderGroupNumber", QStringLiteral("7")}}});
    AnswerDialogs(reader, &log);
    QVERIFY(host_->ShowNumberDialog(NumberDialogKind::IDReader, fields));
    QCOMPARE(log, legacy ? QStringList{QStringLiteral("EditIDReaderGroupNumber")} + closed : closed);

    QStringList offered;
    // The callback runs while the controller dialog is showing and records every item its type
    // combo box offers, in order.
    AnswerDialogs({{"TControllerForm",
                    {},
                    -1,
                    true,
                    [&] {
                      auto* types = Find<QComboBox>(QApplication::activeModalWidget(), "ComboBoxSAType");
                      for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
                    }}},
                  &log);
    QVERIFY(host_->ShowNumberDialog(NumberDialogKind::Controller, fields));
    QStringList modules{QStringLiteral("Ворсан - ИВ21"), QStringLiteral("Ворсан - ИВ41"),
                        QStringLiteral("Ворсан - ПУП")};
    // The current program offers one extra module before the three shared ones and one after them.
    if (!legacy)
      modules = QStringList{QStringLiteral("Ворсан - ПУС")} + modules + QStringList{QStringLiteral("Ворсан - ПУСП")};
    QCOMPARE(offered, modules);
  }

  // The legacy window with its example, and its listing, for people to
  // look at.
  void screenshots() {
    MainForm& f = Open({}, Variant::Legacy);
    QTemporaryDir dir;
    host_->files = {ExampleOf(Variant::Legacy), dir.filePath(QStringLiteral("shot.rom"))};
    Action(&f, "MenuDBReadDB")->trigger();
    Action(&f, "MenuDBWriteHex")->trigger();
    // The listing must have lines so that the listing tab's picture is not empty.
    QVERIFY(ExportLogLinesCount(f.Doc().Listing()) > 0);
    // The tree is fully expanded so the main picture shows every node.
    Find<QTreeView>(&f, "PPKTreeView")->expandAll();
    auto* tabs = Find<QTabWidget>(&f, "MainPageControl");
    const std::pair<int, const char*> shots[] = {{0, "main"}, {1, "settings"}, {2, "listing"}};
    // Each tab is made current before it is grabbed; a failed save fails the test.
    for (const auto& [tab, name] : shots) {
      tabs->setCurrentIndex(tab);
      QVERIFY(f.grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/velkor-legacy-%1.png").arg(QLatin1String(name))));
    }
  }
};

// QTEST_MAIN supplies main, and the moc include provides the meta-object code for the Q_OBJECT
// class declared in this source file.
QTEST_MAIN(LegacyTest)
#include "legacy_test.moc"
