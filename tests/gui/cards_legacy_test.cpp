// The legacy program's cards: its panel card with the RS-232 group and the
// telegram routes, what its cards lack, and a database edited through them,
// saved, loaded and built into the legacy image.

#include <QGroupBox>
#include <QTabBar>

#include "gui_support.h"
#include "layout/image_fields.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// Every text a card shows: labels, group titles, buttons and check boxes.
QStringList ShownTexts(QWidget* card) {
  QStringList out;
  // findChildren searches the whole tree below the card, so texts inside nested group boxes and
  // pages are gathered too; a widget matching none of the three casts adds nothing.
  for (QWidget* w : card->findChildren<QWidget*>()) {
    // isVisibleTo judges visibility relative to the card, so hidden controls are skipped even when
    // the card itself is not on screen.
    if (!w->isVisibleTo(card)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) out << label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) out << group->title();
    // QAbstractButton covers push buttons and check boxes alike, so both add their captions here.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) out << button->text();
  }
  return out;
}

// The panel's fields that the legacy program keeps, as text.
QStringList Fields(const Database& db) {
  // Dereferences the panel without a check, so the database must already hold one; every caller
  // loads a site first.
  const TPPK& p = *db.Panel();
  // The order here is relied on by index in panelEditsSetTheirFieldAlone: 0 name, 1 protocol, 2
  // radio-modem number, 3 mobile, 4 SMS centre, 5 card PIN, 6 and 7 radio addresses, 8 channel
  // check, 9 and 10 the connect fields, then the route addresses from 11.
  QStringList out{Qs(p.Name),
                  QString::number(p.Protocol),
                  Qs(p.SrpNumber),
                  Qs(p.PcnMobileNumber),
                  Qs(p.SmsCenterNumber),
                  Qs(p.CardPinCode),
                  Qs(p.RadioAddressPco),
                  Qs(p.RadioAddressPpk),
                  QString::number(p.ControlCanalTime),
                  QString::number(p.ConnectReasons),
                  QString::number(p.ConnectTimeOut)};
  // Each route address follows in stored order, so kRetrans[i] lands at index 11 + i; after them
  // come the three reactions.
  for (const auto& address : p.RetranslationAddress) out << Qs(address);
  for (const TOutput* r : {p.ReactionPower, p.ReactionTamper, p.Reaction220V})
    out << (r ? Qs(FormatElementPath(db, 0, 3, r->Number, r->Adapter)) : QStringLiteral("-"));
  return out;
}

// Four telegram routes, each a From/To pair: entry 2k is the From of route k + 1 and entry 2k + 1
// its To. The names serve both as control object names and as data row names.
const QString kRetrans[] = {QStringLiteral("EditPPKRetrans1From"), QStringLiteral("EditPPKRetrans1To"),
                            QStringLiteral("EditPPKRetrans2From"), QStringLiteral("EditPPKRetrans2To"),
                            QStringLiteral("EditPPKRetrans3From"), QStringLiteral("EditPPKRetrans3To"),
                            QStringLiteral("EditPPKRetrans4From"), QStringLiteral("EditPPKRetrans4To")};

}  // namespace

class CardsLegacyTest : public GuiFixture {
  Q_OBJECT

  MainForm& LoadSite() {
    // Opens the main form as the legacy program, so the legacy cards and image layout are in use.
    MainForm& f = Open({}, Variant::Legacy);
    // The host answers the next file dialog with this path instead of asking anyone.
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/legacy-site.dcf")};
    Action(&f, "MenuDBReadDB")->trigger();
    // qFatal stops the whole run, since no test here means anything without the example site.
    if (!f.Doc().Db().Exists()) qFatal("legacy-site.dcf not loaded");
    // Clears the changed flag set by loading, so tests that check DBChanged see only their own
    // edits.
    f.Doc().SetDBChanged(false);
    // Drops message boxes recorded while loading; roundTrip requires the list to be empty after
    // its own steps.
    host_->boxes.clear();
    f.activateWindow();
    // Waits until the window is active before any simulated typing; if it never becomes active the
    // run stops.
    if (!QTest::qWaitForWindowActive(&f)) qFatal("the window is not active");
    return f;
  }
  const Database& Db() { return form_->Doc().Db(); }
  template <class T>
  T* Control(const char* name) {
    return Find<T>(form_.get(), name);
  }
  // The panel's protocol as a file would bring it, shown again.
  void SetProtocol(int code) {
    // Db() gives only const access, hence the const_cast; going through ChangeElement writes the
    // byte as loading would, so a code no combo row offers, such as 7, can still be set.
    form_->Doc().ChangeElement(*Db().PanelNode->Data,
                               [&] { const_cast<TPPK*>(Db().Panel())->Protocol = static_cast<byte>(code); });
    // Selecting the panel again and refreshing the card shows the new protocol, as if it had come
    // from a file.
    Select(Db().PanelNode, false);
    form_->ProcessViewCard();
  }
  Node* Group(int number) {
    // Only the rooms node's children that are groups match; users there fail the As<TGroup> cast
    // and are passed over. Returns nullptr when no group has that number.
    for (const auto& child : Db().RoomsNode->Children)
      if (const TGroup* g = child->As<TGroup>(); g && g->Number == number) return child.get();
    return nullptr;
  }

 private slots:
  void initTestCase() { InitGuiTests(); }
  // The form is closed after every test function and data row, so each one starts from a fresh
  // window.
  void cleanup() { CloseForm(); }

  // What the cards of either program show that the other's do not.
  void programsDiffer_data() {
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("texts");   // shown on the card
    QTest::addColumn<QStringList>("absent");  // controls the card has not
    // Path prefix of the devices on the RS-485 bus in both example files.
    const QString bus = QStringLiteral("ППК Ворсан/Интерфейс 485/");
    // Controls of the legacy panel card that the current program's panel card must not have.
    const QStringList legacyPanel{QStringLiteral("EditPPKPinCode"), QStringLiteral("EditPPKRetrans1From"),
                                  QStringLiteral("EditPPKMobNumberPCN"), QStringLiteral("EditPPKNumberSMS")};
    // Controls of the current program's panel card that the legacy panel card must not have.
    const QStringList currentPanel{
        QStringLiteral("SpinEditPPKNumber"),          QStringLiteral("SpinEditPPKNetNumber"),
        QStringLiteral("SpinEditPPKResetReasons"),    QStringLiteral("SpinEditPPKResetTimeOut"),
        QStringLiteral("ComboBoxPPKReactionCapture"), QStringLiteral("MaskEditPPKMobNumberPCN"),
        QStringLiteral("MaskEditPPKNumberSMS")};
    QTest::newRow("panel") << false << QStringLiteral("ППК Ворсан")
                           << QStringList{QStringLiteral("  Настройка ППК и параметров связи с ПЦО  "),
                                          QStringLiteral("Протокол связи:")}
                           << legacyPanel;
    QTest::newRow("legacy panel") << true << QStringLiteral("ППК Ворсан")
                                  << QStringList{QStringLiteral("  Настройка ППК  "),
                                                 QStringLiteral("Название ППК:"),
                                                 QStringLiteral("Протокол связи ППК:"),
                                                 QStringLiteral("  Интерфейс RS-232  "),
                                                 QStringLiteral("Номер радио-СРП:"),
                                                 QStringLiteral("PIN код карточки:"),
                                                 QStringLiteral("Моб. номер ПЦН:"),
                                                 QStringLiteral("Номер центра SMS:"),
                                                 QStringLiteral("  Радиоканал  "),
                                                 QStringLiteral("Адрес ПЦО:"),
                                                 QStringLiteral("Адрес ППК:"),
                                                 QStringLiteral("Контроль канала:"),
                                                 QStringLiteral("  Адреса маршрутов телеграмм  "),
                                                 QStringLiteral("1:"),
                                                 QStringLiteral("4:"),
                                                 QStringLiteral("-->"),
                                                 QStringLiteral("  Реакции ППК на  "),
                                                 QStringLiteral("Отключение 220В:"),
                                                 QStringLiteral("  Настройка модулей  "),
                                                 QStringLiteral("Добавить модуль")}
                                  << currentPanel;
    QTest::newRow("adapter") << false << bus + QStringLiteral("02 > Ворсан - ШВ8")
                             << QStringList{QStringLiteral("Изменить номер адаптера"),
                                            QStringLiteral("Программировать")}
                             << QStringList{};
    QTest::newRow("legacy adapter") << true << bus + QStringLiteral("02 > Ворсан - ШВ8")
                                    << QStringList{QStringLiteral("Изменить номер адаптера в сети")}
                                    << QStringList{QStringLiteral("ButtonProgAD"),
                                                   QStringLiteral("EditAdapterLocate1")};
    QTest::newRow("legacy keyboard") << true << bus + QStringLiteral("03 > Ворсан - ПУ8")
                                     << QStringList{QStringLiteral("Изменить номер клавиатуры в сети")}
                                     << QStringList{QStringLiteral("ButtonProgKB"),
                                                    QStringLiteral("EditKeyboardLocate1")};
    QTest::newRow("legacy module") << true << QStringLiteral("ППК Ворсан/Ворсан - ИВ21") << QStringList{}
                                   << QStringList{QStringLiteral("BitCheckBoxController")};
    QTest::newRow("group") << false << QStringLiteral("Помещения/Группа 001")
                           << QStringList{QStringLiteral("(1 - 65535)")} << QStringList{};
    QTest::newRow("legacy group") << true << QStringLiteral("Помещения/Группа 001")
                                  << QStringList{QStringLiteral("  Атрибуты группы  "),
                                                 QStringLiteral("  Описание группы  "),
                                                 QStringLiteral("Помещение:"),
                                                 QStringLiteral("Номер помещения:"),
                                                 QStringLiteral("(допустимые номера: 1 - 65535)"),
                                                 QStringLiteral("  Взятие / снятие  "),
                                                 QStringLiteral("  Список кодовых клавиатур, работающих с группой  ")}
                                  << QStringList{QStringLiteral("EditGroupName1"),
                                                 QStringLiteral("TabSheetGroupGroupAdd")};
    QTest::newRow("legacy zone") << true << QStringLiteral("ППК Ворсан/Ворсан - БМ8/01 > Шлейф") << QStringList{}
                                 << QStringList{QStringLiteral("EditZoneName1")};
    QTest::newRow("output") << false << QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK")
                            << QStringList{QStringLiteral("Задержка перед включением\n(в секундах, от 0  до 255):"),
                                           QStringLiteral(" Продлить до снятия (для некруглосуточных шлейфов!) "),
                                           QStringLiteral("Инверсия работы выхода")}
                            << QStringList{};
    QTest::newRow("legacy output") << true << QStringLiteral("ППК Ворсан/Ворсан - БМ8/Выход UK")
                                   << QStringList{QStringLiteral("Задержка перед включением:"),
                                                  QStringLiteral("секунд  (0 - 255)"),
                                                  QStringLiteral(
                                                      " Продлить до снятия (если источник реакции - шлейф) ")}
                                   << QStringList{QStringLiteral("BitCheckBoxOutputInverse")};
    // An output whose path sits under a bus device gets the "Реакция до снятия" wording instead of
    // "Продлить до снятия".
    QTest::newRow("legacy output untimed")
        << true << bus + QStringLiteral("06 > Ворсан - ИВ4/03 > Реле")
        << QStringList{QStringLiteral(" Реакция до снятия (если источник реакции - шлейф) ")} << QStringList{};
    QTest::newRow("user") << false << QStringLiteral("Помещения/001 > Администратор")
                          << QStringList{QStringLiteral("Идентификатор TM / RFID (16 HEX-символов):"),
                                         QStringLiteral("Читать ТМ / RFID"), QStringLiteral("Тип идентификатора:")}
                          << QStringList{};
    QTest::newRow("legacy user") << true << QStringLiteral("Помещения/001 > Администратор")
                                 << QStringList{QStringLiteral("Идентификатор (HEX - формат, 16 символов):")}
                                 << QStringList{QStringLiteral("ReadIdentifire"), QStringLiteral("EditIDinfo"),
                                                QStringLiteral("EditUserFIO1")};
  }
  void programsDiffer() {
    QFETCH(bool, legacy);
    QFETCH(QString, path);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, absent);
    // Legacy rows use the legacy example site; the other rows open the current program with its
    // own example database.
    if (legacy) {
      LoadSite();
    } else {
      MainForm& f = Open();
      host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf")};
      Action(&f, "MenuDBReadDB")->trigger();
    }
    // ShowPath selects the node at this tree path and returns the card then shown.
    QWidget* card = ShowPath(path);
    const QStringList shown = ShownTexts(card);
    // Matching is exact, leading and trailing spaces of group titles included.
    for (const QString& text : texts) QVERIFY2(shown.contains(text), qPrintable(text));
    // The search covers the whole form, not only this card, so an absent control must exist on no
    // card at all.
    for (const QString& name : absent) QVERIFY2(!form_->findChild<QWidget*>(name), qPrintable(name));
  }

  // Which fields of the legacy panel card apply follows the protocol; what
  // does not apply shows nothing, and the channel check it does not use
  // goes. A protocol that no row offers (7, from a file) shows no row.
  void panelFieldsFollowTheProtocol_data() {
    QTest::addColumn<int>("code");
    // "srp" means the radio-modem number, "gsm" the PIN and both phone numbers, "radio" the radio
    // addresses, routes and channel check; empty means none of them.
    QTest::addColumn<QString>("applies");  // "srp", "gsm", "radio" or nothing
    QTest::newRow("autonomous") << 1 << QString();
    QTest::newRow("telephone") << 4 << QString();
    QTest::newRow("control panel") << 5 << QString();
    QTest::newRow("radio channel") << 10 << QStringLiteral("radio");
    QTest::newRow("GSM modem") << 8 << QStringLiteral("gsm");
    QTest::newRow("radio modem, from a file") << 7 << QStringLiteral("srp");
  }
  void panelFieldsFollowTheProtocol() {
    QFETCH(int, code);
    QFETCH(QString, applies);
    LoadSite();
    // Fills the fields of every protocol before switching, so the checks below can tell which ones
    // the switch empties. The radio addresses and routes come from the example file.
    form_->Doc().ChangeElement(*Db().PanelNode->Data, [&] {
      auto& p = *const_cast<TPPK*>(Db().Panel());
      p.SrpNumber = "12345678901234";
      p.CardPinCode = "2468";
      p.PcnMobileNumber = "+380501234567";
      p.SmsCenterNumber = "+380672000001";
      p.ControlCanalTime = 4;
    });
    auto* protocol = Control<QComboBox>("ComboBoxPPKWorkRegim");
    Select(Db().PanelNode, false);
    // Code 7 has no row in the protocol combo, so it is written into the data; the others are
    // picked through the row whose item data equals the code.
    if (code == 7)
      SetProtocol(7);
    else
      Pick(protocol, protocol->findData(code));
    const TPPK& p = *Db().Panel();
    QCOMPARE(int(p.Protocol), code);
    // Only code 7 leaves the combo with no current row, because findData finds no match for it.
    QCOMPARE(protocol->currentIndex() == -1, code == 7);
    // The channel check keeps its 4 only under the radio channel; every other protocol leaves 0.
    QCOMPARE(int(p.ControlCanalTime), applies == QStringLiteral("radio") ? 4 : 0);
    // No restart check in the older panels: nothing sets it up.
    QCOMPARE(int(p.ConnectReasons), 1);
    QCOMPARE(int(p.ConnectTimeOut), 20);
    QCOMPARE(Control<QWidget>("EditPPKNumberSRP")->isEnabled() == false, applies != QStringLiteral("srp"));
    // Each entry is "group, name=expected text": a field of the group that applies must be enabled
    // and show the text after "=", and any other must be disabled and empty.
    const std::vector<std::pair<QString, QString>> fields{
        {QStringLiteral("srp"), QStringLiteral("EditPPKNumberSRP=12345678901234")},
        {QStringLiteral("gsm"), QStringLiteral("EditPPKPinCode=2468")},
        {QStringLiteral("gsm"), QStringLiteral("EditPPKMobNumberPCN=+380501234567")},
        {QStringLiteral("gsm"), QStringLiteral("EditPPKNumberSMS=+380672000001")},
        {QStringLiteral("radio"), QStringLiteral("EditPPKRadioAddressPCO=12")},
        {QStringLiteral("radio"), QStringLiteral("EditPPKRadioAddressPPK=301")},
        {QStringLiteral("radio"), kRetrans[0] + QStringLiteral("=12")},
        {QStringLiteral("radio"), kRetrans[3] + QStringLiteral("=12")},
        {QStringLiteral("radio"), kRetrans[7] + QStringLiteral("=")},
    };
    for (const auto& [group, entry] : fields) {
      // For "EditPPKRadioAddressPCO=12", section 0 gives the object name "EditPPKRadioAddressPCO"
      // and section 1 onwards gives "12".
      const QString name = entry.section(QLatin1Char('='), 0, 0);
      auto* edit = Control<QLineEdit>(name.toLatin1().constData());
      const bool on = group == applies;
      QVERIFY2(edit->isEnabled() == on, qPrintable(name));
      QCOMPARE(edit->text(), on ? entry.section(QLatin1Char('='), 1) : QString());
    }
    auto* canal = Control<QComboBox>("ComboBoxPPKControlCanal");
    QCOMPARE(canal->isEnabled(), applies == QStringLiteral("radio"));
    // The stored channel check value 4 must show as the row "1 час"; a disabled combo shows no
    // text.
    QCOMPARE(canal->currentText(), applies == QStringLiteral("radio") ? QStringLiteral("1 час") : QString());
    // The legacy panel card has no capture reaction control anywhere in the form.
    QVERIFY(!form_->findChild<QWidget*>(QStringLiteral("ComboBoxPPKReactionCapture")));
  }

  // Each edit of the legacy panel card is stored at once into its field
  // alone and marks the database changed.
  void panelEditsSetTheirFieldAlone_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("control");
    // For a combo, the typed text is the row index to pick.
    QTest::addColumn<QString>("typed");  // a combo: the row chosen
    QTest::addColumn<int>("field");      // the index in Fields(), or -1: nothing changes
    QTest::addColumn<QString>("stored");
    QTest::newRow("name") << 4 << QStringLiteral("EditPPKName") << QStringLiteral("Кіоск №7") << 0
                          << QStringLiteral("Кіоск №7");
    // Fifteen digits typed leave fourteen stored, so the number is cut to 14 characters.
    QTest::newRow("radio modem") << 7 << QStringLiteral("EditPPKNumberSRP") << QStringLiteral("123456789012345") << 2
                                 << QStringLiteral("12345678901234");
    QTest::newRow("mobile") << 8 << QStringLiteral("EditPPKMobNumberPCN") << QStringLiteral("0501234567") << 3
                            << QStringLiteral("0501234567");
    QTest::newRow("SMS centre") << 8 << QStringLiteral("EditPPKNumberSMS") << QStringLiteral("+380672000001") << 4
                                << QStringLiteral("+380672000001");
    // A nine-character PIN is cut to eight.
    QTest::newRow("card PIN") << 8 << QStringLiteral("EditPPKPinCode") << QStringLiteral("123456789") << 5
                              << QStringLiteral("12345678");
    QTest::newRow("centre address") << 10 << QStringLiteral("EditPPKRadioAddressPCO") << QStringLiteral("256") << 6
                                    << QStringLiteral("256");
    // Typing "5120" leaves "512", while "256" in the centre address is kept whole.
    QTest::newRow("panel address") << 10 << QStringLiteral("EditPPKRadioAddressPPK") << QStringLiteral("5120") << 7
                                   << QStringLiteral("512");
    // Picking row 8 stores 8, so the row index of this combo is the stored value.
    QTest::newRow("channel check") << 10 << QStringLiteral("ComboBoxPPKControlCanal") << QStringLiteral("8") << 8
                                   << QStringLiteral("8");
    for (int i = 0; i < 8; ++i)
      QTest::newRow(qPrintable(kRetrans[i]))
          << 10 << kRetrans[i] << QString::number(100 + i) << 11 + i << QString::number(100 + i);
    // An emptied route stores an empty text.
    QTest::newRow("route cleared") << 10 << kRetrans[2] << QString() << 13 << QString();
    // Under the radio channel the mobile number edit is disabled, so typing into it changes no
    // field and leaves the database unchanged.
    QTest::newRow("mobile not in use") << 10 << QStringLiteral("EditPPKMobNumberPCN") << QStringLiteral("0501234567")
                                       << -1 << QString();
  }
  void panelEditsSetTheirFieldAlone() {
    QFETCH(int, code);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(int, field);
    QFETCH(QString, stored);
    LoadSite();
    Select(Db().PanelNode, false);
    // The protocol is written into the data only when the site's own differs, and the flag is
    // cleared afterwards so only the edit under test counts.
    if (code != Db().Panel()->Protocol) SetProtocol(code);
    form_->Doc().SetDBChanged(false);
    // The expected list is taken after the protocol switch, so any fields the switch emptied are
    // already part of it.
    QStringList expected = Fields(Db());
    if (field >= 0) expected[field] = stored;
    QWidget* w = Control<QWidget>(control.toLatin1().constData());
    // A combo gets the row whose index is the typed number; anything else is taken to be a line
    // edit and typed over.
    if (auto* combo = qobject_cast<QComboBox*>(w))
      Pick(combo, typed.toInt());
    else
      TypeOver(qobject_cast<QLineEdit*>(w), typed);
    // The whole list is compared, so a change to any other field, reactions included, fails the
    // row.
    QCOMPARE(Fields(Db()), expected);
    QCOMPARE(form_->Doc().DBChanged(), field >= 0);
  }

  // Edited through the legacy cards, saved, loaded again: the same values
  // on the cards; built: the legacy panel record holds them. Names and
  // locations run past the 16 characters of a two-part field.
  void roundTrip_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("edits");             // "control=typed" on the panel card
    QTest::addColumn<QList<QPair<int, int>>>("bytes");  // panel record offset, value
    // Several bytes are one below the typed value: PCO 7 is at 53 as 6, the panel address 450 at
    // 54 and 55 as 449 with the low byte first (193, 1), route 4's From 200 at 64 as 199, and its
    // To 256 at 65 as 255.
    QList<QPair<int, int>> radio{{53, 6}, {54, 449 % 256}, {55, 449 / 256}, {56, 225}, {57, 2},  {58, 2},
                                 {59, 4}, {60, 0},         {61, 0},         {64, 199}, {65, 255}};
    QTest::newRow("radio channel")
        << 10 << QStringList{QStringLiteral("EditPPKRadioAddressPCO=7"),  QStringLiteral("EditPPKRadioAddressPPK=450"),
                             QStringLiteral("ComboBoxPPKControlCanal=5"), kRetrans[0] + QStringLiteral("=3"),
                             kRetrans[1] + QStringLiteral("=5"),          kRetrans[2] + QStringLiteral("="),
                             kRetrans[3] + QStringLiteral("="),           kRetrans[6] + QStringLiteral("=200"),
                             kRetrans[7] + QStringLiteral("=256")}
        << radio;
    // Each number occupies a zero-padded run: the mobile at 17 to 30, the SMS centre at 31 to 44
    // (14 bytes each), the PIN at 45 to 52. The 13-character mobile leaves byte 30 at 0.
    const QByteArray mobile = "+380501234567", sms = "+380672000001", pin = "97531";
    QList<QPair<int, int>> gsm;
    for (int i = 0; i < 14; ++i) {
      gsm << QPair<int, int>{17 + i, i < mobile.size() ? mobile[i] : 0};
      gsm << QPair<int, int>{31 + i, i < sms.size() ? sms[i] : 0};
    }
    for (int i = 0; i < 8; ++i) gsm << QPair<int, int>{45 + i, i < pin.size() ? pin[i] : 0};
    QTest::newRow("GSM modem") << 8
                               << QStringList{QStringLiteral("EditPPKMobNumberPCN=") + QLatin1String(mobile),
                                              QStringLiteral("EditPPKNumberSMS=") + QLatin1String(sms),
                                              QStringLiteral("EditPPKPinCode=") + QLatin1String(pin)}
                               << gsm;
    const QByteArray srp = "20304050607080";
    // Byte 2 holds the protocol code 7, and the fourteen digits of the number follow at 3 to 16.
    QList<QPair<int, int>> modem{{2, 7}};
    for (int i = 0; i < 14; ++i) modem << QPair<int, int>{3 + i, srp[i]};
    QTest::newRow("radio modem, from a file")
        << 7 << QStringList{QStringLiteral("EditPPKNumberSRP=") + QLatin1String(srp)} << modem;
  }
  void roundTrip() {
    QFETCH(int, code);
    QFETCH(QStringList, edits);
    using Bytes = QList<QPair<int, int>>;
    QFETCH(Bytes, bytes);
    LoadSite();
    // The directory and the files written into it are removed when the test function returns.
    QTemporaryDir dir;
    auto* protocol = Control<QComboBox>("ComboBoxPPKWorkRegim");
    Select(Db().PanelNode, false);
    if (code == 7)
      SetProtocol(7);
    else
      Pick(protocol, protocol->findData(code));
    // "path|control=value": what is typed (a combo: the row chosen), and
    // shown again after the file.
    QStringList plan;
    // Each panel edit is prefixed with the panel's tree path, so every step reads
    // "path|control=value".
    for (const QString& e : edits) plan << QStringLiteral("ППК Ворсан|") + e;
    const QString bus = QStringLiteral("ППК Ворсан/Интерфейс 485/");
    // These names, locations and the user's name run well past 16 characters, so they test that
    // long texts survive the file.
    plan << bus +
                QStringLiteral("02 > Ворсан - ШВ8|EditAdapterLocate=Склад, щиток у ворот, справа от погрузочной рампы")
         << bus + QStringLiteral("03 > Ворсан - ПУ8|EditKeyboardLocate=Кабинет директора, у стола, слева от окна")
         << QStringLiteral("ППК Ворсан/Ворсан - БМ8/02 > Шлейф|EditZoneName=Витрина з боку вулиці Миргородської")
         << QStringLiteral("Помещения/Группа 002|EditGroupName=Склад готової продукції та тари")
         << QStringLiteral("Помещения/Группа 002|EditGroupRoomNumber=207")
         << QStringLiteral(
                "Помещения/002 > Пользователь|EditUserFIO=Мирошниченко Оксана Володимирівна, старший продавець");
    // For "Помещения/Группа 002|EditGroupRoomNumber=207", this shows the group card and returns
    // its child named "EditGroupRoomNumber"; the search is within that card only.
    auto control = [&](const QString& step) {
      QWidget* card = ShowPath(step.section(QLatin1Char('|'), 0, 0));
      const QByteArray name = step.section(QLatin1Char('|'), 1).section(QLatin1Char('='), 0, 0).toLatin1();
      return Find<QWidget>(card, name.constData());
    };
    // Takes everything after the first "=", which here is "207"; none of the paths or names
    // contains "=".
    auto typed = [](const QString& step) { return step.section(QLatin1Char('='), 1); };
    for (const QString& step : plan) {
      QWidget* w = control(step);
      if (auto* combo = qobject_cast<QComboBox*>(w))
        Pick(combo, typed(step).toInt());
      else
        TypeOver(qobject_cast<QLineEdit*>(w), typed(step));
    }
    // None of the edits above may raise a message box.
    QVERIFY(host_->boxes.empty());
    // Snapshot of the panel fields, compared after the file has been written, erased and read
    // back.
    const QStringList panel = Fields(Db());

    const QString file = dir.filePath(QStringLiteral("shop.dcf"));
    host_->files = {file};
    Action(form_.get(), "MenuDBWriteDB")->trigger();
    // Writing the file clears the changed flag; with it still set, erasing could ask about unsaved
    // changes.
    QVERIFY(!form_->Doc().DBChanged());
    // Queues a "yes" for the confirmation that erasing asks for.
    host_->answers = {true};
    Action(form_.get(), "MenuDBErace")->trigger();
    QVERIFY(!Db().Exists());
    host_->files = {file};
    Action(form_.get(), "MenuDBReadDB")->trigger();
    QVERIFY(Db().Exists());
    QCOMPARE(Fields(Db()), panel);
    for (const QString& step : plan) {
      QWidget* w = control(step);
      auto* combo = qobject_cast<QComboBox*>(w);
      // A combo must show the picked row again, compared as its index in text; a line edit must
      // show exactly what was typed.
      QCOMPARE(combo ? QString::number(combo->currentIndex()) : qobject_cast<QLineEdit*>(w)->text(), typed(step));
    }

    host_->files = {dir.filePath(QStringLiteral("shop.rom"))};
    // Builds the legacy image into shop.rom; DBStoreArray then holds the built bytes.
    Action(form_.get(), "MenuDBWriteHex")->trigger();
    // Any message box during the build fails the test, with the box texts as the message.
    QVERIFY2(host_->boxes.empty(), qPrintable(host_->BoxTexts().join(QLatin1Char('\n'))));
    const ImageArray& image = form_->Doc().DBStoreArray();
    for (const auto& [offset, value] : bytes) {
      const QByteArray name = QByteArray::number(offset);
      // The offset serves as the failure message, so a mismatch names the byte.
      QVERIFY2(image[static_cast<std::size_t>(offset)] == value, name.constData());
    }
    // FieldOffset gives the room number's place for group index 1 in the legacy layout; the value
    // is two bytes, low first, so 207 is stored as 207 and 0.
    const int room = FieldOffset(Variant::Legacy, GroupField::RoomNumber, 1);
    QCOMPARE(image[static_cast<std::size_t>(room)] + 256 * image[static_cast<std::size_t>(room + 1)], 207);
  }

  // Every card of the example shop shows its texts in full; the panel
  // card and the group card are kept for people to look at.
  void screenshots() {
    LoadSite();
    // at() throws when the example tree has fewer children than expected, rather than reading past
    // the end.
    auto child = [](const Node* parent, std::size_t i) { return parent->Children.at(i).get(); };
    const Node* bus = Db().Rs485Node;
    const Node* users = Db().RoomsNode;
    struct Shot {
      const char* name;  // kept under velkor-legacy-card-<name>.png, or not kept
      const Node* node;
      bool rooms;
      const char* page;
    };
    // Each card is reached through its node's position in the example tree: bus child 1 is the
    // adapter, bus child 2 the keyboard, the adapter's first child a zone, and the third child of
    // bus child 5 an output.
    const Shot shots[] = {
        {"panel", Db().PanelNode, false, "TabSheetPPK"},
        {"group", Group(1), true, "TabSheetGroup"},
        {nullptr, Db().BaseModuleNode, false, "TabSheetController"},
        {nullptr, child(bus, 1), false, "TabSheetAdapter"},
        {nullptr, child(bus, 2), false, "TabSheetKeyboard"},
        {nullptr, child(child(bus, 1), 0), false, "TabSheetZone"},
        {nullptr, child(child(bus, 5), 2), false, "TabSheetOutput"},
        {nullptr, child(users, 0), true, "TabSheetUser"},
    };
    for (const Shot& s : shots) {
      // The rooms flag selects the node in the rooms tree instead of the device tree.
      Select(s.node, s.rooms);
      // The card shown must be the expected tab page, so a wrong node is caught before its texts
      // are checked.
      QCOMPARE(CurrentCard()->objectName(), QLatin1String(s.page));
      // CutTexts returns the texts the card does not show in full; any entry fails the row and is
      // listed.
      const QStringList cut = CutTexts(CurrentCard());
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
      // Only named shots are saved, and each grab takes the whole form rather than the card alone.
      if (s.name)
        QVERIFY(form_->grab().save(
            QStringLiteral(VELKOR_SHOTS_DIR "/velkor-legacy-card-%1.png").arg(QLatin1String(s.name))));
    }
  }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CardsLegacyTest)
#include "cards_legacy_test.moc"
