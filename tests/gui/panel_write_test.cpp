// Writing to the panel from the window, against the simulator: the
// configuration and the texts arrive as they were built.

#include "gui_support.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

class PanelWriteTest : public GuiFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  // The received column is the simulator option that saves the panel's memory to a file. The panel
  // size is that file's expected length, which for texts is the size of TextImageArray.
  void writesWhatWasBuilt_data() {
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("received");  // the simulator's option that saves what the panel holds
    QTest::addColumn<int>("panelSize");
    QTest::newRow("configuration") << Variant::Current << QStringLiteral("MenuDBStore") << QStringLiteral("--flash-out")
                                   << 8192;
    QTest::newRow("texts") << Variant::Current << QStringLiteral("MenuTXTStore") << QStringLiteral("--text-out")
                           << static_cast<int>(TextImageArray{}.size());
    QTest::newRow("legacy configuration")
        << Variant::Legacy << QStringLiteral("MenuDBStore") << QStringLiteral("--flash-out") << 8192;
  }
  // The simulator and the form live inside the inner block, so both have ended before the saved
  // panel file is opened.
  void writesWhatWasBuilt() {
    QFETCH(Variant, variant);
    QFETCH(QString, command);
    QFETCH(QString, received);
    QFETCH(int, panelSize);
    QTemporaryDir dir;
    const QString panelFile = dir.filePath(QStringLiteral("panel.bin"));
    QByteArray built;
    {
      Simulator sim;
      QVERIFY(sim.Start(dir.path(), PanelOf(variant, {received, panelFile})));
      // The form is opened only after the simulator has started.
      MainForm& f = OpenOnCom1(variant);
      host_->files = {ExampleOf(variant)};
      Action(&f, "MenuDBReadDB")->trigger();
      host_->boxes.clear();
      // With every export off there is no file dialog.
      host_->files = {QStringLiteral("/nonexistent/never-asked.rom")};
      // This is armed before the trigger, as the command runs the exchange window until it is
      // done.
      PressOkWhenDone(60000);
      Action(&f, command.toLatin1().constData())->trigger();
      QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('|'))));
      QCOMPARE(host_->files.size(), std::size_t{1});
      QCOMPARE(Find<QTabWidget>(&f, "MainPageControl")->currentWidget()->objectName(),
               QStringLiteral("TabSheetExportLog"));
      // A successful write leaves the document marked unchanged.
      QVERIFY(!f.Doc().DBChanged());
      // For a configuration only the first 8064 bytes of the store array are compared; for texts
      // the whole text image is compared.
      if (command == QStringLiteral("MenuDBStore"))
        built = QByteArray(reinterpret_cast<const char*>(f.Doc().DBStoreArray().data()), qsizetype{8064});
      else
        built = QByteArray(reinterpret_cast<const char*>(f.TextImage().data()), qsizetype(f.TextImage().size()));
      // The form is destroyed before the simulator's report is taken.
      form_.reset();
      QVERIFY(sim.Finish().value(QStringLiteral("violations")).toArray().isEmpty());
    }
    QFile file(panelFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray panel = file.readAll();
    QCOMPARE(panel.size(), qsizetype{panelSize});
    // The panel file may be longer than what was built; only its beginning has to match the built
    // bytes.
    QVERIFY(panel.startsWith(built));
  }

  // An export box on: the save dialog comes first; cancelling it ends the
  // command before anything reaches the panel, with every settings box
  // usable again.
  void aCancelledExportDialogEndsTheWrite_data() { BothPrograms(); }
  void aCancelledExportDialogEndsTheWrite() {
    QFETCH(Variant, variant);
    QTemporaryDir dir;
    Simulator sim;
    QVERIFY(sim.Start(dir.path(), PanelOf(variant)));
    MainForm& f = OpenOnCom1(variant);
    host_->files = {ExampleOf(variant)};
    Action(&f, "MenuDBReadDB")->trigger();
    auto* log = Find<QCheckBox>(&f, "BitCheckBoxSetLogExport");
    log->setChecked(true);
    host_->boxes.clear();
    // An empty string answers the save dialog as if it had been cancelled.
    host_->files = {QString()};
    Action(&f, "MenuDBStore")->trigger();
    // Cancelling gives exactly one box, the "not written" message, and no error box.
    QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral("База данных в ППК не записана")});
    QVERIFY(log->isEnabled());
    QVERIFY(Find<QCheckBox>(&f, "BitCheckBoxSetFullConvert")->isEnabled());
    // No event reached the simulator, so nothing was sent to the panel.
    QVERIFY(sim.Events().isEmpty());
  }
};

QTEST_MAIN(PanelWriteTest)
#include "panel_write_test.moc"
