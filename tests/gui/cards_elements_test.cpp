// The zone, output, SET input, TM input and user cards driven as a user
// would: what each control stores and leaves alone, what it enables, the
// renumbering through the number dialogs, the output's references, the
// identifier read from a reader, and a database edited here, saved, loaded
// and built.

#include <QGroupBox>
#include <QScrollBar>
#include <QSpinBox>

#include "files/dcf.h"
#include "gui_support.h"
#include "layout/image_fields.h"
#include "model/card_rules.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// The first node of `tree` whose element is a T that `pred` accepts.
template <class T, class Pred>
Node* FirstNode(const Tree& tree, Pred pred) {
  // Walks the tree in index order and returns the first node whose element holds a T that the
  // predicate accepts; returns nullptr when none does.
  for (Node* node : NodesInIndexOrder(tree))
    if (const T* e = node->As<T>(); e && pred(*e)) return node;
  return nullptr;
}

template <class T>
Node* FirstNode(const Tree& tree) {
  // Any T is accepted, so this gives the first T in index order.
  return FirstNode<T>(tree, [](const T&) { return true; });
}

// Captions in the parent's stored child order. The renumbering test compares them to see that
// siblings were re-sorted after a node's number changed.
QStringList ChildCaptions(const Node* parent) {
  QStringList out;
  for (const auto& child : parent->Children) out << Qs(child->Caption);
  return out;
}

// An unset reaction becomes "none", so a cleared reference shows up in Changes as "Reaction4=none"
// instead of as an empty value.
QString Ref(const Database& db, const TOutput* o) {
  return o ? Qs(FormatElementPath(db, 0, 3, o->Number, o->Adapter)) : QStringLiteral("none");
}

// Each of the 128 slots gives its group's number, or "-" when empty; trailing dashes are dropped.
// For example, slots {100, 7, empty, 7, empty…} give "100,7,-,7", and all slots empty give "".
QString GroupNumbers(const std::array<TGroup*, 128>& groups) {
  QStringList out;
  for (const TGroup* g : groups) out << (g ? QString::number(g->Number) : QStringLiteral("-"));
  while (!out.isEmpty() && out.back() == QStringLiteral("-")) out.removeLast();
  return out.join(QLatin1Char(','));
}

// The fields a card edits, by name, of a zone, output or user.
QMap<QString, QString> Fields(const Database& db, const Element& element) {
  // Only the alternative the element holds gets entries. For a SET input or TM reader the map
  // stays empty, and Changes would then report nothing.
  QMap<QString, QString> f;
  auto n = [](int v) { return QString::number(v); };
  if (const auto* z = std::get_if<TZone>(&element)) {
    f[QStringLiteral("Name")] = Qs(z->Name);
    f[QStringLiteral("ZoneType")] = n(z->ZoneType);
    f[QStringLiteral("NumberInAdapter")] = n(z->NumberInAdapter);
    f[QStringLiteral("NumberInGroup")] = n(z->NumberInGroup);
    f[QStringLiteral("Reaction1")] = Ref(db, z->Reaction1);
    f[QStringLiteral("Reaction2")] = Ref(db, z->Reaction2);
    f[QStringLiteral("Reaction3")] = Ref(db, z->Reaction3);
    f[QStringLiteral("Reaction4")] = Ref(db, z->Reaction4);
  } else if (const auto* o = std::get_if<TOutput>(&element)) {
    f[QStringLiteral("Name")] = Qs(o->Name);
    f[QStringLiteral("Location")] = Qs(o->Location);
    f[QStringLiteral("Number")] = n(o->Number);
    f[QStringLiteral("ReactionKind")] = n(o->ReactionKind);
    f[QStringLiteral("ReactionTime")] = n(o->ReactionTime);
    f[QStringLiteral("ReactionWait")] = n(o->ReactionWait);
    f[QStringLiteral("Inverse")] = n(o->Inverse);
    f[QStringLiteral("AlarmToOpen")] = n(o->AlarmToOpen);
    f[QStringLiteral("AlarmToNorma")] = n(o->AlarmToNorma);
    f[QStringLiteral("ForGroups")] = n(o->ForGroups);
    f[QStringLiteral("ForFire")] = n(o->ForFire);
  } else if (const auto* u = std::get_if<TUser>(&element)) {
    f[QStringLiteral("Number")] = n(u->Number);
    f[QStringLiteral("Fio")] = Qs(u->Fio);
    f[QStringLiteral("Post")] = Qs(u->Post);
    f[QStringLiteral("PinCode")] = Qs(u->PinCode);
    f[QStringLiteral("Identifier")] = Qs(u->Identifier);
    // The user's rights go in as the slot layout, so a tick shows which slot it took, not only
    // which groups are held.
    f[QStringLiteral("Groups")] = GroupNumbers(u->Groups);
  }
  return f;
}

// What changed between two sets of fields, as "Field=new value".
QStringList Changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
  // Iterates the keys of `after` in QMap's sorted order, so the result is sorted by field name;
  // that is why expected lists read "Reaction4=none" before "ZoneType=1". A key missing from
  // `before` compares against an empty string.
  QStringList out;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (before.value(it.key()) != it.value()) out << it.key() + QLatin1Char('=') + it.value();
  return out;
}

// "text|on|shown" of a control: what it shows, and whether it is enabled
// and visible.
QString State(QWidget* w) {
  // The first cast that matches picks the text, and a widget of none of these kinds gives an empty
  // text. A checked checkable button gets "[x]" after its text. Then comes "|on" or "|off", and
  // "|hidden" only when the widget is not visible (which includes a hidden ancestor), for example
  // "EditZoneNumber=4|off".
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(w))
    text = edit->text();
  else if (auto* combo = qobject_cast<QComboBox*>(w))
    text = combo->currentText();
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    text = button->text() + (button->isCheckable() && button->isChecked() ? QStringLiteral("[x]") : QString());
  else if (auto* label = qobject_cast<QLabel*>(w))
    text = label->text();
  else if (auto* spin = qobject_cast<QSpinBox*>(w))
    text = QString::number(spin->value());
  return text + (w->isEnabled() ? QStringLiteral("|on") : QStringLiteral("|off")) +
         (w->isVisible() ? QString() : QStringLiteral("|hidden"));
}

// The states of `names` ("Name=state") that differ from `expected`.
QStringList StatesDiffer(QWidget* root, const QStringList& expected) {
  // Each entry is split at its first '='. The name comes before it and the wanted state is
  // everything after, so a state that itself contains '=' is kept whole. Only mismatches are
  // returned, each as a readable line for the failure message.
  QStringList wrong;
  for (const QString& entry : expected) {
    const QString name = entry.section(QLatin1Char('='), 0, 0);
    const QString want = entry.section(QLatin1Char('='), 1);
    const QString got = State(Find<QWidget>(root, name.toLatin1().constData()));
    if (got != want) wrong << name + QStringLiteral(": ") + got + QStringLiteral(" instead of ") + want;
  }
  return wrong;
}

// A small database for the renumbering: a zone adapter, a relay device, a
// SET device and a TM reader on the bus, each with two elements, and two
// users without an administrator.
void BuildRenumberFixture(Database& db) {
  // Group 1 holds both zones, both SET inputs and reader 1; reader 2 gets no group. Users 2 and 3
  // leave number 1 free for the renumbering to administrator. ProcessDataBase runs last, after
  // every node is added.
  Node& group = GroupNode(db, 1);
  Node& zones = AddBusDeviceNode(db, 1, 1);
  AddZoneNode(db, zones, 1, group, 1);
  AddZoneNode(db, zones, 2, group, 2);
  Node& relays = AddBusDeviceNode(db, 5, 2);
  AddOutputNode(db, relays, 1);
  AddOutputNode(db, relays, 2);
  Node& sets = AddBusDeviceNode(db, 6, 3);
  AddSetInputNode(db, sets, 1, group);
  AddSetInputNode(db, sets, 2, group);
  Node& readers = AddBusDeviceNode(db, 7, 4);
  AddIDReaderNode(db, readers, 1, &group);
  AddIDReaderNode(db, readers, 2, nullptr);
  AddUserNode(db, 2);
  AddUserNode(db, 3);
  ProcessDataBase(db);
}

}  // namespace

// Every test opens the main form through GuiFixture and loads a file through the menu as a user
// would; cleanup closes the form after each test function and each data row, so no state carries
// over.
class CardsElementsTest : public GuiFixture {
  Q_OBJECT

 private:
  // The path is queued as the file dialog's answer before "MenuDBReadDB" fires. A load that leaves
  // no database is fatal. The changed flag and the collected boxes are then reset, so each test
  // starts from an unchanged document with no messages.
  MainForm& LoadFile(const QString& path, const QStringList& args = {}, Variant variant = Variant::Current) {
    MainForm& f = Open(args, variant);
    host_->files = {path};
    Action(&f, "MenuDBReadDB")->trigger();
    if (!f.Doc().Db().Exists()) qFatal("%s not loaded", qPrintable(path));
    f.Doc().SetDBChanged(false);
    host_->boxes.clear();
    return f;
  }
  // Examples are looked up under VELKOR_EXAMPLES_DIR by file name.
  MainForm& Load(const char* example, const QStringList& args = {}, Variant variant = Variant::Current) {
    return LoadFile(QStringLiteral(VELKOR_EXAMPLES_DIR "/") + QLatin1String(example), args, variant);
  }
  // The renumbering fixture, saved and loaded as a user would load it.
  MainForm& LoadRenumberFixture() {
    // The fixture is built in a separate Database with its own quiet host, saved into dir_, and
    // then opened through the menu. The form therefore holds it exactly as a user-opened file, and
    // any failure along the way is fatal.
    Database db;
    ScriptedHost quiet;
    if (!CreateNewDB(db, quiet)) qFatal("no database");
    BuildRenumberFixture(db);
    const QString path = dir_.filePath(QStringLiteral("renumber.dcf"));
    if (!DBConvertToFile(db, quiet, LocalPath(path))) qFatal("fixture not saved");
    return LoadFile(path);
  }
  // A path that starts with "Помещения" is looked up in the rooms tree, any other in the hardware
  // tree. The node must exist and carry data, since the result is dereferenced at once.
  const Element& ElementAt(const QString& path) {
    const bool rooms = path.startsWith(QStringLiteral("Помещения"));
    return *NodeAt(rooms ? form_->Doc().Db().Rooms : form_->Doc().Db().Hardware, path)->Data;
  }
  // Gives write access to the loaded database, so tests can set fields directly before running
  // ProcessDataBase and showing a card.
  Database& Db() { return const_cast<Database&>(form_->Doc().Db()); }

  // An edit through a card's control, with what it must change in its
  // element and nothing more.
  void CheckEdit(const QString& path, const QString& control, const QVariant& value, const QStringList& changes,
                 const QString& message) {
    // The element reference taken before the edit is read again afterwards, so Changes sees
    // exactly what the control wrote to it. An empty message means no box may appear. The document
    // must count as changed after every row, the refused one included.
    QWidget* card = ShowPath(path);
    const Element& element = ElementAt(path);
    const auto before = Fields(form_->Doc().Db(), element);
    Act(Find<QWidget>(card, control.toLatin1().constData()), value);
    QCOMPARE(Changes(before, Fields(form_->Doc().Db(), element)), changes);
    QCOMPARE(host_->BoxTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QVERIFY(form_->Doc().DBChanged());
  }

  // Holds renumber.dcf, round.dcf and round.rom for as long as the test object lives.
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { InitGuiTests(); }
  // Closing after each row means the next Load opens a new form instead of reusing a card's state.
  void cleanup() { CloseForm(); }

  // The value is a combo index or an item text. Stored zone types are the index plus one: index 10
  // stores 11, index 0 stores 1, index 11 stores 12.
  void zoneEdits_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("message");
    const QString windows = QStringLiteral("ППК Ворсан/Ворсан - БМ8/03 > Шлейф");
    const QString fire = QStringLiteral("ППК Ворсан/Интерфейс 485/02 > Ворсан - ШВ8/05 > Шлейф");
    const QString siren = QStringLiteral("ППК > Ворсан - БМ8 > Выход UK");
    const QString strobe = QStringLiteral("C485 > 01 > Ворсан - ШВ3 > Реле");
    QTest::newRow("type") << windows << QStringLiteral("ComboBoxZoneType") << QVariant(10)
                          << QStringList{QStringLiteral("ZoneType=11")} << QString();
    // Index 0 is not one of the two fire types (indices 10 and 11), so the fire zone loses its
    // reaction IV; the "keeps IV" row moves to the other fire type and keeps it.
    QTest::newRow("type clears IV") << fire << QStringLiteral("ComboBoxZoneType") << QVariant(0)
                                    << QStringList{QStringLiteral("Reaction4=none"), QStringLiteral("ZoneType=1")}
                                    << QString();
    QTest::newRow("type keeps IV") << fire << QStringLiteral("ComboBoxZoneType") << QVariant(11)
                                   << QStringList{QStringLiteral("ZoneType=12")} << QString();
    QTest::newRow("name in the rooms tree")
        << QStringLiteral("Помещения/Группа 001/003 > Шлейф") << QStringLiteral("EditZoneName")
        << QVariant(QStringLiteral("Окна")) << QStringList{QStringLiteral("Name=Окна")} << QString();
    QTest::newRow("reaction I none") << windows << QStringLiteral("ComboBoxZoneReaction1") << QVariant(0)
                                     << QStringList{QStringLiteral("Reaction1=none")} << QString();
    QTest::newRow("reaction II") << windows << QStringLiteral("ComboBoxZoneReaction2") << QVariant(strobe)
                                 << QStringList{QStringLiteral("Reaction2=") + strobe} << QString();
    QTest::newRow("reaction II as I") << windows << QStringLiteral("ComboBoxZoneReaction2") << QVariant(siren)
                                      << QStringList{}
                                      << QStringLiteral("Недопустимо указывать одинаковые реакции для одного шлейфа");
    QTest::newRow("reaction IV none") << fire << QStringLiteral("ComboBoxZoneReaction4") << QVariant(0)
                                      << QStringList{QStringLiteral("Reaction4=none")} << QString();
  }
  // Each row loads the example afresh, so rows never see one another's edits.
  void zoneEdits() {
    QFETCH(QString, path);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    Load("small-office.dcf");
    CheckEdit(path, control, value, changes, message);
    // After a refusal the reaction II box must show index 0 again, not the refused choice.
    if (!message.isEmpty()) QCOMPARE(Find<QComboBox>(CurrentCard(), "ComboBoxZoneReaction2")->currentIndex(), 0);
  }

  // Paths name outputs of small-office.dcf. The "changes" column lists every field the edit may
  // touch, sorted by name as Changes reports them.
  void outputEdits_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("changes");
    const QString siren = QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK");
    const QString vent = QStringLiteral("ППК Ворсан/Интерфейс 485/03 > Ворсан - ИВ4/04 > Реле");
    QTest::newRow("name") << siren << QStringLiteral("EditOutputName") << QVariant(QStringLiteral("Сирена"))
                          << QStringList{QStringLiteral("Name=Сирена")};
    QTest::newRow("location") << siren << QStringLiteral("EditOutputLocation") << QVariant(QStringLiteral("Холл"))
                              << QStringList{QStringLiteral("Location=Холл")};
    QTest::newRow("kind") << siren << QStringLiteral("ComboBoxOutputReactionKind") << QVariant(11)
                          << QStringList{QStringLiteral("ReactionKind=11")};
    // Switching the vent's kind to off also clears AlarmToNorma, so two fields change.
    QTest::newRow("kind off") << vent << QStringLiteral("ComboBoxOutputReactionKind") << QVariant(0)
                              << QStringList{QStringLiteral("AlarmToNorma=0"), QStringLiteral("ReactionKind=0")};
    QTest::newRow("wait") << siren << QStringLiteral("SpinEditOutputReactionWait") << QVariant(30)
                          << QStringList{QStringLiteral("ReactionWait=30")};
    // The same value true gives ReactionTime 0 on the siren and 1 on the vent, so the result
    // depends on what the output already holds.
    QTest::newRow("time off") << siren << QStringLiteral("BitCheckBoxOutputWorkTime") << QVariant(true)
                              << QStringList{QStringLiteral("ReactionTime=0")};
    QTest::newRow("time on") << vent << QStringLiteral("BitCheckBoxOutputWorkTime") << QVariant(true)
                             << QStringList{QStringLiteral("ReactionTime=1")};
    // The stored time is a code, not minutes: choosing "60" stores 7, and code 4 shows as "10" in
    // the reaction block rows.
    QTest::newRow("minutes") << siren << QStringLiteral("ComboBoxOutputReactionTime") << QVariant(QStringLiteral("60"))
                             << QStringList{QStringLiteral("ReactionTime=7")};
    QTest::newRow("inverse") << siren << QStringLiteral("BitCheckBoxOutputInverse") << QVariant(true)
                             << QStringList{QStringLiteral("Inverse=1")};
    QTest::newRow("to disarming") << siren << QStringLiteral("BitCheckBoxOutputAlarmToOpen") << QVariant(true)
                                  << QStringList{QStringLiteral("AlarmToOpen=1")};
    // On the vent AlarmToNorma goes to 0 here, the value the "kind off" row shows being cleared
    // from.
    QTest::newRow("to normal") << vent << QStringLiteral("BitCheckBoxOutputAlarmToNorma") << QVariant(true)
                               << QStringList{QStringLiteral("AlarmToNorma=0")};
  }
  // Output edits never raise a box, so the message column is left out and passed as empty.
  void outputEdits() {
    QFETCH(QString, path);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QStringList, changes);
    Load("small-office.dcf");
    CheckEdit(path, control, value, changes, QString());
  }

  // The user card of either program; the legacy program keeps the name
  // in one field of 200 characters.
  void userEdits_data() {
    // The same user path is used in both examples. The legacy rows start from different group
    // rights, hence "1,2,3" there against "2,3".
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("changes");
    const QString longName =
        QStringLiteral("Мирошниченко Оксана Володимирівна, старший продавець відділу побутової хімії");
    QTest::newRow("name") << false << QStringLiteral("EditUserFIO") << QVariant(QStringLiteral("Іваненко"))
                          << QStringList{QStringLiteral("Fio=Іваненко")};
    // The current program keeps the first 59 characters of a long name; the legacy row stores the
    // whole name.
    QTest::newRow("long name") << false << QStringLiteral("EditUserFIO") << QVariant(longName)
                               << QStringList{QStringLiteral("Fio=") + longName.left(59)};
    QTest::newRow("post") << false << QStringLiteral("EditUserPost") << QVariant(QStringLiteral("Касир"))
                          << QStringList{QStringLiteral("Post=Касир")};
    // The PIN is stored as typed, letter included.
    QTest::newRow("PIN as typed") << false << QStringLiteral("EditUserPinCode") << QVariant(QStringLiteral("12a"))
                                  << QStringList{QStringLiteral("PinCode=12a")};
    QTest::newRow("identifier upper case")
        << false << QStringLiteral("EditUserIdentificator") << QVariant(QStringLiteral("0000abcdef012345"))
        << QStringList{QStringLiteral("Identifier=0000ABCDEF012345")};
    // Ticking group 3 puts it in the first free slot after the user's group 2. Unticking group 2
    // then leaves every slot empty, which GroupNumbers gives as "".
    QTest::newRow("group ticked") << false << QStringLiteral("CheckListBoxUserGroups")
                                  << QVariant(QStringLiteral("Группа 003"))
                                  << QStringList{QStringLiteral("Groups=2,3")};
    QTest::newRow("group unticked") << false << QStringLiteral("CheckListBoxUserGroups")
                                    << QVariant(QStringLiteral("Группа 002")) << QStringList{QStringLiteral("Groups=")};
    QTest::newRow("legacy long name") << true << QStringLiteral("EditUserFIO") << QVariant(longName)
                                      << QStringList{QStringLiteral("Fio=") + longName};
    QTest::newRow("legacy identifier upper case")
        << true << QStringLiteral("EditUserIdentificator") << QVariant(QStringLiteral("0000abcdef012345"))
        << QStringList{QStringLiteral("Identifier=0000ABCDEF012345")};
    QTest::newRow("legacy group ticked") << true << QStringLiteral("CheckListBoxUserGroups")
                                         << QVariant(QStringLiteral("Группа 003"))
                                         << QStringList{QStringLiteral("Groups=1,2,3")};
    QTest::newRow("legacy group unticked")
        << true << QStringLiteral("CheckListBoxUserGroups") << QVariant(QStringLiteral("Группа 002"))
        << QStringList{QStringLiteral("Groups=1")};
  }
  // The `legacy` column picks the example and the program variant the form is opened with.
  void userEdits() {
    QFETCH(bool, legacy);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QStringList, changes);
    if (legacy)
      Load("legacy-site.dcf", {}, Variant::Legacy);
    else
      Load("small-office.dcf");
    CheckEdit(QStringLiteral("Помещения/002 > Пользователь"), control, value, changes, QString());
  }

  // What the cards show of an element's place, and which of their controls
  // apply, by device, tree and zone type.
  void fills_data() {
    // Each state is "text|on|off[|hidden]" as State builds it. Only the listed controls are
    // checked, so a row names just what differs by device, tree or zone type.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("zone on a module") << QStringLiteral("ППК Ворсан/Ворсан - БМ8/04 > Шлейф")
                                      << QStringList{QStringLiteral("EditZoneNumber=4|off"),
                                                     QStringLiteral("LabelZoneNumber=Номер шлейфа в модуле:|on"),
                                                     QStringLiteral("EditZoneAdapter=Ворсан - БМ8|off"),
                                                     QStringLiteral("EditZoneGroupNumber=4|off"),
                                                     QStringLiteral("EditZoneGroup=Группа 1|off"),
                                                     QStringLiteral("ComboBoxZoneType=Тревожный шлейф|on"),
                                                     QStringLiteral("EditZoneName=Тревожная кнопка секретаря|on"),
                                                     QStringLiteral("ComboBoxZoneReaction4=|off"),
                                                     QStringLiteral(
                                                         "BitBtnZoneChangeNumber=Изменить номер шлейфа в модуле|on")};
    // Shown from the rooms tree, the renumber button speaks of the number in the group, while the
    // label keeps the number in the adapter.
    QTest::newRow("fire zone in its group")
        << QStringLiteral("Помещения/Группа 003/006 > Шлейф")
        << QStringList{QStringLiteral("EditZoneNumber=6|off"),
                       QStringLiteral("LabelZoneNumber=Номер шлейфа в адаптере:|on"),
                       QStringLiteral("EditZoneAdapter=02 > Ворсан - ШВ8|off"),
                       QStringLiteral("ComboBoxZoneReaction4=C485 > 03 > Ворсан - ИВ4 > 03 > Реле|on"),
                       QStringLiteral("BitBtnZoneChangeNumber=Изменить номер шлейфа в группе|on")};
    QTest::newRow("single output")
        << QStringLiteral("ППК Ворсан/Интерфейс 485/01 > Ворсан - ШВ3/Реле")
        << QStringList{QStringLiteral("EditOutputNumber=|off"),
                       QStringLiteral("LabelOutputNumber=Номер выхода в адаптере:|off"),
                       QStringLiteral("EditOutputAdapter=01 > Ворсан - ШВ3|off"),
                       QStringLiteral("BitBtnOutputChangeNumber=Изменить номер управляемого выхода в адаптере|off")};
    QTest::newRow("SET input of the base module")
        << QStringLiteral("ППК Ворсан/Ворсан - БМ8/Вход SET")
        << QStringList{QStringLiteral("EditSetInputNumber=|off"),
                       QStringLiteral("LabelSetInputNumber=Номер входа в модуле:|off"),
                       QStringLiteral("EditSetInputAdapter=Ворсан - БМ8|off"),
                       QStringLiteral("EditSetInputGroup=Группа 1|off"),
                       QStringLiteral("BitBtnSetInputChangeNumber=Изменить номер входа SET в модуле|off")};
    // In the rooms tree the SET input's renumber button is enabled but hidden.
    QTest::newRow("SET input in its group")
        << QStringLiteral("Помещения/Группа 003/Устройство SET")
        << QStringList{QStringLiteral("EditSetInputNumber=2|off"),
                       QStringLiteral("EditSetInputAdapter=04 > Ворсан - ИР4|off"),
                       QStringLiteral("BitBtnSetInputChangeNumber=Изменить номер входа SET в адаптере|on|hidden")};
    QTest::newRow("TM input common to all")
        << QStringLiteral("ППК Ворсан/Интерфейс 485/05 > ТМ |ЧТР|ЧТБ/03 > ТМ вход")
        << QStringList{QStringLiteral("EditIDReaderNumber=3|off"),
                       QStringLiteral("LabelIDReaderNumber=Номер входа в адаптере:|on"),
                       QStringLiteral("EditIDReaderGroup=Общий|off"),
                       QStringLiteral("BitBtnIDReaderChangeNumber=Изменить номер ТМ входа в адаптере|on")};
    QTest::newRow("TM input in its group")
        << QStringLiteral("Помещения/Группа 002/ТМ считыватель")
        << QStringList{QStringLiteral("EditIDReaderGroup=Группа 2|off"),
                       QStringLiteral("BitBtnIDReaderChangeNumber=Изменить номер ТМ входа в "
                                      "адаптере|on|hidden")};
    QTest::newRow("user") << QStringLiteral("Помещения/005 > Пользователь")
                          << QStringList{QStringLiteral("EditUserFIO=Гнатюк Ґеорґій Степанович|on"),
                                         QStringLiteral("EditUserFIO1=тепанович|on"),
                                         QStringLiteral("EditUserPinCode=1268|on"),
                                         QStringLiteral("EditUserIdentificator=0000004F19D3A807|on"),
                                         QStringLiteral("EditIDinfo=RFID|on"),
                                         QStringLiteral("BitBtnUserChangeNumber=Изменить номер пользователя|on")};
  }
  // Posted layout requests are flushed first, so CutTexts measures the card as laid out for its
  // new contents. Showing a card must leave the delete button enabled and the document unchanged.
  void fills() {
    QFETCH(QString, path);
    QFETCH(QStringList, states);
    Load("small-office.dcf");
    QWidget* card = ShowPath(path);
    const QStringList wrong = StatesDiffer(card, states);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = CutTexts(card);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    QVERIFY(Find<QPushButton>(form_.get(), "BitBtnDBDel")->isEnabled());
    QVERIFY(!form_->Doc().DBChanged());
  }

  // Reaction IV applies to the two fire zone types only, and offers the
  // fire resets.
  void zoneTypeEnablesReactionFour() {
    // Each of the 17 types is chosen in turn. Reaction IV is enabled and filled with the fire
    // reactions, with the first one selected, only for indices 10 and 11; for every other type it
    // is empty with index -1. Item 14's text pins the order of the list.
    MainForm& f = Load("small-office.dcf");
    QWidget* card = ShowPath(QStringLiteral("ППК Ворсан/Ворсан - БМ8/03 > Шлейф"));
    auto* type = Find<QComboBox>(card, "ComboBoxZoneType");
    auto* four = Find<QComboBox>(card, "ComboBoxZoneReaction4");
    QCOMPARE(type->count(), 17);
    for (int item = 0; item < type->count(); ++item) {
      Act(type, item);
      const bool fire = item == 10 || item == 11;
      QVERIFY2(four->isEnabled() == fire, qPrintable(type->itemText(item)));
      QCOMPARE(four->count(), fire ? static_cast<int>(f.Doc().Db().FireReactionList.size()) : 0);
      QCOMPARE(four->currentIndex(), fire ? 0 : -1);
    }
    QCOMPARE(type->itemText(14), QStringLiteral("Шлейф контроля сети 220В"));
  }

  // The reaction block as the fill shows it, by the output's kind, time,
  // durations and special kind.
  void outputReactionBlock_data() {
    // The setup is seven comma-separated numbers written straight into the output's fields in the
    // listed order. The "wait" column is ReactionWait after the card fills: "off" starts at 7 and
    // ends at 0, "endless" keeps 7, and "fire reset" goes from 5 to 0.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("setup");  // kind,time,wait,toOpen,toNorma,groups,fire
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<int>("wait");  // ReactionWait after the fill
    const QString base = QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK");
    const QString relay = QStringLiteral("ППК Ворсан/Интерфейс 485/03 > Ворсан - ИВ4/04 > Реле");
    // Shared expected text of the to-disarming box while no reaction time is set; it keeps its
    // leading and trailing spaces.
    const QString open = QStringLiteral(" Реакция до снятия (для некруглосуточных шлейфов!) |on");
    QTest::newRow("off")
        << relay << QStringLiteral("0,0,7,0,0,0,0")
        << QStringList{QStringLiteral("ComboBoxOutputReactionKind=Выключено|on"),
                       QStringLiteral("SpinEditOutputReactionWait=0|off"),
                       QStringLiteral("BitCheckBoxOutputWorkTime= Задать время реакции |off"),
                       QStringLiteral("ComboBoxOutputReactionTime=|off|hidden"),
                       QStringLiteral("LabelOutputMinutes=минут|on|hidden"),
                       QStringLiteral("BitCheckBoxOutputAlarmToOpen= Реакция до снятия (для некруглосуточных "
                                      "шлейфов!) |off"),
                       QStringLiteral("BitCheckBoxOutputAlarmToNorma= Реакция до восстановления в норму |off"),
                       QStringLiteral("LabelOutputEndless=Внимание! Время реакции бесконечно!|on|hidden"),
                       QStringLiteral("BitCheckBoxOutputInverse=Инверсия работы выхода|on|hidden")}
        << 0;
    QTest::newRow("endless") << relay << QStringLiteral("4,0,7,0,0,0,0")
                             << QStringList{QStringLiteral("SpinEditOutputReactionWait=7|on"),
                                            QStringLiteral("BitCheckBoxOutputAlarmToOpen=") + open,
                                            QStringLiteral("LabelOutputEndless=Внимание! Время реакции бесконечно!|on"),
                                            QStringLiteral("LabelOutputBrace=}|on|hidden")}
                             << 7;
    QTest::newRow("timed")
        << base << QStringLiteral("4,4,0,0,0,0,0")
        << QStringList{QStringLiteral("BitCheckBoxOutputWorkTime= Задать время реакции: [x]|on"),
                       QStringLiteral("ComboBoxOutputReactionTime=10|on"),
                       QStringLiteral("LabelOutputMinutes=минут|on"),
                       QStringLiteral("BitCheckBoxOutputAlarmToOpen= Продлить до снятия (для "
                                      "некруглосуточных шлейфов!) |on"),
                       QStringLiteral("BitCheckBoxOutputAlarmToNorma= Продлить до восстановления в норму |on"),
                       QStringLiteral("LabelOutputEndless=Внимание! Время реакции бесконечно!|on|hidden"),
                       QStringLiteral("LabelOutputWorkTime=Задать время реакции:|on|hidden"),
                       QStringLiteral("BitCheckBoxOutputInverse=Инверсия работы выхода|on")}
        << 0;
    QTest::newRow("either duration")
        << relay << QStringLiteral("4,0,0,1,1,0,0")
        << QStringList{QStringLiteral("LabelOutputBrace=}|on"), QStringLiteral("LabelOutputOr=ИЛИ|on"),
                       QStringLiteral("LabelOutputEndless=Внимание! Время реакции бесконечно!|on|hidden")}
        << 0;
    // Kind 8 with ForFire set disables the kind, wait, time and duration controls and ticks the
    // fire reset box.
    QTest::newRow("fire reset")
        << relay << QStringLiteral("8,1,5,0,0,0,1")
        << QStringList{QStringLiteral("ComboBoxOutputReactionKind=4 сек. включено,  60 сек. выключено|off"),
                       QStringLiteral("SpinEditOutputReactionWait=0|off"),
                       QStringLiteral("BitCheckBoxOutputWorkTime= Задать время реакции: [x]|off"),
                       QStringLiteral("LabelOutputWorkTime=Задать время реакции:|on"),
                       QStringLiteral("ComboBoxOutputReactionTime=1|off"),
                       QStringLiteral("BitCheckBoxOutputAlarmToOpen= Продлить до снятия (для "
                                      "некруглосуточных шлейфов!) |off"),
                       QStringLiteral("BitCheckBoxOutputForFire= Сброс пожарных извещателей [x]|on")}
        << 0;
    // With ForGroups set, the to-disarming box speaks of the groups' status changing back, and the
    // to-normal box is hidden.
    QTest::newRow("group status")
        << relay << QStringLiteral("15,0,0,0,0,1,0")
        << QStringList{QStringLiteral("BitCheckBoxOutputAlarmToOpen= Реакция до обратного изменения статуса "
                                      "групп |on"),
                       QStringLiteral("BitCheckBoxOutputAlarmToNorma= Реакция до восстановления в норму "
                                      "|on|hidden"),
                       QStringLiteral("BitCheckBoxOutputForGroups= Изменение статуса групп [x]|on")}
        << 0;
    QTest::newRow("group status timed") << relay << QStringLiteral("15,2,0,1,0,1,0")
                                        << QStringList{QStringLiteral(
                                               "BitCheckBoxOutputAlarmToOpen= Продлить до обратного изменения "
                                               "статуса групп [x]|on")}
                                        << 0;
  }
  // The fields are written directly and ProcessDataBase runs before the card is shown, so the card
  // fills from stored values as it would after a load.
  void outputReactionBlock() {
    QFETCH(QString, path);
    QFETCH(QString, setup);
    QFETCH(QStringList, states);
    QFETCH(int, wait);
    Load("small-office.dcf");
    auto& output = std::get<TOutput>(const_cast<Element&>(ElementAt(path)));
    const QStringList v = setup.split(QLatin1Char(','));
    // Pointer order must match the setup column order; the loop below writes v[i] to fields[i].
    byte* fields[] = {&output.ReactionKind, &output.ReactionTime, &output.ReactionWait, &output.AlarmToOpen,
                      &output.AlarmToNorma, &output.ForGroups,    &output.ForFire};
    for (int i = 0; i < 7; ++i) *fields[i] = static_cast<byte>(v[i].toInt());
    ProcessDataBase(Db());
    QWidget* card = ShowPath(path);
    const QStringList wrong = StatesDiffer(card, states);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCOMPARE(output.ReactionWait, static_cast<byte>(wait));
    auto* timeBox = Find<QCheckBox>(card, "BitCheckBoxOutputWorkTime");
    // A ticked time box is 20 wide when the separate time label is visible, and 168 otherwise.
    const bool narrow = Find<QLabel>(card, "LabelOutputWorkTime")->isVisible();
    if (timeBox->isChecked()) QCOMPARE(timeBox->width(), narrow ? 20 : 168);
    // Laid out for what it now shows, the card cuts off none of its texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = CutTexts(card);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
  }

  // Either special kind asks first; refused, the box goes back and nothing
  // changes; confirmed, every reference to the output goes and it moves to
  // its list.
  void specialKinds() {
    // The first click is refused: the single question appears, the box goes back, the reference
    // count is unchanged and the document stays unchanged. The second is confirmed: every
    // reference goes, the kind becomes 8, and the output moves from ReactionList to
    // FireReactionList. Then the group box replaces the fire kind.
    MainForm& f = Load("small-office.dcf");
    const QString path = QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK");
    QWidget* card = ShowPath(path);
    const auto& siren = std::get<TOutput>(ElementAt(path));
    auto* fire = Find<QCheckBox>(card, "BitCheckBoxOutputForFire");
    // Recounts the references on each call, so the before and after counts come from the database
    // as it then stands.
    auto uses = [&] { return OutputUses(f.Doc().Db(), &siren).size(); };
    const std::size_t used = uses();
    QVERIFY(used > 0);

    // Answers are queued for the next questions; here the next question gets No.
    host_->answers = {false};
    fire->click();
    QCOMPARE(host_->questions.size(), std::size_t{1});
    QCOMPARE(host_->questions[0].title, QStringLiteral("Внимание"));
    QCOMPARE(host_->questions[0].text,
             QStringLiteral("Ссылка на данный выход будет удалена во всех элементах,\nранее использовавших его"));
    QVERIFY(!fire->isChecked());
    QCOMPARE(uses(), used);
    QVERIFY(!f.Doc().DBChanged());

    host_->answers = {true};
    fire->click();
    QCOMPARE(uses(), std::size_t{0});
    QCOMPARE(Fields(f.Doc().Db(), ElementAt(path)).value(QStringLiteral("ReactionKind")), QStringLiteral("8"));
    QCOMPARE(siren.ReactionTime, byte{1});
    QCOMPARE(siren.ForFire, byte{1});
    QVERIFY(f.Doc().DBChanged());
    QVERIFY(!Find<QComboBox>(card, "ComboBoxOutputReactionKind")->isEnabled());
    // Matches by pointer, so it finds this output and not one with equal fields.
    const auto listed = [&](const std::vector<ListRow<TOutput>>& list) {
      return std::any_of(list.begin(), list.end(), [&](const ListRow<TOutput>& r) { return r.Item == &siren; });
    };
    QVERIFY(listed(f.Doc().Db().FireReactionList));
    QVERIFY(!listed(f.Doc().Db().ReactionList));
    // With no references left, the uses button reports through a box instead of opening the list
    // dialog.
    Find<QPushButton>(card, "BitBtnOutputUses")->click();
    QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral("Ссылка на данный выход в элементах не найдена")});

    // The group box on a fire reset: the fire kind goes, the durations too.
    host_->answers = {true};
    Find<QCheckBox>(card, "BitCheckBoxOutputForGroups")->click();
    QCOMPARE(siren.ForGroups, byte{1});
    QCOMPARE(siren.ForFire, byte{0});
    QVERIFY(listed(f.Doc().Db().GroupReactionList));
    QVERIFY(Find<QCheckBox>(card, "BitCheckBoxOutputForGroups")->isChecked());
    QVERIFY(!Find<QCheckBox>(card, "BitCheckBoxOutputForFire")->isChecked());
  }

  // The references to an output, in the order of the panel, the devices
  // with their zones, and the groups.
  void outputReferences_data() {
    // Expected lines follow the panel, then the base module's zones 01 to 08, then the devices on
    // the bus with their tamper line and their zones. The numbers are padded to two digits, base
    // 10, with '0'.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("lines");
    QStringList siren{QStringLiteral("ППК - реакция на взлом"),
                      QStringLiteral("ППК - реакция на ввод кода \"по принуждению\"")};
    for (int z = 1; z <= 8; ++z)
      siren << QStringLiteral("ППК > Ворсан - БМ8 > %1 > Шлейф - реакция I").arg(z, 2, 10, QLatin1Char('0'));
    for (int z = 1; z <= 3; ++z)
      siren << QStringLiteral("C485 > 01 > Ворсан - ШВ3 > %1 > Шлейф - реакция I").arg(z, 2, 10, QLatin1Char('0'));
    siren << QStringLiteral("C485 > 02 > Ворсан - ШВ8 - реакция на взлом");
    for (int z = 1; z <= 6; ++z)
      siren << QStringLiteral("C485 > 02 > Ворсан - ШВ8 > %1 > Шлейф - реакция I").arg(z, 2, 10, QLatin1Char('0'));
    QTest::newRow("siren") << QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK") << siren;
    QStringList lamp;
    // One line per group, "Группа 001" to "Группа 004", kept exactly, spacing included.
    for (int g = 1; g <= 4; ++g) lamp << QStringLiteral("Группа 00%1 >  - реакция на снятие").arg(g);
    QTest::newRow("group lamp") << QStringLiteral("ППК Ворсан/Интерфейс 485/03 > Ворсан - ИВ4/02 > Реле") << lamp;
  }
  // The uses list is a modal dialog, so the click does not return while it is open. A 10 ms timer
  // finds the dialog by its object name, takes its caption and rows, and presses OK. No box may
  // appear.
  void outputReferences() {
    QFETCH(QString, path);
    QFETCH(QStringList, lines);
    Load("small-office.dcf");
    QWidget* card = ShowPath(path);
    QStringList shown;
    QString caption;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      auto* uses = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!uses || uses->objectName() != QStringLiteral("TGetUsesForm")) return;
      caption = uses->windowTitle();
      auto* list = Find<QListWidget>(uses, "ListBoxGetUses");
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
      Find<QPushButton>(uses, "BitBtnOK")->click();
    });
    answer.start(10);
    Find<QPushButton>(card, "BitBtnOutputUses")->click();
    QCOMPARE(caption, QStringLiteral("Список элементов, имеющих ссылку на данный выход"));
    QCOMPARE(shown, lines);
    QVERIFY(host_->boxes.empty());
  }

  // Each renumbering through its dialog: the fields as the card presets
  // them, every refusal with its message and the dialog shown again, and
  // the node recaptioned among its re-sorted siblings.
  void renumbering_data() {
    // Each typed entry answers one showing of the dialog. Every entry but the last is refused with
    // the next message in order, and the dialog opens again. The last is accepted unless it is
    // empty, which cancels. The siblings are the parent's child captions afterwards.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("preset");
    QTest::addColumn<QStringList>(
        "typed");  // the last one is accepted; QStringLiteral("") presses QStringLiteral("Отмена")
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("siblings");
    const QString bus = QStringLiteral("ППК Ворсан/Интерфейс 485/");
    const QString taken = QStringLiteral("Шлейф с указанным номером уже существует");
    // "9" is over the device's 8 zones and "2" is already taken; "5" is accepted, and the siblings
    // re-sort to 02 then 05.
    QTest::newRow("zone on its device")
        << bus + QStringLiteral("01 > Ворсан - ШВ8/01 > Шлейф") << QStringLiteral("BitBtnZoneChangeNumber")
        << QStringLiteral("TZoneForm") << QStringLiteral("EditZoneNumber")
        << QStringList{QStringLiteral("EditZoneNumber=|on"),
                       QStringLiteral("LabelZoneNumber=Номер шлейфа в аппаратуре:|on"),
                       QStringLiteral("EditZoneGroupNumber=1|off"), QStringLiteral("EditZoneInGroupNumber=1|off"),
                       QStringLiteral("LabelZoneInGroupNumber1=Номер шлейфа в группе и|off")}
        << QStringList{QStringLiteral("9"), QStringLiteral("2"), QStringLiteral("5")}
        << QStringList{QStringLiteral("Номер шлейфа не может превышать  8"), taken}
        << QStringList{QStringLiteral("02 > Шлейф"), QStringLiteral("05 > Шлейф")};
    // "256" is refused as a wrong number and "2" because zone 2 of the fixture holds it; "12" is
    // accepted. The group then lists its zones before the reader and the two SET inputs.
    QTest::newRow("zone in its group")
        << QStringLiteral("Помещения/Группа 001/001 > Шлейф") << QStringLiteral("BitBtnZoneChangeNumber")
        << QStringLiteral("TZoneForm") << QStringLiteral("EditZoneInGroupNumber")
        << QStringList{QStringLiteral("EditZoneNumber=1|off"), QStringLiteral("EditZoneGroupNumber=1|off"),
                       QStringLiteral("EditZoneInGroupNumber=|on")}
        << QStringList{QStringLiteral("256"), QStringLiteral("2"), QStringLiteral("12")}
        << QStringList{QStringLiteral("Неправильное значение в поле номера шлейфа в группе"), taken}
        << QStringList{QStringLiteral("002 > Шлейф"), QStringLiteral("012 > Шлейф"), QStringLiteral("ТМ считыватель"),
                       QStringLiteral("Устройство SET"), QStringLiteral("Устройство SET")};
    // A refusal and then a cancel: captions stay as they were and the document is left unchanged.
    QTest::newRow("zone cancelled") << bus + QStringLiteral("01 > Ворсан - ШВ8/02 > Шлейф")
                                    << QStringLiteral("BitBtnZoneChangeNumber") << QStringLiteral("TZoneForm")
                                    << QStringLiteral("EditZoneNumber") << QStringList{}
                                    << QStringList{QStringLiteral("1"), QStringLiteral("")} << QStringList{taken}
                                    << QStringList{QStringLiteral("01 > Шлейф"), QStringLiteral("02 > Шлейф")};
    QTest::newRow("output") << bus + QStringLiteral("02 > Ворсан - ИВ4/01 > Реле")
                            << QStringLiteral("BitBtnOutputChangeNumber") << QStringLiteral("TOutputForm")
                            << QStringLiteral("EditOutputNumber") << QStringList{QStringLiteral("EditOutputNumber=|on")}
                            << QStringList{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("4")}
                            << QStringList{QStringLiteral("Номер управляемого выхода не может превышать  4"),
                                           QStringLiteral("Выход с указанным номером уже существует")}
                            << QStringList{QStringLiteral("02 > Реле"), QStringLiteral("04 > Реле")};
    QTest::newRow("SET input") << bus + QStringLiteral("03 > Ворсан - ИР4/02 > Вход SET")
                               << QStringLiteral("BitBtnSetInputChangeNumber") << QStringLiteral("TSetInputForm")
                               << QStringLiteral("EditSetInputNumber")
                               << QStringList{QStringLiteral("EditSetInputNumber=|on"),
                                              QStringLiteral("EditSetInputGroupNumber=1|off"),
                                              QStringLiteral("LabelSetInputGroupNumber=Номер группы:|off")}
                               << QStringList{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("3")}
                               << QStringList{QStringLiteral("Номер входа SET не может превышать  4"),
                                              QStringLiteral("Вход SET с указанным номером уже существует")}
                               << QStringList{QStringLiteral("01 > Вход SET"), QStringLiteral("03 > Вход SET")};
    QTest::newRow("TM input without a group")
        << bus + QStringLiteral("04 > ТМ |ЧТР|ЧТБ/02 > ТМ вход") << QStringLiteral("BitBtnIDReaderChangeNumber")
        << QStringLiteral("TIDReaderForm") << QStringLiteral("EditIDReaderNumber")
        << QStringList{QStringLiteral("EditIDReaderNumber=|on"), QStringLiteral("EditIDReaderGroupNumber=|off")}
        << QStringList{QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3")}
        << QStringList{QStringLiteral("Номер ТМ входа не может превышать  3"),
                       QStringLiteral("ТМ вход с указанным номером уже существует")}
        << QStringList{QStringLiteral("01 > ТМ вход"), QStringLiteral("03 > ТМ вход")};
    // 129 is out of range, 2 is held by the other user, and 1 is free because the fixture has no
    // administrator; user 1 then shows as "Администратор".
    QTest::newRow("user to administrator")
        << QStringLiteral("Помещения/003 > Пользователь") << QStringLiteral("BitBtnUserChangeNumber")
        << QStringLiteral("TUserForm") << QStringLiteral("EditUserNumber")
        << QStringList{QStringLiteral("EditUserNumber=|on")}
        << QStringList{QStringLiteral("129"), QStringLiteral("2"), QStringLiteral("1")}
        << QStringList{QStringLiteral("Значение в поле номера пользователя должно быть в пределах от 1 до 128"),
                       QStringLiteral("Пользователь с указанным номером уже существует")}
        << QStringList{QStringLiteral("001 > Администратор"), QStringLiteral("002 > Пользователь"),
                       QStringLiteral("Группа 001")};
  }
  // The node and its parent are taken before the click. The same node is expected to survive
  // renumbering with a new caption among re-sorted siblings.
  void renumbering() {
    QFETCH(QString, path);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, edit);
    QFETCH(QStringList, preset);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, siblings);
    MainForm& f = LoadRenumberFixture();
    QWidget* card = ShowPath(path);
    const bool rooms = path.startsWith(QStringLiteral("Помещения"));
    const Node* node = rooms ? f.Doc().Db().Rooms.Selected : f.Doc().Db().Hardware.Selected;
    const Node* parent = node->Parent;
    const QByteArray dialogName = dialog.toLatin1();
    const QByteArray editName = edit.toLatin1();
    QStringList presetWrong;
    std::vector<DialogAnswer> answers;
    for (const QString& text : typed) {
      // Each answer names the dialog, leaves its edits empty, passes -1 and accepts only when text
      // was typed; a typed text is then put into the number edit.
      DialogAnswer a{dialogName.constData(), {}, -1, !text.isEmpty()};
      if (!text.isEmpty()) a.edits = {{editName.constData(), text}};
      answers.push_back(std::move(a));
    }
    // Only the first showing checks the preset, while the dialog is still open and before any text
    // is typed; the result is asserted once the click returns.
    answers.front().whileOpen = [&] { presetWrong = StatesDiffer(QApplication::activeModalWidget(), preset); };
    QStringList log;
    AnswerDialogs(answers, &log);
    Find<QPushButton>(card, button.toLatin1().constData())->click();
    QVERIFY2(presetWrong.isEmpty(), qPrintable(presetWrong.join(QLatin1Char('\n'))));
    QCOMPARE(host_->BoxTexts(), messages);
    // One log entry per typed text proves the dialog came back after each refusal.
    QCOMPARE(log.size(), typed.size());
    QCOMPARE(ChildCaptions(parent), siblings);
    const bool accepted = !typed.back().isEmpty();
    // The changed flag follows acceptance alone: a run that ends in a cancel leaves the document
    // unchanged.
    QCOMPARE(f.Doc().DBChanged(), accepted);
    // The view follows: the renumbered node stays selected under its new caption.
    if (accepted) QCOMPARE(VisibleTree(), Qs(node->Caption));
  }

  // The rows show a 16-character code starting "0000" typed as RFID and one starting "0100" as TM;
  // 15 characters or an empty field give no type. The edit keeps 16 of 17 typed characters, and
  // lower case is stored in upper case.
  void identifierTypes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("type");
    QTest::newRow("RFID") << QStringLiteral("0000123456789ABC") << QStringLiteral("0000123456789ABC")
                          << QStringLiteral("RFID");
    QTest::newRow("TM") << QStringLiteral("0100009E3779B125") << QStringLiteral("0100009E3779B125")
                        << QStringLiteral("TM");
    QTest::newRow("lower case") << QStringLiteral("0000abcdef012345") << QStringLiteral("0000ABCDEF012345")
                                << QStringLiteral("RFID");
    QTest::newRow("15 characters") << QStringLiteral("000012345678901") << QStringLiteral("000012345678901")
                                   << QStringLiteral("");
    QTest::newRow("17 typed, 16 kept") << QStringLiteral("01000012345678901") << QStringLiteral("0100001234567890")
                                       << QStringLiteral("TM");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("");
  }
  // The field is selected first so typing replaces the old code. An empty row deletes the
  // selection instead of typing. The edit must show at most the first 16 characters typed.
  void identifierTypes() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, type);
    Load("small-office.dcf");
    const QString path = QStringLiteral("Помещения/003 > Пользователь");
    QWidget* card = ShowPath(path);
    auto* edit = Find<QLineEdit>(card, "EditUserIdentificator");
    edit->selectAll();
    if (typed.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      Type(edit, typed);
    QCOMPARE(Qs(std::get<TUser>(ElementAt(path)).Identifier), stored);
    QCOMPARE(Find<QLineEdit>(card, "EditIDinfo")->text(), type);
    QCOMPARE(edit->text(), typed.left(16));
  }

  // The lower-case code is put straight into the element. Showing the card leaves the edit
  // displaying it as it was, but stores it in upper case and shows its type.
  void showingTheUserStoresTheIdentifierInUpperCase() {
    Load("small-office.dcf");
    const QString path = QStringLiteral("Помещения/002 > Пользователь");
    auto& user = std::get<TUser>(const_cast<Element&>(ElementAt(path)));
    user.Identifier = "0000003c5a71e2d4";
    QWidget* card = ShowPath(path);
    QCOMPARE(Find<QLineEdit>(card, "EditUserIdentificator")->text(), QStringLiteral("0000003c5a71e2d4"));
    QCOMPARE(Qs(user.Identifier), QStringLiteral("0000003C5A71E2D4"));
    QCOMPARE(Find<QLineEdit>(card, "EditIDinfo")->text(), QStringLiteral("RFID"));
  }

  // The ticks follow the user's 128 slots: a ticked group takes the first
  // free slot, an unticked one leaves every slot that holds it, and with
  // every slot taken a tick keeps nothing until a slot is freed. Refilled
  // for another user, the list stays scrolled where it was.
  void groupRightsFollowTheSlots() {
    // "Группа 007" is put in slots 1 and 3, leaving slot 0 free. Ticking 100 takes slot 0, giving
    // "100,7,-,7". Unticking 007 empties both of its slots, giving "100".
    MainForm& f = Load("maximal.dcf");
    const QString path = QStringLiteral("Помещения/005 > Пользователь");
    auto& user = std::get<TUser>(const_cast<Element&>(ElementAt(path)));
    user.Groups.fill(nullptr);
    user.Groups[1] = user.Groups[3] = f.Doc().Db().GroupList[6].Item;  // "Группа 007" twice
    QWidget* card = ShowPath(path);
    auto* list = Find<QListWidget>(card, "CheckListBoxUserGroups");
    QCOMPARE(list->count(), 128);
    QCOMPARE(list->item(6)->checkState(), Qt::Checked);
    QCOMPARE(list->item(5)->checkState(), Qt::Unchecked);

    Act(list, QStringLiteral("Группа 100"));
    QCOMPARE(GroupNumbers(user.Groups), QStringLiteral("100,7,-,7"));
    Act(list, QStringLiteral("Группа 007"));
    QCOMPARE(GroupNumbers(user.Groups), QStringLiteral("100"));
    // All 128 slots hold group 1 and the card is filled again. A tick on 002 then stores nothing,
    // and the count of group 1 stays 128.
    user.Groups.fill(f.Doc().Db().GroupList[0].Item);
    f.ProcessViewCard();
    Act(list, QStringLiteral("Группа 002"));
    QCOMPARE(std::count(user.Groups.begin(), user.Groups.end(), f.Doc().Db().GroupList[0].Item), 128);
    // The tick kept in the list takes the slot the next change frees.
    Act(list, QStringLiteral("Группа 001"));
    // Unticking 001 frees all 128 slots, and the tick kept for 002 takes slot 0, leaving "2".
    QCOMPARE(GroupNumbers(user.Groups), QStringLiteral("2"));
    QVERIFY(f.Doc().DBChanged());

    // Scrolls halfway before showing another user; the same list widget must keep that position
    // and stay visible.
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum() / 2);
    const int scrolled = list->horizontalScrollBar()->value();
    QVERIFY(scrolled > 0);
    card = ShowPath(QStringLiteral("Помещения/006 > Пользователь"));
    QCOMPARE(list->horizontalScrollBar()->value(), scrolled);
    QVERIFY(list->isVisible());
  }

  // "Читать ТМ / RFID": without an open port the warning only; with the
  // reader on the port the code lands in the field with its type, the user
  // keeps it and the focus goes there.
  void identifierReadFromTheReader() {
    {
      // Without an open port only the warning appears, the field stays empty and the document
      // unchanged. The form is then closed so the next Load opens a new one with the port
      // argument.
      Load("small-office.dcf");
      const QString path = QStringLiteral("Помещения/003 > Пользователь");
      QWidget* card = ShowPath(path);
      Find<QPushButton>(card, "ReadIdentifire")->click();
      QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral(
                                      "Отсутствует открытый Com - порт.\nПроверьте установку Com - порта в закладке "
                                      "\"Установки\"")});
      QCOMPARE(Find<QLineEdit>(card, "EditUserIdentificator")->text(), QString());
      QVERIFY(!form_->Doc().DBChanged());
      CloseForm();
    }
    QTemporaryDir dir;
    // The simulator acts as the reader and sends the given code after the given delay; Start must
    // succeed before the form opens the port.
    Simulator sim;
    QVERIFY(sim.Start(dir.path(),
                      {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--id-delay"),
                       QStringLiteral("100"), QStringLiteral("--id-code"), QStringLiteral("01000012A4C3F9B2")}));
    MainForm& f = Load("small-office.dcf", {QStringLiteral("/com1")});
    // A handle other than -1 shows that the port was opened.
    QVERIFY(f.Port().ComPortHandle != -1);
    const QString path = QStringLiteral("Помещения/003 > Пользователь");
    QWidget* card = ShowPath(path);
    auto* edit = Find<QLineEdit>(card, "EditUserIdentificator");
    Find<QPushButton>(card, "ReadIdentifire")->click();  // the window closes by itself
    QCOMPARE(edit->text(), QStringLiteral("01000012A4C3F9B2"));
    QCOMPARE(Find<QLineEdit>(card, "EditIDinfo")->text(), QStringLiteral("TM"));
    QCOMPARE(Qs(std::get<TUser>(ElementAt(path)).Identifier), QStringLiteral("01000012A4C3F9B2"));
    QVERIFY(f.Doc().DBChanged());
    QCOMPARE(f.focusWidget(), edit);
    QVERIFY(host_->boxes.empty());
  }

  // Edited through the cards, saved, loaded again: the same values; built:
  // the image holds them.
  void roundTrip() {
    // Each edit shows its card first, so edits to one element follow the card's own order. The
    // zone type index 9 stores 10. The user's rights read "3,1" because group 1 takes the first
    // free slot after group 3.
    MainForm& f = Load("small-office.dcf");
    const QString zonePath = QStringLiteral("ППК Ворсан/Ворсан - БМ8/01 > Шлейф");
    const QString outputPath = QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK");
    const QString userPath = QStringLiteral("Помещения/003 > Пользователь");
    struct Edit {
      QString path;
      const char* control;
      QVariant value;
    };
    const Edit edits[] = {
        {zonePath, "ComboBoxZoneType", 9},
        {zonePath, "EditZoneName", QStringLiteral("Двері")},
        {zonePath, "ComboBoxZoneReaction1", 0},
        {zonePath, "ComboBoxZoneReaction3", QStringLiteral("ППК > Ворсан - БМ8 > Выход UK")},
        {outputPath, "ComboBoxOutputReactionKind", 11},
        {outputPath, "ComboBoxOutputReactionTime", QStringLiteral("10")},
        {outputPath, "SpinEditOutputReactionWait", 30},
        {outputPath, "BitCheckBoxOutputInverse", true},
        {outputPath, "BitCheckBoxOutputAlarmToNorma", true},
        {userPath, "EditUserPinCode", QStringLiteral("27182818")},
        {userPath, "EditUserIdentificator", QStringLiteral("0000abcdef012345")},
        {userPath, "CheckListBoxUserGroups", QStringLiteral("Группа 001")},
        {userPath, "EditUserFIO", QStringLiteral("Бондаренко Євген Миколайович, комірник")},
    };
    for (const Edit& e : edits) Act(Find<QWidget>(ShowPath(e.path), e.control), e.value);
    QVERIFY(host_->boxes.empty());
    const QString paths[] = {zonePath, outputPath, userPath};
    std::vector<QMap<QString, QString>> edited;
    for (const QString& p : paths) edited.push_back(Fields(f.Doc().Db(), ElementAt(p)));
    QCOMPARE(edited[0].value(QStringLiteral("ZoneType")), QStringLiteral("10"));
    QCOMPARE(edited[2].value(QStringLiteral("Groups")), QStringLiteral("3,1"));

    const QString dcf = dir_.filePath(QStringLiteral("round.dcf"));
    host_->files = {dcf};
    // Saving through the menu clears the changed flag.
    Action(&f, "MenuDBWriteDB")->trigger();
    QVERIFY(!f.Doc().DBChanged());
    host_->answers = {true};
    // Erasing asks first; the queued Yes lets it remove the database before the saved file is read
    // back.
    Action(&f, "MenuDBErace")->trigger();
    QVERIFY(!f.Doc().Db().Exists());
    host_->files = {dcf};
    Action(&f, "MenuDBReadDB")->trigger();
    // The three elements must read back field for field as they were before the save.
    for (std::size_t i = 0; i < 3; ++i) QCOMPARE(Fields(f.Doc().Db(), ElementAt(paths[i])), edited[i]);

    const QString rom = dir_.filePath(QStringLiteral("round.rom"));
    host_->files = {rom};
    Action(&f, "MenuDBWriteHex")->trigger();
    QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('\n'))));
    QFile file(rom);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    // The built image must be exactly 8064 bytes; FieldOffset then locates each field by variant,
    // record and byte.
    QCOMPARE(image.size(), 8064);
    auto at = [&](const ImageField& field, int record, int byte = 0) {
      return static_cast<unsigned char>(image[FieldOffset(Variant::Current, field, record, byte)]);
    };
    // Zone 1 of the base module is record 0; reactions name output record + 1,
    // and the base module's output is record 0.
    QCOMPARE(at(ZoneField::ZoneType, 0), 10);
    QCOMPARE(at(ZoneField::Reaction1, 0), 0);
    QCOMPARE(at(ZoneField::Reaction3, 0), 1);
    // The output's flags byte must hold exactly these three bits after the edits above.
    QCOMPARE(at(OutputField::Flags, 0), 0x01 | 0x02 | 0x40);
    // The kind is in the low four bits and the time code in the high four: kind 11 with "10"
    // minutes, code 4, gives 11 | 64 = 75.
    QCOMPARE(at(OutputField::ReactionType, 0), 11 | 4 * 16);
    QCOMPARE(at(OutputField::WaitToReaction, 0), 30);
    // User 3 is record 2: the PIN two digits a byte, the identifier's low
    // and high halves little-endian, a rights bit per group record.
    const int pin[] = {0x27, 0x18, 0x28, 0x18};
    for (int b = 0; b < 4; ++b) QCOMPARE(at(UserField::PinCode, 2, b), pin[b]);
    const int id[] = {0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x00, 0x00};
    for (int b = 0; b < 8; ++b) QCOMPARE(at(UserField::Identifier, 2, b), id[b]);
    // Rights bits 0 and 2 are group records 0 and 2, the user's groups 1 and 3.
    QCOMPARE(at(UserField::Rights, 2, 0), 0x01 | 0x04);
  }

  // Sets up the output and a fire zone, then for each card selects its node, checks which page is
  // shown, and saves a grab of the whole form under VELKOR_SHOTS_DIR.
  void screenshots() {
    MainForm& f = Load("maximal.dcf");
    const Database& db = f.Doc().Db();
    // The base module's output shows every control but the warning: a
    // reaction time and both durations.
    Node* output = NodeAt(db.Hardware, QStringLiteral("ППК Ворсан/Ворсан - БМ16/Выход UK"));
    QVERIFY(output);
    Select(output, false);
    QWidget* card = CurrentCard();
    Act(Find<QComboBox>(card, "ComboBoxOutputReactionKind"), 7);
    // Each box is acted on only while unticked, so one already ticked stays ticked.
    if (!Find<QCheckBox>(card, "BitCheckBoxOutputWorkTime")->isChecked())
      Act(Find<QCheckBox>(card, "BitCheckBoxOutputWorkTime"), true);
    for (const char* box : {"BitCheckBoxOutputAlarmToOpen", "BitCheckBoxOutputAlarmToNorma"})
      if (!Find<QCheckBox>(card, box)->isChecked()) Act(Find<QCheckBox>(card, box), true);
    // A fire zone on a bus device offers all four reactions.
    Node* zone = FirstNode<TZone>(db.Hardware, [](const TZone& z) { return z.Adapter->Placement == 1; });
    QVERIFY(zone);
    Select(zone, false);
    Act(Find<QComboBox>(CurrentCard(), "ComboBoxZoneType"), 11);
    struct Shot {
      const char* file;
      Node* node;
      bool rooms;
      const char* page;
    };
    const Shot shots[] = {
        {"velkor-card-zone.png", zone, false, "TabSheetZone"},
        {"velkor-card-output.png", output, false, "TabSheetOutput"},
        {"velkor-card-setinput.png",
         FirstNode<TSetInput>(db.Hardware, [](const TSetInput& i) { return i.Adapter->SetInputsTotal > 1; }), false,
         "TabSheetSetInput"},
        {"velkor-card-tminput.png", FirstNode<TIDReader>(db.Hardware), false, "TabSheetIDReader"},
        {"velkor-card-user.png", FirstNode<TUser>(db.Rooms), true, "TabSheetUser"},
    };
    // Cut texts are gathered across all shots and checked once at the end, so every screenshot is
    // saved even when an earlier card cuts a text.
    QStringList cut;
    for (const Shot& s : shots) {
      QVERIFY2(s.node, s.file);
      Select(s.node, s.rooms);
      QWidget* shown = CurrentCard();
      QCOMPARE(shown->objectName(), QLatin1String(s.page));
      QVERIFY(f.grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/") + QLatin1String(s.file)));
      cut << CutTexts(shown);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
  }
};

// Creates the application and runs every private slot in declaration order; the moc include
// supplies the Q_OBJECT code for this class.
QTEST_MAIN(CardsElementsTest)
#include "cards_elements_test.moc"
