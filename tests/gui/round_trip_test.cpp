// A user's whole errand, in either program: a configuration built from a
// new database with the cards and number dialogs alone, written to the
// panel, the database erased, read back from the panel, and found to be
// the configuration that was built.

#include "files/dcf.h"
#include "gui_support.h"
#include "image/config_compare.h"
#include "model/captions.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// A number dialog answered with its type chosen by the label offered.
DialogAnswer WithType(const char* dialog, std::vector<std::pair<const char*, QString>> edits, const QString& label) {
  // The -1 and true are passed through unchanged. The callback chooses the combo item whose text
  // is the label; findText gives -1 for a missing label, which leaves nothing selected.
  return {dialog, std::move(edits), -1, true, [label] {
            auto* types = Find<QComboBox>(QApplication::activeModalWidget(), "ComboBoxSAType");
            types->setCurrentIndex(types->findText(label));
          }};
}

// The differences as the command line reports them, one a line.
QString Described(const ConfigComparison& comparison) {
  QStringList out;
  // Each difference becomes one line: "-" for removed, "+" for added, and "~ path: field: old ->
  // new" for a changed value.
  for (const ConfigDifference& d : comparison.Differences) {
    switch (d.change) {
      case ConfigDifference::Change::Removed: out << QStringLiteral("- ") + Qs(d.Path); break;
      case ConfigDifference::Change::Added: out << QStringLiteral("+ ") + Qs(d.Path); break;
      case ConfigDifference::Change::Changed:
        out << QStringLiteral("~ %1: %2: %3 -> %4").arg(Qs(d.Path), Qs(d.Field), Qs(d.Old), Qs(d.New));
        break;
    }
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace

class RoundTripTest : public GuiFixture {
  Q_OBJECT

  // Presses an add button on the card of `path` and answers the dialogs
  // that follow; what went wrong, or nothing.
  QString Add(const QString& path, const char* button, const std::vector<DialogAnswer>& answers) {
    // Showing the path's card first makes its add button reachable through Find.
    QWidget* card = ShowPath(path);
    auto* add = Find<QPushButton>(card, button);
    // A disabled button is reported before anything is clicked, so no dialog answers are left
    // armed.
    if (!add->isEnabled()) return path + QStringLiteral(": ") + QLatin1String(button) + QStringLiteral(" disabled");
    QStringList log;
    AnswerDialogs(answers, &log);
    add->click();
    // A clean add logs one "closed" per answer, e.g. two answers give {"closed", "closed"}.
    const QStringList closed(static_cast<qsizetype>(answers.size()), QStringLiteral("closed"));
    // Any other log, or any box at all, counts as a failure. Because boxes are not cleared here, a
    // box left by one add also fails every later one.
    if (log != closed || !host_->boxes.empty())
      return path + QStringLiteral(" ") + QLatin1String(button) + QStringLiteral(": ") + log.join(QLatin1Char(',')) +
             QStringLiteral(" | ") + host_->BoxTexts().join(QLatin1Char('|'));
    return {};
  }

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  void cardsToPanelAndBack_data() { BothPrograms(); }
  void cardsToPanelAndBack() {
    QFETCH(Variant, variant);
    const bool legacy = variant == Variant::Legacy;
    QTemporaryDir dir;
    Simulator sim;
    QVERIFY(sim.Start(dir.path(), PanelOf(variant)));
    MainForm& f = OpenOnCom1(variant);
    // A handle of -1 would mean the port never opened, and every later exchange would fail.
    QVERIFY(f.Port().ComPortHandle != -1);
    NewDatabase();
    host_->boxes.clear();  // the version warning of the start
    const Database& db = f.Doc().Db();

    // The hardware: a relay module, a zone adapter and a TM device on the
    // bus, then zones in two groups, outputs, a SET input and a TM input.
    const QString panel = QStringLiteral("ППК Ворсан");
    const QString bus = panel + QStringLiteral("/Интерфейс 485/");
    // The relay module is added on the panel's own card, with its type picked by label.
    QString failed =
        Add(panel, "BitBtnPPKAddModule", {WithType("TControllerForm", {}, QStringLiteral("Ворсан - ИВ21"))});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The TM device's type label differs between the two programs.
    const QString tmDevice = legacy ? QStringLiteral("Ворсан - ЧТ0") : QStringLiteral("ТМ |ЧТР|ЧТБ");
    // Two adapters go on the bus at addresses 3 and 7. chopped(1) drops the trailing slash to give
    // the bus card's path.
    for (const auto& [address, type] :
         {std::pair{QStringLiteral("3"), QStringLiteral("Ворсан - ШВ8")}, std::pair{QStringLiteral("7"), tmDevice}}) {
      failed =
          Add(bus.chopped(1), "BitBtn485ADDAdapter", {WithType("TAdapterForm", {{"EditSaNumber", address}}, type)});
      QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    const QString base = panel + QStringLiteral("/") + Qs(db.BaseModuleNode->Caption);
    const QString relays = panel + QStringLiteral("/Ворсан - ИВ21");
    // Bus devices appear under a two-digit address, e.g. address 3 as "03 > " followed by the type
    // label.
    const QString zones = bus + QStringLiteral("03 > Ворсан - ШВ8");
    const QString readers = bus + QStringLiteral("07 > ") + tmDevice;
    // The zone dialog is answered with the zone's number, its group and its number within the
    // group.
    auto zone = [](int n, int group, int inGroup) {
      return DialogAnswer{"TZoneForm",
                          {{"EditZoneNumber", QString::number(n)},
                           {"EditZoneGroupNumber", QString::number(group)},
                           {"EditZoneInGroupNumber", QString::number(inGroup)}}};
    };
    if (!legacy) host_->answers = {true};  // the TM input belongs to one group
    const struct {
      QString path;
      const char* button;
      std::vector<DialogAnswer> answers;
    } adds[] = {
        {base, "BitBtnControllerZoneAdd", {zone(1, 1, 1)}},
        {base, "BitBtnControllerZoneAdd", {zone(2, 1, 2)}},
        {base, "BitBtnControllerOutputAdd", {}},
        {base, "BitBtnControllerSetInputAdd", {{"TSetInputForm", {{"EditSetInputGroupNumber", QStringLiteral("2")}}}}},
        {relays, "BitBtnControllerOutputAdd", {{"TOutputForm", {{"EditOutputNumber", QStringLiteral("2")}}}}},
        {zones, "BitBtnAdapterZoneAdd", {zone(1, 2, 1)}},
        {zones, "BitBtnAdapterZoneAdd", {zone(5, 2, 3)}},
        {readers,
         "BitBtnAdapterReaderAdd",
         {{"TIDReaderForm",
           {{"EditIDReaderNumber", QStringLiteral("2")}, {"EditIDReaderGroupNumber", QStringLiteral("2")}}}}},
        {QStringLiteral("Помещения"), "BitBtnUsersListAdd", {{"TUserForm", {{"EditUserNumber", QStringLiteral("1")}}}}},
        {QStringLiteral("Помещения"), "BitBtnUsersListAdd", {{"TUserForm", {{"EditUserNumber", QStringLiteral("4")}}}}},
    };
    // Each add is checked on its own, so a failure names the card and the button.
    for (const auto& a : adds) {
      failed = Add(a.path, a.button, a.answers);
      QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // What the cards set: the panel's channel and reactions, zone types and
    // reactions, output reactions, a group's delays and reactions, users'
    // PIN codes, identifiers and rights.
    const QString uk = QStringLiteral("ППК > Ворсан - БМ8 > Выход UK");
    const QString relay = QStringLiteral("ППК > Ворсан - ИВ21 > 02 > Реле");
    auto* protocol = Find<QComboBox>(ShowPath(panel), "ComboBoxPPKWorkRegim");
    // The protocol is chosen by its item data, not by its position in the list.
    Pick(protocol, protocol->findData(10));  // the radio channel, in both programs
    const QString group1 = QStringLiteral("Помещения/Группа 001"), group2 = QStringLiteral("Помещения/Группа 002");
    const QString admin = QStringLiteral("Помещения/001 > Администратор");
    const QString user = QStringLiteral("Помещения/004 > Пользователь");
    struct Step {
      QString path;
      const char* control;
      QVariant value;
    };
    // String values are typed or chosen by item text, whole numbers set indexes or spin boxes, and
    // booleans set check boxes. The reactions name their target by its tree caption.
    std::vector<Step> steps{
        {panel, "EditPPKName", QStringLiteral("Аптека на Садовій")},
        {panel, "EditPPKRadioAddressPCO", QStringLiteral("12")},
        {panel, "EditPPKRadioAddressPPK", QStringLiteral("345")},
        {panel, "ComboBoxPPKControlCanal", 3},
        {panel, "ComboBoxPPKReactionTamper", relay},
        {panel, "ComboBoxPPKReaction220V", uk},
        {zones, "MaskEditAdapterSerialNumber", QStringLiteral("1041721099")},
        {readers, "MaskEditAdapterSerialNumber", QStringLiteral("0010025412")},
        {base + QStringLiteral("/01 > Шлейф"), "ComboBoxZoneType", 1},
        {base + QStringLiteral("/01 > Шлейф"), "ComboBoxZoneReaction1", uk},
        {base + QStringLiteral("/01 > Шлейф"), "ComboBoxZoneReaction2", relay},
        {base + QStringLiteral("/02 > Шлейф"), "ComboBoxZoneType", 6},
        {base + QStringLiteral("/02 > Шлейф"), "ComboBoxZoneReaction3", relay},
        {zones + QStringLiteral("/01 > Шлейф"), "EditZoneName", QStringLiteral("Вітрина")},
        {zones + QStringLiteral("/01 > Шлейф"), "ComboBoxZoneReaction1", relay},
        {zones + QStringLiteral("/05 > Шлейф"), "ComboBoxZoneType", 10},
        {zones + QStringLiteral("/05 > Шлейф"), "ComboBoxZoneReaction4", uk},
        {base + QStringLiteral("/Выход UK"), "ComboBoxOutputReactionKind", 3},
        {base + QStringLiteral("/Выход UK"), "BitCheckBoxOutputAlarmToNorma", true},
        {relays + QStringLiteral("/02 > Реле"), "ComboBoxOutputReactionKind", 11},
        {relays + QStringLiteral("/02 > Реле"), "BitCheckBoxOutputWorkTime", true},
        {relays + QStringLiteral("/02 > Реле"), "ComboBoxOutputReactionTime", 2},
        {relays + QStringLiteral("/02 > Реле"), "SpinEditOutputReactionWait", 15},
        {group1, "EditGroupRoomNumber", QStringLiteral("204")},
        {group1, "SpinEditGroupWaitSet", 30},
        {group1, "SpinEditGroupWaitOpen", 45},
        {group1, "ComboBoxGroupReactionSet", uk},
        {group1, "BitCheckBoxGroupKeyboardAccess", true},
        {group1, "CheckListBoxGroupKeyboards", QStringLiteral("ППК > Ворсан - ПУС8")},
        {group2, "EditGroupRoomNumber", QStringLiteral("205")},
        {admin, "EditUserPinCode", QStringLiteral("731195")},
        {admin, "CheckListBoxUserGroups", QStringLiteral("Группа 002")},
        {user, "EditUserPinCode", QStringLiteral("2580")},
        {user, "EditUserIdentificator", QStringLiteral("01000012A4C3F9B2")},
        {user, "CheckListBoxUserGroups", QStringLiteral("Группа 002")},
    };
    // What each program's panel card adds for the radio channel.
    if (legacy)
      steps.insert(steps.begin(), {{panel, "EditPPKRetrans1From", QStringLiteral("3")},
                                   {panel, "EditPPKRetrans1To", QStringLiteral("5")}});
    else
      steps.insert(steps.begin(), {{panel, "SpinEditPPKResetReasons", 3}, {panel, "SpinEditPPKResetTimeOut", 40}});
    // Each control is checked to be enabled before it is set, so a card that locks a field fails
    // the test with that field's name.
    for (const Step& step : steps) {
      QWidget* control = Find<QWidget>(ShowPath(step.path), step.control);
      QVERIFY2(control->isEnabled(), step.control);
      // Line edits are retyped in full; every other control is set through Act with the step's
      // value.
      if (auto* edit = qobject_cast<QLineEdit*>(control))
        TypeOver(edit, step.value.toString());
      else
        Act(control, step.value);
    }
    QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('|'))));

    // A copy of what was built, kept as the user keeps it.
    const QString saved = dir.filePath(QStringLiteral("built.dcf"));
    host_->files = {saved};
    Action(&f, "MenuDBWriteDB")->trigger();
    // Saving clears the changed flag, so nothing unsaved remains before the write.
    QVERIFY(!f.Doc().DBChanged());

    // To the panel with every export off, the database erased, and back.
    for (QCheckBox* box : f.findChildren<QCheckBox*>())
      if (box->objectName().endsWith(QStringLiteral("Export"))) QVERIFY(!box->isChecked());
    // The questions are cleared so the later count covers only the store, the erase and the load.
    host_->questions.clear();
    PressOkWhenDone(120000);
    Action(&f, "MenuDBStore")->trigger();
    QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('|'))));
    QVERIFY(host_->files.empty());
    host_->answers = {true};
    Action(&f, "MenuDBErace")->trigger();
    QVERIFY(!db.Exists());
    PressOkWhenDone(120000);
    Action(&f, "MenuDBLoad")->trigger();
    QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('|'))));
    QCOMPARE(f.windowTitle(), ProgramTitle() + QStringLiteral("  -  база прочитана из ППК"));
    QCOMPARE(host_->questions.size(), std::size_t{1});  // only the erasing asked
    QVERIFY(host_->answers.empty());

    // What the cards set came back, not only the elements: a sample.
    const Database& back = f.Doc().Db();
    // The path's prefix chooses the rooms tree or the hardware tree. A missing node stops the run
    // before it could be dereferenced.
    auto at = [&](const QString& path) {
      Node* node = NodeAt(path.startsWith(QStringLiteral("Помещения")) ? back.Rooms : back.Hardware, path);
      if (!node) qFatal("nothing read back at %s", qPrintable(path));
      return node;
    };
    QCOMPARE(back.Panel()->Protocol, byte{10});
    QVERIFY(back.Panel()->ReactionTamper);
    const TZone& first = *at(base + QStringLiteral("/01 > Шлейф"))->As<TZone>();
    // The card chose index 1, and the zone type read back from the panel is 2.
    QCOMPARE(first.ZoneType, byte{2});
    QVERIFY(first.Reaction2 && first.Reaction2->Number == 2);
    const TOutput& timed = *at(relays + QStringLiteral("/02 > Реле"))->As<TOutput>();
    // The reaction kind 11 and the wait of 15 come back unchanged, while the reaction time chosen
    // at index 2 reads back as 3.
    QCOMPARE(QList<int>({timed.ReactionKind, timed.ReactionTime, timed.ReactionWait}), QList<int>({11, 3, 15}));
    QCOMPARE(at(group1)->As<TGroup>()->WaitToSet, byte{30});
    const TUser& holder = *at(user)->As<TUser>();
    QCOMPARE(Qs(holder.PinCode), QStringLiteral("2580"));
    QCOMPARE(Qs(holder.Identifier), QStringLiteral("01000012A4C3F9B2"));
    // The user's groups must include group number 2; null entries are skipped.
    QVERIFY(
        std::any_of(holder.Groups.begin(), holder.Groups.end(), [](const TGroup* g) { return g && g->Number == 2; }));

    // The copy reduced to what an image holds is what came back.
    Workspace built(variant);
    ScriptedHost quiet;
    QVERIFY(DBConvertFromFile(built.db, quiet, LocalPath(saved), built.BitCheckBoxController));
    ProcessDataBase(built.db);
    RefreshModuleCaptions(built.db);
    QVERIFY(ReduceToImage(built, quiet, Find<QCheckBox>(&f, "BitCheckBoxSetFullConvert")->isChecked()));
    // The quiet host must record no events, so the rebuild raised no message.
    QVERIFY(quiet.events.empty());
    // The rebuilt copy is compared with the workspace read back from the panel, and every
    // difference is listed if they are not equal.
    const ConfigComparison comparison = CompareConfigurations(built, f.Doc().Ws(), true);
    QVERIFY2(comparison.Equal(), qPrintable(Described(comparison)));

    // The form is destroyed before the simulator's report is taken, and the whole report is
    // printed if any violation was recorded.
    form_.reset();
    const QJsonObject report = sim.Finish();
    QVERIFY2(report.value(QStringLiteral("violations")).toArray().isEmpty(),
             QJsonDocument(report).toJson().constData());
  }
};

// QTEST_MAIN supplies main for this test class.
QTEST_MAIN(RoundTripTest)
#include "round_trip_test.moc"
