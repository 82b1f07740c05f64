// The panel, module, adapter, keyboard and group cards driven as a user
// would: every edit reaches its field and no other, the fields that apply
// follow the protocol and the counts, the renumbering asks until a number is
// free, and what the cards set survives a file and reaches the image.

#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "gui_support.h"
#include "layout/image_fields.h"
#include "model/compose.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// The node of the bus device with this net number, or of the group with
// this number.
Node* BusDevice(const Database& db, int number) {
  // Returns the first child of the RS-485 node whose net number matches, or nullptr. Each child is
  // read as an adapter without a type check. Callers such as AddBusKeyboard use the result
  // directly, so the number has to exist in the loaded example.
  for (const auto& child : db.Rs485Node->Children)
    if (child->As<TAdapter>()->NetNumber == number) return child.get();
  // Reached only when no child on the bus carries the number.
  return nullptr;
}
Node* Group(const Database& db, int number) {
  // Unlike BusDevice, this checks the result of As<TGroup>(), so children of the rooms node that
  // are not groups are passed over. The first group with the number wins.
  for (const auto& child : db.RoomsNode->Children)
    if (const TGroup* g = child->As<TGroup>(); g && g->Number == number) return child.get();
  return nullptr;
}

// Names the row of a table when a check in it fails.
class CaseTrace {
 public:
  // Only the pointer is kept, not a copy of the text. Callers pass literals, or the constData of a
  // QByteArray declared just before the trace, so the text lives until the destructor runs.
  explicit CaseTrace(const char* name) : name_(name) {}
  ~CaseTrace() {
    // A failing QCOMPARE or QVERIFY returns from the test function. This destructor then runs as
    // the loop's scope is left and names the row that failed. After a passing row it prints
    // nothing.
    if (QTest::currentTestFailed()) qWarning("in the case of %s", name_);
  }
  // Not copyable, so each trace object prints its warning at most once.
  CaseTrace(const CaseTrace&) = delete;
  CaseTrace& operator=(const CaseTrace&) = delete;

 private:
  const char* name_;
};

// Key presses carrying each character, to whichever control has the focus
// (QTest's own typing knows Latin letters only).
void TypeText(const QString& text) {
  // Each character goes out as its own KeyPress with key code 0 and the character as its text. No
  // KeyRelease is sent. This is enough for a line edit or spin box to insert the text, including
  // Cyrillic.
  for (const QChar c : text) {
    // The focus is read again for every character. If a control moves the focus partway through,
    // the rest of the text goes to the new control. locationRunsThroughBothParts relies on this
    // when the location runs over into its second edit.
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(focus, &press);
  }
}

// What the user does to a control: types over its text (a masked edit from
// its first position), sets a spin edit, chooses a row, clicks.
using Gesture = std::function<void(QWidget*)>;
// selectAll makes the typing replace the old text. With an input mask, setCursorPosition(0) drops
// that selection, so the typing overwrites the masked positions from the start instead. The widget
// must be a QLineEdit, since the cast result is used unchecked.
Gesture Typed(const QString& text) {
  return [text](QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    edit->setFocus();
    edit->selectAll();
    if (!edit->inputMask().isEmpty()) edit->setCursorPosition(0);
    TypeText(text);
  };
}
// setValue clamps to the spin box's range and signals only on a real change. For example,
// Spun(1000) on a box limited to 255 leaves 255. If 255 is already shown, the stored field does
// not change at all.
Gesture Spun(int value) {
  return [value](QWidget* w) { qobject_cast<QSpinBox*>(w)->setValue(value); };
}
Gesture Picked(int row) {
  return [row](QWidget* w) { Pick(qobject_cast<QComboBox*>(w), row); };
}
// click() emits the button's signals and toggles a checkable box or radio button, just as a mouse
// click would.
Gesture Clicked() {
  return [](QWidget* w) { qobject_cast<QAbstractButton*>(w)->click(); };
}

// Every stored field of an element as text, references by address: what an
// edit changed, and what it left alone.
QString Ref(const void* element) { return element ? QString::number(quintptr(element), 16) : QStringLiteral("-"); }
// Lists every panel field as text so that QCOMPARE shows exactly which one differs. The order is
// fixed, and the two lists being compared are always built by this same function. Reactions are
// compared by address through Ref, so pointing at a different output counts as a change even if
// its contents are equal.
QStringList Fields(const TPPK& p) {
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
                  QString::number(p.ConnectTimeOut),
                  QString::number(p.PcoDbNumber),
                  QString::number(p.NetNumber),
                  QString::number(p.RadioWaitTime),
                  QString::number(p.RadioNetNumber)};
  // One entry for each retranslation address, in stored order.
  for (const auto& address : p.RetranslationAddress) out << Qs(address);
  // Reactions are listed by address, with null shown as "-".
  for (const TOutput* r : {p.ReactionPower, p.ReactionTamper, p.Reaction220V, p.ReactionCapture}) out << Ref(r);
  return out;
}
// The numeric adapter fields are widened to int in one list. SerialNumber is formatted on its own
// because it can reach 0xFFFFFFFF, which is beyond int. serialNumbersValidAndInvalid stores that
// value.
QStringList Fields(const TAdapter& a) {
  QStringList out;
  for (int v : {a.IsKeyboard, a.Placement, a.DeviceType, a.NetNumber, a.ZonesTotal, a.OutputsTotal, a.SetInputsTotal,
                a.ReadersTotal, a.ZonesControlTime})
    out << QString::number(v);
  out << Qs(a.Location) << QString::number(a.SerialNumber);
  // The three reactions an adapter card can set, by address.
  for (const TOutput* r : {a.ReactionPower, a.ReactionTamper, a.ReactionConnect}) out << Ref(r);
  return out;
}
// Lists every group field in a fixed order. All keyboard slots are included by position, with an
// empty slot shown as "-". A tick that lands in a different slot therefore shows up as a
// difference.
QStringList Fields(const TGroup& g) {
  QStringList out{Qs(g.Name), Qs(g.RoomNumber), Qs(g.LongGuardNote), Ref(g.ReactionSet), Ref(g.ReactionOpen)};
  for (int v : {g.Number, g.WaitToSet, g.WaitToOpen, g.KeyboardAccess, g.AndMode, g.LongGuard, g.GuardLock,
                g.PartialSet, g.AutoAlarm, g.AlarmDelayMin, g.AlarmDelaySec})
    out << QString::number(v);
  // One entry per slot, so a slot freed in place differs from a list that was compacted.
  for (const TAdapter* k : g.Keyboards) out << Ref(k);
  // Each of the seven days becomes one text, for example "08:30-22:000": the from and to times,
  // then the day-off flag.
  for (std::size_t d = 0; d < 7; ++d)
    out << Qs(g.GuardFrom[d]) + QLatin1Char('-') + Qs(g.GuardTo[d]) + QString::number(g.DayOff[d]);
  return out;
}

// The texts of the controls in view under `root` that their control cuts
// off: captions, titles, the chosen rows of lists and read-only numbers.
QStringList ClippedTexts(QWidget* root) {
  // Collects the captions of visible controls under root whose pixel width exceeds the room their
  // control gives them.
  QStringList out;
  // findChildren is recursive, so every nested control on the card is checked.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Controls hidden relative to root, such as those on another tab page or an unused field, are
    // skipped.
    if (!w->isVisibleTo(root)) continue;
    // Each control is measured with its own font, because captions and edits may use different
    // fonts.
    const QFontMetrics metrics = w->fontMetrics();
    // Records the text when its width in pixels, measured with metrics, is larger than the room
    // given.
    auto fits = [&](const QString& text, int room) {
      if (metrics.horizontalAdvance(text) > room) out << text;
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label is checked line by line against its contents width, so a wrapped caption passes if
      // each of its lines fits.
      for (const QString& line : label->text().split(QLatin1Char('\n'))) fits(line, label->contentsRect().width());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // The keyboard box narrowed to its square shows the label behind it.
      if (button->objectName() != QStringLiteral("BitCheckBoxGroupKeyboardAccess") || button->width() > 20)
        if (button->width() < button->sizeHint().width()) out << button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      // The group box title is allowed the box width less 10 pixels for the frame.
      fits(box->title(), box->width() - 10);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // A combo's chosen row is allowed its width less 24 pixels for the drop-down arrow.
      fits(combo->currentText(), combo->width() - 24);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) {
      // Only read-only edits are checked, with 6 pixels for the frame. Editable ones are where the
      // user types, and are not checked.
      fits(edit->text(), edit->width() - 6);
    }
  }
  return out;
}

}  // namespace

// GuiFixture provides form_ and host_. host_ holds the scripted file names and yes/no answers, and
// records the boxes shown. Each slot opens its own form from an example, and cleanup closes it
// afterwards.
class CardsHardwareTest : public GuiFixture {
  Q_OBJECT

  MainForm& LoadExample(const char* file, Variant variant = Variant::Current) {
    // The example path is queued in host_->files before the read action, which takes its file name
    // from there.
    MainForm& f = Open({}, variant);
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/") + QLatin1String(file)};
    Action(&f, "MenuDBReadDB")->trigger();
    // qFatal stops the whole run. No slot can go on without its example loaded.
    if (!f.Doc().Db().Exists()) qFatal("%s not loaded", file);
    // Typing reaches the control with the focus of the active window.
    f.activateWindow();
    // Typed and TypeText send keys to QApplication::focusWidget(), which belongs to the active
    // window. Without activation the typing would reach nothing.
    if (!QTest::qWaitForWindowActive(&f)) qFatal("the window is not active");
    return f;
  }
  // Always reads through the current form. After a file is read again, nodes found earlier belong
  // to the old database and must be looked up anew.
  const Database& Db() { return form_->Doc().Db(); }
  template <class T>
  T* Control(const char* name) {
    return Find<T>(form_.get(), name);
  }
  // Clicks "Удалить" on the selected node, confirming.
  void DeleteSelected() {
    // One queued "yes" answers the confirmation that the delete button asks for.
    host_->answers = {true};
    Control<QPushButton>("BitBtnDBDel")->click();
  }
  // The maximal example with a keyboard on the bus in place of the TM
  // reader at address 15 (the example has no place left for one).
  void AddBusKeyboard() {
    // Address 15 holds a reader with children in this example. They are deleted from the front one
    // at a time, because each delete changes Children, until none are left. Only then is the
    // reader itself deleted.
    Node* reader = BusDevice(Db(), 15);
    while (!reader->Children.empty()) {
      Select(reader->Children.front().get(), false);
      DeleteSelected();
    }
    Select(reader, false);
    DeleteSelected();
    Select(Db().Rs485Node, false);
    QStringList log;
    // The add dialog is answered with net number 15, the address just freed. The log must then
    // show that the dialog closed exactly once.
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("15")}}, 3}}, &log);
    Control<QPushButton>("BitBtn485ADDAdapter")->click();
    // A failure here returns from this helper only. The calling slot goes on, but the test is
    // already marked as failed.
    QCOMPARE(log, QStringList{QStringLiteral("closed")});
  }
  void Shot(const char* name) {
    // The clip check comes first. QVERIFY2 returns before the grab if any caption is cut off, so
    // no picture is saved for a card that fails.
    const QStringList clipped = ClippedTexts(CurrentCard());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    QVERIFY(form_->grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/velkor-card-%1.png").arg(QLatin1String(name))));
  }

 private slots:
  // Runs once before any slot.
  void initTestCase() { InitGuiTests(); }
  // Runs after each slot and after each data row, so no form carries over into the next one.
  void cleanup() { CloseForm(); }

  // Each edit of the panel card reaches its field and no other; a field
  // the protocol does not use takes nothing, whatever its control reports.
  void panelEditsSetTheirFieldAlone() {
    LoadExample("small-office.dcf");
    Select(Db().PanelNode, false);
    auto* protocol = Control<QComboBox>("ComboBoxPPKWorkRegim");
    // Row n of a reaction combo holds ReactionList[n].Item, and row 0 means no reaction. The cases
    // below rely on this when Picked(1) gives first, Picked(3) gives third and Picked(0) gives
    // nullptr.
    TOutput* first = Db().ReactionList[1].Item;
    TOutput* third = Db().ReactionList[3].Item;
    struct Case {
      int protocol;
      const char* control;
      Gesture act;
      std::function<void(TPPK&)> expect;
    };
    // Rows run in order on the same panel, so each starts from what the previous rows left. Stored
    // values show the limits of the edits: 15 SRP digits keep 14, and "3456" keeps "345". The mask
    // supplies the +380 prefix. The last four rows choose protocols that do not use their control,
    // so nothing may change.
    const Case cases[] = {
        {4, "EditPPKName", Typed(QStringLiteral("Склад №2")), [](TPPK& p) { p.Name = "Склад №2"_w; }},
        {8, "MaskEditPPKMobNumberPCN", Typed(QStringLiteral("501234567")),
         [](TPPK& p) { p.PcnMobileNumber = "+380501234567"; }},
        {8, "MaskEditPPKNumberSMS", Typed(QStringLiteral("672000001")),
         [](TPPK& p) { p.SmsCenterNumber = "+380672000001"; }},
        {11, "EditPPKNumberSRP", Typed(QStringLiteral("123456789012345")),
         [](TPPK& p) { p.SrpNumber = "12345678901234"; }},
        {10, "EditPPKRadioAddressPCO", Typed(QStringLiteral("12")), [](TPPK& p) { p.RadioAddressPco = "12"; }},
        {10, "EditPPKRadioAddressPPK", Typed(QStringLiteral("3456")), [](TPPK& p) { p.RadioAddressPpk = "345"; }},
        {10, "ComboBoxPPKControlCanal", Picked(9), [](TPPK& p) { p.ControlCanalTime = 9; }},
        {2, "SpinEditPPKNumber", Spun(1000), [](TPPK& p) { p.PcoDbNumber = 1000; }},
        {6, "SpinEditPPKNumber", Spun(1000), [](TPPK&) {}},  // the protocol's maximum, 255, is kept already
        {6, "SpinEditPPKNumber", Spun(200), [](TPPK& p) { p.PcoDbNumber = 200; }},
        {7, "SpinEditPPKNetNumber", Spun(128), [](TPPK& p) { p.NetNumber = 128; }},
        {4, "SpinEditPPKResetTimeOut", Spun(90), [](TPPK& p) { p.ConnectTimeOut = 90; }},
        {4, "SpinEditPPKResetReasons", Spun(0), [](TPPK& p) { p.ConnectReasons = 0; }},
        {4, "ComboBoxPPKReactionTamper", Picked(0), [](TPPK& p) { p.ReactionTamper = nullptr; }},
        {4, "ComboBoxPPKReactionPower", Picked(1), [&](TPPK& p) { p.ReactionPower = first; }},
        {4, "ComboBoxPPKReaction220V", Picked(3), [&](TPPK& p) { p.Reaction220V = third; }},
        {4, "ComboBoxPPKReactionCapture", Picked(0), [](TPPK& p) { p.ReactionCapture = nullptr; }},
        {4, "SpinEditPPKNumber", Spun(500), [](TPPK&) {}},
        {1, "SpinEditPPKResetReasons", Spun(9), [](TPPK&) {}},
        {12, "SpinEditPPKResetTimeOut", Spun(50), [](TPPK&) {}},
        {4, "MaskEditPPKMobNumberPCN", Typed(QStringLiteral("501234567")), [](TPPK&) {}},
    };
    for (const Case& c : cases) {
      const CaseTrace trace(c.control);
      // The protocol is chosen before the changed flag is cleared and the snapshot is taken.
      // Whatever the switch itself resets, such as PcoDbNumber dropping to 255 for protocol 6,
      // does not count as part of the edit.
      Pick(protocol, protocol->findData(c.protocol));
      form_->Doc().SetDBChanged(false);
      const TPPK before = *Db().Panel();
      TPPK expected = before;
      c.act(Control<QWidget>(c.control));
      c.expect(expected);
      // expected is the snapshot with only the case's own change applied, so any other field that
      // moved makes the lists differ.
      QCOMPARE(Fields(*Db().Panel()), Fields(expected));
      // The document counts as changed exactly when some field differs. An edit that changes
      // nothing must leave DBChanged false.
      QCOMPARE(form_->Doc().DBChanged(), Fields(expected) != Fields(before));
    }
  }

  // Which fields apply follows the protocol; the protocol itself resets the
  // restart check for the GSM modems and the radio channel, and showing the
  // card drops a channel check the protocol does not use.
  void panelFieldsFollowTheProtocol() {
    LoadExample("small-office.dcf");
    Select(Db().PanelNode, false);
    auto* protocol = Control<QComboBox>("ComboBoxPPKWorkRegim");
    // Bit flags, so one unsigned value per case can name every control group that applies.
    enum : unsigned { Number = 1, Net = 2, Reasons = 4, TimeOut = 8, Gsm = 16, Radio = 32 };
    struct Case {
      int code;
      unsigned applicable;
      int reasons, timeOut;  // after the choice; the fixture starts from 1 and 20
    };
    // The table encodes the worked values. Protocol 10 raises the time-out from 20 to 120.
    // Protocols 12 and 8 drop the restart reasons to 0. The channel check of 4 is kept only by
    // protocol 10, and PcoDbNumber becomes 255 only for protocol 6.
    const Case cases[] = {
        {1, 0, 1, 20},
        {4, Reasons | TimeOut, 1, 20},
        {11, Reasons | TimeOut, 1, 20},
        {10, Reasons | TimeOut | Radio, 1, 120},
        {12, Reasons, 0, 20},
        {14, 0, 1, 20},
        {8, Reasons | Gsm, 0, 20},
        {5, 0, 1, 20},
        {7, Number | Net | Reasons | TimeOut, 1, 20},
        {2, Number | Net | Reasons | TimeOut, 1, 20},
        {6, Number, 1, 20},
    };
    // Each control is paired with the flag that enables it. Gsm covers two edits and Radio covers
    // three controls.
    const std::pair<const char*, unsigned> controls[] = {
        {"SpinEditPPKNumber", Number},        {"SpinEditPPKNetNumber", Net},     {"SpinEditPPKResetReasons", Reasons},
        {"SpinEditPPKResetTimeOut", TimeOut}, {"MaskEditPPKMobNumberPCN", Gsm},  {"MaskEditPPKNumberSMS", Gsm},
        {"EditPPKRadioAddressPCO", Radio},    {"EditPPKRadioAddressPPK", Radio}, {"ComboBoxPPKControlCanal", Radio}};
    for (const Case& c : cases) {
      const QByteArray name = QByteArray::number(c.code);
      const CaseTrace trace(name.constData());
      // The same starting values are written before every pick, so each case is independent of the
      // protocol chosen before it.
      form_->Doc().ChangeElement(*Db().PanelNode->Data, [&] {
        TPPK& p = *Db().Panel();
        p.ConnectReasons = 1;
        p.ConnectTimeOut = 20;
        p.ControlCanalTime = 4;
        p.RadioAddressPco = "7";
        p.PcnMobileNumber = "+380501234567";
        p.PcoDbNumber = 1000;
      });
      Pick(protocol, protocol->findData(c.code));
      const TPPK& p = *Db().Panel();
      QCOMPARE(int(p.Protocol), c.code);
      QCOMPARE(int(p.ConnectReasons), c.reasons);
      QCOMPARE(int(p.ConnectTimeOut), c.timeOut);
      QCOMPARE(int(p.ControlCanalTime), c.code == 10 ? 4 : 0);
      QCOMPARE(int(p.PcoDbNumber), c.code == 6 ? 255 : 1000);
      // A control that does not apply must be disabled and must show nothing: 0 for a spin box, an
      // empty text for an edit, and no chosen row for a combo.
      for (const auto& [control, flag] : controls) {
        auto* w = Control<QWidget>(control);
        const bool on = (c.applicable & flag) != 0;
        QVERIFY2(w->isEnabled() == on, control);
        if (auto* spin = qobject_cast<QSpinBox*>(w); spin && !on) QCOMPARE(spin->value(), 0);
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !on) QCOMPARE(edit->text(), QString());
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && !on) QCOMPARE(combo->currentIndex(), -1);
      }
      // The number's range is checked only where it applies: up to 255 under protocol 6, up to
      // 1000 otherwise.
      if (c.applicable & Number) QCOMPARE(Control<QSpinBox>("SpinEditPPKNumber")->maximum(), c.code == 6 ? 255 : 1000);
      // Protocol 11 shows the SRP edit in place of the mobile number, hides the SMS label and
      // renames the PCN label. The SRP edit stays enabled whether or not it is shown.
      const bool srp = c.code == 11;
      QCOMPARE(Control<QWidget>("EditPPKNumberSRP")->isVisible(), srp);
      QVERIFY(Control<QWidget>("EditPPKNumberSRP")->isEnabled());
      QCOMPARE(Control<QWidget>("MaskEditPPKMobNumberPCN")->isVisible(), !srp);
      QCOMPARE(Control<QWidget>("LabelPPKNumberSMS")->isVisible(), !srp);
      QCOMPARE(Control<QLabel>("LabelPPKMobNumberPCN")->text(),
               srp ? QStringLiteral("Адрес ПЦО:") : QStringLiteral("Номер ПЦО:"));
      const QStringList clipped = ClippedTexts(CurrentCard());
      QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    }
    // No restart check, no time to wait for it; the card shown again at
    // every digit typed does not get in the way of the next.
    Pick(protocol, protocol->findData(4));
    QVERIFY(Control<QWidget>("SpinEditPPKResetTimeOut")->isEnabled());
    auto* reasons = Control<QSpinBox>("SpinEditPPKResetReasons");
    // Zero restart reasons means no restart check, so the time-out spin box turns disabled at
    // once.
    reasons->setValue(0);
    QVERIFY(!Control<QWidget>("SpinEditPPKResetTimeOut")->isEnabled());
    reasons->setFocus();
    reasons->selectAll();
    // After the first digit, ConnectReasons is nonzero and the time-out is enabled again. The
    // later digits must still reach the same spin box, ending at 125.
    TypeText(QStringLiteral("125"));
    QCOMPARE(int(Db().Panel()->ConnectReasons), 125);
    QVERIFY(Control<QWidget>("SpinEditPPKResetTimeOut")->isEnabled());
  }

  // The base module's 8 or 16 zones: the switch recounts and renames, is
  // locked while a zone above 8 exists and closed when 8 more zones would
  // exceed the panel's 128.
  void baseModuleSwitchesItsZones() {
    LoadExample("small-office.dcf");
    Select(Db().BaseModuleNode, false);
    auto* eight = Control<QRadioButton>("RadioButtonController1");
    auto* sixteen = Control<QRadioButton>("RadioButtonController2");
    auto* module = Control<QLineEdit>("EditControllerController");
    // The caption the hardware tree model shows for the base module node. It is compared with the
    // module edit after each switch.
    auto baseCaption = [&] { return form_->HardwareModel().IndexOf(Db().BaseModuleNode).data().toString(); };
    QVERIFY(Control<QWidget>("PanelControllerAdditionZones")->isVisible());
    QVERIFY(eight->isChecked() && eight->isEnabled() && sixteen->isEnabled());
    QCOMPARE(module->text(), QStringLiteral("Ворсан - БМ8"));
    QVERIFY(!Control<QWidget>("EditControllerLocate")->isEnabled());
    QCOMPARE(Control<QLineEdit>("EditControllerLocate")->text(), QStringLiteral("Расположен в корпусе ППК"));
    QVERIFY(!Control<QWidget>("BitCheckBoxController")->isVisible());
    QCOMPARE(Control<QLabel>("LabelControllerZonesTotal")->text(), QStringLiteral("Всего доступно шлейфов:  8"));
    QVERIFY(!Control<QWidget>("BitBtnControllerZoneAdd")->isEnabled());

    // Cleared so that the check after the click shows the switch itself marked the document as
    // changed.
    form_->Doc().SetDBChanged(false);
    sixteen->click();
    QCOMPARE(int(Db().BaseModule()->ZonesTotal), 16);
    QVERIFY(Db().Module16Zones && form_->Doc().DBChanged());
    QCOMPARE(baseCaption(), QStringLiteral("Ворсан - БМ16"));
    QCOMPARE(module->text(), QStringLiteral("Ворсан - БМ16"));
    QCOMPARE(Control<QLabel>("LabelControllerZonesTotal")->text(), QStringLiteral("Всего доступно шлейфов:  16"));
    QVERIFY(Control<QWidget>("BitBtnControllerZoneAdd")->isEnabled());

    // Zone 9 locks the switch; without it the module goes back to 8.
    QStringList log;
    // A zone numbered 9 fits only in a 16-zone module. Adding it must set Module16Locked and
    // disable both radio buttons.
    AnswerDialogs({{"TZoneForm",
                    {{"EditZoneNumber", QStringLiteral("9")},
                     {"EditZoneGroupNumber", QStringLiteral("1")},
                     {"EditZoneInGroupNumber", QStringLiteral("5")}}}},
                  &log);
    Control<QPushButton>("BitBtnControllerZoneAdd")->click();
    QVERIFY(Db().Module16Locked);
    // Selected again so the card is rebuilt from the model and shows the locked switch.
    Select(Db().BaseModuleNode, false);
    QVERIFY(!eight->isEnabled() && !sixteen->isEnabled() && sixteen->isChecked());
    // The zone with number 9 in the adapter is the one selected. Deleting it unlocks the switch.
    for (const auto& child : Db().BaseModuleNode->Children)
      if (const TZone* z = child->As<TZone>(); z && z->NumberInAdapter == 9) Select(child.get(), false);
    DeleteSelected();
    Select(Db().BaseModuleNode, false);
    QVERIFY(eight->isEnabled());
    eight->click();
    QCOMPARE(int(Db().BaseModule()->ZonesTotal), 8);
    QCOMPARE(baseCaption(), QStringLiteral("Ворсан - БМ8"));

    // Zone adapters on the bus up to 120 zones leave room for 8 more.
    for (const auto& [adapters, open] : {std::pair{14, true}, std::pair{15, false}}) {
      MainForm& f = Open();
      NewDatabase();
      (void)f.Doc().Edit([n = adapters](Database& db) {
        for (int i = 1; i <= n; ++i) AddBusDeviceNode(db, 1, static_cast<byte>(i));
        ProcessDataBase(db);
        return true;
      });
      Select(Db().BaseModuleNode, false);
      // Confirms each added bus device brought 8 zones before the switch is judged.
      QCOMPARE(Db().TotalZones, 8 + adapters * 8);
      QCOMPARE(Control<QWidget>("RadioButtonController2")->isEnabled(), open);
    }
  }

  // The other modules: the zone reaction time only with zones, and the
  // filter box of "Ворсан - ПУП", which shares the same byte.
  void moduleSettingsStoreTheirByte() {
    LoadExample("small-office.dcf");
    Select(Db().BaseModuleNode, false);
    // Row 3 of the zone reaction time combo stores 3: the row index is the stored code.
    Pick(Control<QComboBox>("ComboBoxControllerZonesControlTime"), 3);
    QCOMPARE(int(Db().BaseModule()->ZonesControlTime), 3);

    Select(Db().PanelNode, false);
    QStringList log;
    AnswerDialogs({{"TControllerForm", {}, 3}}, &log);  // "Ворсан - ПУП"
    Control<QPushButton>("BitBtnPPKAddModule")->click();
    Node* pup = nullptr;
    for (const auto& child : Db().PanelNode->Children)
      if (const TAdapter* a = child->As<TAdapter>(); a && a->DeviceType == 4) pup = child.get();
    QVERIFY(pup);
    Select(pup, false);
    auto* filter = Control<QCheckBox>("BitCheckBoxController");
    QVERIFY(filter->isVisible() && !filter->isChecked());
    QVERIFY(!Control<QWidget>("PanelControllerAdditionZones")->isVisible());
    QVERIFY(!Control<QWidget>("ComboBoxControllerZonesControlTime")->isEnabled());
    QCOMPARE(Control<QComboBox>("ComboBoxControllerZonesControlTime")->currentIndex(), -1);
    QVERIFY(Control<QPushButton>("BitBtnDBDel")->isEnabled());
    // The filter box writes 240 or 0 into the same ZonesControlTime byte the reaction time would
    // use. That is why the time combo is disabled and shows no row for this module. Each click
    // toggles the box and must be mirrored by the document's BitCheckBoxController.
    for (const auto& [ticked, stored] : {std::pair{true, 240}, std::pair{false, 0}}) {
      filter->click();
      QCOMPARE(filter->isChecked(), ticked);
      QCOMPARE(int(pup->As<TAdapter>()->ZonesControlTime), stored);
      QCOMPARE(form_->Doc().BitCheckBoxController(), ticked);
    }
  }

  // The adapter and keyboard cards of either program: each edit reaches
  // its field alone; the keyboard offers no power reaction and keeps the
  // one it has; nothing is programmed from here.
  void busDeviceEditsSetTheirFieldAlone_data() {
    // The legacy example puts its keyboard at net number 3, while the current one puts it at 6.
    // The adapter is at 2 in both.
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<int>("adapterNumber");
    QTest::addColumn<int>("keyboardNumber");
    QTest::newRow("current") << false << 2 << 6;
    QTest::newRow("legacy") << true << 2 << 3;
  }
  void busDeviceEditsSetTheirFieldAlone() {
    QFETCH(bool, legacy);
    QFETCH(int, adapterNumber);
    QFETCH(int, keyboardNumber);
    if (legacy)
      LoadExample("legacy-site.dcf", Variant::Legacy);
    else
      LoadExample("small-office.dcf");
    TOutput* first = Db().ReactionList[1].Item;
    TOutput* second = Db().ReactionList[2].Item;
    struct Case {
      bool keyboard;
      const char* control;
      Gesture act;
      std::function<void(TAdapter&)> expect;
    };
    // The serial number is the high group times 65536 plus the low group. For example,
    // "0000100002" is 1 * 65536 + 2 = 65538.
    const Case cases[] = {
        {false, "EditAdapterLocate", Typed(QStringLiteral("Склад")), [](TAdapter& a) { a.Location = "Склад"_w; }},
        {false, "ComboBoxAdapterZonesControlTime", Picked(2), [](TAdapter& a) { a.ZonesControlTime = 2; }},
        {false, "MaskEditAdapterSerialNumber", Typed(QStringLiteral("0000100002")),
         [](TAdapter& a) { a.SerialNumber = 65538; }},
        {false, "ComboBoxAdapterReactionPower", Picked(1), [&](TAdapter& a) { a.ReactionPower = first; }},
        {false, "ComboBoxAdapterReactionTamper", Picked(0), [](TAdapter& a) { a.ReactionTamper = nullptr; }},
        {false, "ComboBoxAdapterReactionConnect", Picked(1), [&](TAdapter& a) { a.ReactionConnect = first; }},
        {true, "EditKeyboardLocate", Typed(QStringLiteral("Вход")), [](TAdapter& a) { a.Location = "Вход"_w; }},
        {true, "MaskEditKeyboardSerialNumber", Typed(QStringLiteral("4000140007")),
         [](TAdapter& a) { a.SerialNumber = 40001u * 65536u + 40007u; }},
        {true, "ComboBoxKeyboardReactionTamper", Picked(2), [&](TAdapter& a) { a.ReactionTamper = second; }},
        {true, "ComboBoxKeyboardReactionConnect", Picked(2), [&](TAdapter& a) { a.ReactionConnect = second; }},
    };
    for (const Case& c : cases) {
      const CaseTrace trace(c.control);
      // The node is looked up again for every case and the card is selected afresh, so each edit
      // starts from a rebuilt card.
      Node* node = BusDevice(Db(), c.keyboard ? keyboardNumber : adapterNumber);
      Select(node, false);
      form_->Doc().SetDBChanged(false);
      TAdapter expected = *node->As<TAdapter>();
      c.act(Control<QWidget>(c.control));
      c.expect(expected);
      QCOMPARE(Fields(*node->As<TAdapter>()), Fields(expected));
      // Every row here changes something, so the document must be marked as changed.
      QVERIFY(form_->Doc().DBChanged());
    }

    Node* keyboard = BusDevice(Db(), keyboardNumber);
    // A power reaction is set directly on the keyboard. The card must show it disabled with no
    // reaction, while the stored reaction stays as it was.
    form_->Doc().ChangeElement(*keyboard->Data, [&] { keyboard->As<TAdapter>()->ReactionPower = first; });
    Select(keyboard, false);
    auto* power = Control<QComboBox>("ComboBoxKeyboardReactionPower");
    QVERIFY(!power->isEnabled() && !Control<QWidget>("LabelKeyboardReactionPower")->isEnabled());
    QCOMPARE(power->currentIndex(), 0);
    QCOMPARE(keyboard->As<TAdapter>()->ReactionPower, first);
    Select(BusDevice(Db(), adapterNumber), false);
    QVERIFY(Control<QWidget>("ComboBoxAdapterReactionPower")->isEnabled());
    // Either button may be absent. Where present, it must be disabled.
    for (const char* name : {"ButtonProgAD", "ButtonProgKB"}) {
      const auto* program = form_->findChild<QWidget*>(QLatin1String(name));
      QVERIFY2(!program || !program->isEnabled(), name);
    }
  }

  // A serial number is two groups of five digits; a group above 65535 is
  // kept as 0 and told when the edit is left, not while the user types.
  void serialNumbersValidAndInvalid() {
    LoadExample("small-office.dcf");
    Node* adapter = BusDevice(Db(), 2);
    Select(adapter, false);
    auto* edit = Control<QLineEdit>("MaskEditAdapterSerialNumber");
    // Shows the two groups of five digits: high group first, then the low one.
    QCOMPARE(edit->text(), QStringLiteral("10417--21002"));
    struct Case {
      QString typed;
      dword stored;
      bool told;
    };
    // A group above 65535 is kept as 0. "7000000001" has 70000 in the high group, so 1 is stored.
    // "0000165536" has 65536 in the low group, so 1 * 65536 = 65536 is stored. Both are reported.
    // "6553565535" is the largest valid value, 0xFFFFFFFF.
    const Case cases[] = {
        {QStringLiteral("0000100002"), 65538, false},
        {QStringLiteral("7000000001"), 1, true},
        {QStringLiteral("0000165536"), 65536, true},
        {QStringLiteral("6553565535"), 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
      const QByteArray name = c.typed.toLatin1();
      const CaseTrace trace(name.constData());
      host_->boxes.clear();
      Typed(c.typed)(edit);
      // Nothing is reported while the digits are being typed.
      QVERIFY(host_->boxes.empty());
      // Return ends the edit. Only then is the value stored and any error box shown.
      QTest::keyClick(edit, Qt::Key_Return);
      QCOMPARE(adapter->As<TAdapter>()->SerialNumber, c.stored);
      QCOMPARE(host_->BoxTexts(),
               c.told ? QStringList{QStringLiteral("Неправильный серийный номер!\nПовторите ввод серийного номера")}
                      : QStringList{});
      // The edit is rewritten from the stored value, so a refused group shows as zeros.
      QCOMPARE(edit->text(), SerialNumberText(c.stored));
    }
  }

  // The location on the card is one text in two edits: typing runs on into
  // the second part, Backspace at its start takes the 16th character.
  void locationRunsThroughBothParts() {
    LoadExample("small-office.dcf");
    Node* adapter = BusDevice(Db(), 2);
    Select(adapter, false);
    auto* first = Control<QLineEdit>("EditAdapterLocate");
    auto* second = Control<QLineEdit>("EditAdapterLocate1");
    QCOMPARE(first->text(), Qs(adapter->As<TAdapter>()->Location));
    const QString text = QStringLiteral("Склад, щиток у ворот");  // 20 characters
    Typed(text)(first);
    QCOMPARE(QApplication::focusWidget(), second);
    // The first edit holds 16 characters and the second takes the rest from index 16. The focus
    // has moved on, and the model holds the whole 20-character text.
    QCOMPARE(second->text(), text.mid(16));
    QCOMPARE(Qs(adapter->As<TAdapter>()->Location), text);
    second->setCursorPosition(0);
    QTest::keyClick(second, Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), first);
    // Backspace at the start of the second edit removes index 15, the last character of the first
    // edit, and moves the focus back to it.
    QCOMPARE(Qs(adapter->As<TAdapter>()->Location), text.left(15) + text.mid(16));
  }

  // A bus device or group takes a new number only while no other holds it;
  // the dialog comes back with the refused number, and the tree follows.
  void renumbering() {
    LoadExample("small-office.dcf");
    QStringList log;
    QString reopened;
    // The captions of a node's children in tree order, used to check where a renumbered device
    // ends up.
    auto childCaptions = [](const Node* parent) {
      QStringList out;
      for (const auto& child : parent->Children) out << Qs(child->Caption);
      return out;
    };

    // Adapters and keyboards share the numbers: the adapter may not take
    // the keyboard's 6, the keyboard not the adapter's 1.
    Node* adapter = BusDevice(Db(), 2);
    Select(adapter, false);
    // The first answer, 6, is refused. The dialog then comes back, and the check run on it
    // confirms that it shows the refused 6 with the type combo locked on row 1. The second answer,
    // 9, is accepted.
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("6")}}},
                   {"TAdapterForm",
                    {{"EditSaNumber", QStringLiteral("9")}},
                    -1,
                    true,
                    [&] {
                      QWidget* dialog = QApplication::activeModalWidget();
                      reopened = Find<QLineEdit>(dialog, "EditSaNumber")->text();
                      QVERIFY(!Find<QWidget>(dialog, "ComboBoxSAType")->isEnabled());
                      QVERIFY(!Find<QWidget>(dialog, "LabelSAType")->isEnabled());
                      QCOMPARE(Find<QComboBox>(dialog, "ComboBoxSAType")->currentIndex(), 1);
                    }}},
                  &log);
    Control<QPushButton>("BitBtnAdapterChangeNetNumber")->click();
    QCOMPARE(host_->BoxTexts().last(), QStringLiteral("Адаптер с указанным номером уже существует"));
    QCOMPARE(reopened, QStringLiteral("6"));
    QCOMPARE(int(adapter->As<TAdapter>()->NetNumber), 9);
    // The renumbered adapter moves after 06, so the children stay in number order.
    QCOMPARE(childCaptions(Db().Rs485Node),
             (QStringList{QStringLiteral("01 > Ворсан - ШВ3"), QStringLiteral("03 > Ворсан - ИВ4"),
                          QStringLiteral("04 > Ворсан - ИР4"), QStringLiteral("05 > ТМ |ЧТР|ЧТБ"),
                          QStringLiteral("06 > Ворсан - ПУ8"), QStringLiteral("09 > Ворсан - ШВ8")}));
    QCOMPARE(VisibleTree(), QStringLiteral("09 > Ворсан - ШВ8"));
    QCOMPARE(Control<QLineEdit>("EditAdapterNetNumber")->text(), QStringLiteral("9"));

    Node* keyboard = BusDevice(Db(), 6);
    Select(keyboard, false);
    const std::size_t boxes = host_->boxes.size();
    // 1 belongs to the adapter and is refused with one box. 6 is the keyboard's own number and is
    // accepted without a box.
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("1")}}},
                   {"TAdapterForm", {{"EditSaNumber", QStringLiteral("6")}}}},
                  &log);
    Control<QPushButton>("BitBtnKeyboardChangeNetNumber")->click();
    QCOMPARE(host_->boxes.size(), boxes + 1);
    QCOMPARE(int(keyboard->As<TAdapter>()->NetNumber), 6);
    form_->Doc().SetDBChanged(false);
    // This answer leaves the number at 6 and the document unchanged.
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("12")}}, -1, false}}, &log);
    Control<QPushButton>("BitBtnKeyboardChangeNetNumber")->click();
    QCOMPARE(int(keyboard->As<TAdapter>()->NetNumber), 6);
    QVERIFY(!form_->Doc().DBChanged());

    // Groups: 3 is taken, the group's own number is not.
    Node* group = Group(Db(), 2);
    Select(group, true);
    // 3 belongs to another group and is refused. 2 is the group's own number and is accepted, so
    // the number stays 2.
    AnswerDialogs({{"TGroupForm", {{"EditGroupNumber", QStringLiteral("3")}}},
                   {"TGroupForm", {{"EditGroupNumber", QStringLiteral("2")}}}},
                  &log);
    Control<QPushButton>("BitBtnGroupChangeNumber")->click();
    QCOMPARE(host_->BoxTexts().last(), QStringLiteral("Группа с указанным номером уже существует"));
    QCOMPARE(int(group->As<TGroup>()->Number), 2);
    AnswerDialogs({{"TGroupForm", {{"EditGroupNumber", QStringLiteral("9")}}}}, &log);
    Control<QPushButton>("BitBtnGroupChangeNumber")->click();
    QCOMPARE(int(group->As<TGroup>()->Number), 9);
    // The caption pads the number to three digits, and the group moves to the end of the rooms
    // node, after the lower numbers.
    QCOMPARE(Qs(group->Caption), QStringLiteral("Группа 009"));
    QCOMPARE(Db().RoomsNode->Children.back().get(), group);
    QCOMPARE(VisibleTree(), QStringLiteral("Группа 009"));
    QCOMPARE(Control<QLineEdit>("EditGroupNumber")->text(), QStringLiteral("9"));
  }

  // Each edit of either group page reaches its field alone; a day off keeps
  // the whole day as its guarding time.
  void groupEditsSetTheirFieldAlone() {
    LoadExample("small-office.dcf");
    Node* node = Group(Db(), 2);  // a TM reader, no SET input, keyboards allowed
    TOutput* lamp = Db().GroupReactionList[1].Item;
    struct Case {
      const char* control;
      Gesture act;
      std::function<void(TGroup&)> expect;
    };
    // The minutes case types 3 and expects 2, because the spin box's accepted value is what
    // reaches the field. A day off sets the day to 00:00-23:59. Ticking it off again clears only
    // the flag and keeps those times.
    const Case cases[] = {
        {"EditGroupRoomNumber", Typed(QStringLiteral("20245")), [](TGroup& g) { g.RoomNumber = "20245"; }},
        {"EditGroupName", Typed(QStringLiteral("Бухгалтерия и касса")),
         [](TGroup& g) { g.Name = "Бухгалтерия и касса"_w; }},
        {"RadioButtonGroupAnd", Clicked(), [](TGroup& g) { g.AndMode = 1; }},
        {"RadioButtonGroupOr", Clicked(), [](TGroup& g) { g.AndMode = 0; }},
        {"BitCheckBoxGroupKeyboardAccess", Clicked(), [](TGroup& g) { g.KeyboardAccess = 0; }},
        {"SpinEditGroupWaitSet", Spun(255), [](TGroup& g) { g.WaitToSet = 255; }},
        {"SpinEditGroupWaitOpen", Spun(0), [](TGroup& g) { g.WaitToOpen = 0; }},
        {"ComboBoxGroupReactionSet", Picked(0), [](TGroup& g) { g.ReactionSet = nullptr; }},
        {"ComboBoxGroupReactionOpen", Picked(1), [&](TGroup& g) { g.ReactionOpen = lamp; }},
        {"MaskEditGroupGroupAdd11", Typed(QStringLiteral("0830")), [](TGroup& g) { g.GuardFrom[0] = "08:30"; }},
        {"MaskEditGroupGroupAdd12", Typed(QStringLiteral("2200")), [](TGroup& g) { g.GuardTo[0] = "22:00"; }},
        {"BitCheckBoxGroupGroupAdd2", Clicked(),
         [](TGroup& g) {
           g.DayOff[1] = 1;
           g.GuardFrom[1] = "00:00";
           g.GuardTo[1] = "23:59";
         }},
        {"BitCheckBoxGroupGroupAdd2", Clicked(), [](TGroup& g) { g.DayOff[1] = 0; }},
        {"BitCheckBoxGroupGroupAddLong", Clicked(), [](TGroup& g) { g.LongGuard = 1; }},
        {"BitCheckBoxGroupGroupAddLock", Clicked(), [](TGroup& g) { g.GuardLock = 1; }},
        {"BitCheckBoxGroupGroupAddPart", Clicked(), [](TGroup& g) { g.PartialSet = 1; }},
        {"BitCheckBoxGroupGroupAddAuto", Clicked(), [](TGroup& g) { g.AutoAlarm = 1; }},
        {"EditGroupGroupAddLong", Typed(QStringLiteral("Ремонт")), [](TGroup& g) { g.LongGuardNote = "Ремонт"_w; }},
        {"SpinEditGroupGroupAddMin", Spun(3), [](TGroup& g) { g.AlarmDelayMin = 2; }},
        {"SpinEditGroupGroupAddSec", Spun(59), [](TGroup& g) { g.AlarmDelaySec = 59; }},
    };
    auto* pages = Control<QTabWidget>("PageControlGroup");
    for (const Case& c : cases) {
      const CaseTrace trace(c.control);
      // Selected again for each case, so the card shows the model as the previous rows left it.
      Select(node, true);
      QWidget* control = Control<QWidget>(c.control);
      // The second tab page is made current when it contains the control, and the main page
      // otherwise.
      pages->setCurrentWidget(Control<QWidget>(pages->widget(1)->isAncestorOf(control) ? "TabSheetGroupGroupAdd"
                                                                                       : "TabSheetGroupGroupMain"));
      form_->Doc().SetDBChanged(false);
      TGroup expected = *node->As<TGroup>();
      c.act(control);
      c.expect(expected);
      QCOMPARE(Fields(*node->As<TGroup>()), Fields(expected));
      QVERIFY(form_->Doc().DBChanged());
    }
    // What is not in force cannot be edited.
    QVERIFY(!Control<QWidget>("GroupBoxGroupGroupAddTime")->isEnabled());
    Control<QCheckBox>("BitCheckBoxGroupGroupAddLong")->click();
    QVERIFY(Control<QWidget>("GroupBoxGroupGroupAddTime")->isEnabled());
    // Day 6 is disabled, and day 7 shows 00:00. Day 2 is enabled again after its day off was
    // ticked away, still showing the 00:00 the day off gave it.
    QVERIFY(!Control<QWidget>("MaskEditGroupGroupAdd61")->isEnabled());
    QCOMPARE(Control<QLineEdit>("MaskEditGroupGroupAdd71")->text(), QStringLiteral("00:00"));
    QVERIFY(Control<QWidget>("MaskEditGroupGroupAdd21")->isEnabled());
    QCOMPARE(Control<QLineEdit>("MaskEditGroupGroupAdd21")->text(), QStringLiteral("00:00"));
  }

  // Arming: by the SET device when the group has one, else from keyboards
  // as allowed; the modes only with a TM reader and something to pair it.
  void armingFollowsTheGroupsInputs() {
    LoadExample("small-office.dcf");
    auto* access = Control<QCheckBox>("BitCheckBoxGroupKeyboardAccess");
    auto* andMode = Control<QRadioButton>("RadioButtonGroupAnd");
    auto* orMode = Control<QRadioButton>("RadioButtonGroupOr");
    struct Case {
      int group;
      bool set;            // narrowed box, the SET device named
      bool modes;          // the radio buttons apply
      const char* chosen;  // the one selected, or none
    };
    const Case cases[] = {
        {1, true, false, nullptr},  // SET input, no TM reader
        {2, false, true, "RadioButtonGroupOr"},
        {3, true, true, "RadioButtonGroupAnd"},
        {4, true, false, nullptr},
    };
    for (const Case& c : cases) {
      const QByteArray name = QByteArray::number(c.group);
      const CaseTrace trace(name.constData());
      Select(Group(Db(), c.group), true);
      // A box narrowed to 20 pixels, disabled and naming the SET device, means the group is armed
      // by its SET input. In all four groups the box is ticked.
      QCOMPARE(access->width() == 20, c.set);
      QCOMPARE(access->isEnabled(), !c.set);
      QVERIFY(access->isChecked());
      QCOMPARE(Control<QWidget>("LabelGroupSetAccess")->isVisible(), c.set);
      QCOMPARE(orMode->text(), c.set ? QStringLiteral("устройство SET  ИЛИ  ТМ считыватель")
                                     : QStringLiteral("Клавиатура  ИЛИ  ТМ считыватель"));
      QCOMPARE(andMode->text(), c.set ? QStringLiteral("Устройство SET  И  ТМ считыватель")
                                      : QStringLiteral("Клавиатура  И  ТМ считыватель"));
      QCOMPARE(andMode->isEnabled(), c.modes);
      // With no mode to choose, neither radio button is checked.
      QCOMPARE(andMode->isChecked(), c.chosen && QByteArray(c.chosen) == "RadioButtonGroupAnd");
      QCOMPARE(orMode->isChecked(), c.chosen && QByteArray(c.chosen) == "RadioButtonGroupOr");
    }
    // Without keyboards the TM reader has nothing to pair with; the mode
    // stays as it was.
    Node* accounts = Group(Db(), 2);
    Select(accounts, true);
    // Keyboard access is then removed. The modes turn disabled and show no choice, while the
    // stored AndMode stays 1.
    andMode->click();
    access->click();
    QVERIFY(!andMode->isEnabled() && !andMode->isChecked() && !orMode->isChecked());
    QCOMPARE(int(accounts->As<TGroup>()->AndMode), 1);
    QVERIFY(!access->isChecked());
    // Its SET input gone, a group is armed from keyboards as it says.
    Node* servers = Group(Db(), 4);
    // Keyboard access is first cleared in the model. Once the SET input goes, the box must show
    // that value rather than a tick.
    form_->Doc().ChangeElement(*servers->Data, [&] { servers->As<TGroup>()->KeyboardAccess = 0; });
    for (const auto& child : servers->Children)
      if (child->As<TSetInput>()) Select(FindNodeOf(Db().Hardware, ElementObject(*child->Data)), false);
    DeleteSelected();
    Select(servers, true);
    QVERIFY(access->width() > 20 && access->isEnabled() && !access->isChecked());
    QVERIFY(!Control<QWidget>("LabelGroupSetAccess")->isVisible());
  }

  // The keyboard list ticks what the group's 32 slots hold; a tick takes
  // the first free slot, an untick frees its slot where it is.
  void keyboardListFillsTheSlots() {
    LoadExample("small-office.dcf");
    Node* node = Group(Db(), 2);
    TGroup& group = *node->As<TGroup>();
    Select(node, true);
    auto* list = Control<QListWidget>("CheckListBoxGroupKeyboards");
    QStringList rows;
    for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
    QCOMPARE(rows, (QStringList{QStringLiteral("ППК > Ворсан - ПУС8"), QStringLiteral("C485 > 01 > Ворсан - ШВ3"),
                                QStringLiteral("C485 > 06 > Ворсан - ПУ8")}));
    // The group's slots 0 and 1 hold the first two rows' devices.
    TAdapter* module = group.Keyboards[0];
    TAdapter* keypad = group.Keyboards[1];
    for (int r = 0; r < list->count(); ++r) QCOMPARE(list->item(r)->checkState(), Qt::Checked);

    // Unticking frees slot 0 in place. Slot 1 is not moved down.
    list->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(group.Keyboards[0], nullptr);
    QCOMPARE(group.Keyboards[1], keypad);
    // The tick takes the first free slot, which is 0 again.
    list->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(group.Keyboards[0], module);

    // With all 32 slots taken a tick is not kept, and the next display
    // shows it gone.
    list->item(2)->setCheckState(Qt::Unchecked);
    // All 32 slots are filled with one device, so a new tick has nowhere to go.
    form_->Doc().ChangeElement(*node->Data, [&] { group.Keyboards.fill(module); });
    Select(node, true);
    list->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(std::count(group.Keyboards.begin(), group.Keyboards.end(), keypad), 0);
    // Moving to another group and back rebuilds the list from the slots, which drops the tick that
    // could not be kept.
    Select(Group(Db(), 1), true);
    Select(node, true);
    QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
  }

  // The users with a right to the group, in a list window (the legacy
  // program names them by number alone); none, a box.
  void accessListNamesTheUsers_data() {
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("current") << false
                             << QStringList{QStringLiteral("Пользователь 1 Коваленко Олег Петрович (администратор)"),
                                            QStringLiteral("Пользователь 4 Ильин Сергей Викторович"),
                                            QStringLiteral("Пользователь 5 Гнатюк Ґеорґій Степанович")};
    QTest::newRow("legacy") << true
                            << QStringList{QStringLiteral("Пользователь 1 (администратор)"),
                                           QStringLiteral("Пользователь 2"), QStringLiteral("Пользователь 3"),
                                           QStringLiteral("Пользователь 6")};
  }
  void accessListNamesTheUsers() {
    QFETCH(bool, legacy);
    QFETCH(QStringList, lines);
    if (legacy)
      LoadExample("legacy-site.dcf", Variant::Legacy);
    else
      LoadExample("small-office.dcf");
    Select(Group(Db(), 1), true);
    QStringList shown;
    QString caption;
    QTimer answer;
    // The user list opens as a modal dialog, and click() does not return until it closes. This
    // timer, started before the click, polls every 10 ms, ignores other modal windows, reads the
    // list and closes it with OK.
    connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != QStringLiteral("TGetUsesForm")) return;
      caption = modal->windowTitle();
      auto* list = Find<QListWidget>(modal, "ListBoxGetUses");
      for (int r = 0; r < list->count(); ++r) shown << list->item(r)->text();
      Find<QPushButton>(modal, "BitBtnOK")->click();
    });
    answer.start(10);
    Control<QPushButton>("BitBtnGroupAccesses")->click();
    QCOMPARE(caption, QStringLiteral("Список пользователей, имеющих доступ к данной группе"));
    QCOMPARE(shown, lines);
    QVERIFY(!form_->findChild<QWidget*>(QStringLiteral("TSearchForm")) ||
            !form_->findChild<QWidget*>(QStringLiteral("TSearchForm"))->isVisible());

    (void)form_->Doc().Edit([](Database& db) {
      GroupNode(db, 7);
      return true;
    });
    host_->boxes.clear();
    Select(Group(Db(), 7), true);
    Control<QPushButton>("BitBtnGroupAccesses")->click();
    QCOMPARE(host_->BoxTexts(), QStringList{QStringLiteral("Доступ к данной группе пользователи не имеют")});
  }

  // Another node chosen, the group card opens on its first page again.
  void groupCardOpensOnItsFirstPage() {
    LoadExample("small-office.dcf");
    Select(Group(Db(), 1), true);
    auto* pages = Control<QTabWidget>("PageControlGroup");
    // The second page is left current before another group is selected.
    pages->setCurrentIndex(1);
    Select(Group(Db(), 2), true);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheetGroupGroupMain"));
  }

  // What the cards set is saved, read back and shown again, and built into
  // the image.
  void cardsSurviveAFileAndReachTheImage() {
    // The saved files live in this directory, which is removed when the slot ends.
    QTemporaryDir dir;
    LoadExample("small-office.dcf");
    auto rowOf = [](QComboBox* combo, const QString& text) {
      const int row = combo->findText(text);
      // A missing row would make every later check meaningless, so the run stops.
      if (row < 0) qFatal("no row %s", qPrintable(text));
      return row;
    };
    const QString vent = QStringLiteral("C485 > 03 > Ворсан - ИВ4 > 04 > Реле");
    struct Edit {
      const char* control;
      Gesture act;
      QString shown;  // what the control shows after the file
    };
    // Reads back what a control shows. Any control that is neither a combo nor a spin box is taken
    // to be a line edit.
    auto shown = [](QWidget* w) {
      if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
      if (auto* spin = qobject_cast<QSpinBox*>(w)) return QString::number(spin->value());
      return qobject_cast<QLineEdit*>(w)->text();
    };
    const Node* panel = Db().PanelNode;
    const Node* base = Db().BaseModuleNode;
    const Node* adapter = BusDevice(Db(), 2);
    const Node* keyboard = BusDevice(Db(), 6);
    const Node* group = Group(Db(), 2);
    // An edit with no gesture is a combo, chosen by finding the row whose text is the expected
    // one.
    const std::vector<std::tuple<const Node*, bool, std::vector<Edit>>> plan{
        {panel,
         false,
         {{"ComboBoxPPKWorkRegim", {}, QStringLiteral("СПДИ \"Ворсан-М\", тлф. линия, пакетный режим")},
          {"SpinEditPPKNumber", Spun(999), QStringLiteral("999")},
          {"SpinEditPPKNetNumber", Spun(77), QStringLiteral("77")},
          {"SpinEditPPKResetReasons", Spun(3), QStringLiteral("3")},
          {"SpinEditPPKResetTimeOut", Spun(40), QStringLiteral("40")},
          {"ComboBoxPPKReactionTamper", {}, vent}}},
        {base, false, {{"ComboBoxControllerZonesControlTime", {}, QStringLiteral("256  мс.")}}},
        {adapter,
         false,
         {{"MaskEditAdapterSerialNumber", Typed(QStringLiteral("1041721099")), QStringLiteral("10417--21099")},
          {"ComboBoxAdapterZonesControlTime", {}, QStringLiteral("512  мс.")},
          {"ComboBoxAdapterReactionTamper", {}, QStringLiteral("Нет реакции")}}},
        {keyboard,
         false,
         {{"EditKeyboardLocate", Typed(QStringLiteral("Приёмная")), QStringLiteral("Приёмная")},
          {"ComboBoxKeyboardReactionTamper", {}, vent}}},
        {group,
         true,
         {{"EditGroupRoomNumber", Typed(QStringLiteral("2024")), QStringLiteral("2024")},
          {"SpinEditGroupWaitSet", Spun(45), QStringLiteral("45")},
          {"SpinEditGroupWaitOpen", Spun(15), QStringLiteral("15")},
          {"ComboBoxGroupReactionOpen", {}, QStringLiteral("Нет реакции")},
          {"EditGroupGroupAddLong", Typed(QStringLiteral("Ремонт")), QStringLiteral("Ремонт")},
          {"SpinEditGroupGroupAddSec", Spun(15), QStringLiteral("15")}}},
    };
    for (const auto& [node, rooms, edits] : plan) {
      Select(node, rooms);
      for (const Edit& e : edits) {
        QWidget* w = Control<QWidget>(e.control);
        if (e.act)
          e.act(w);
        else
          Pick(qobject_cast<QComboBox*>(w), rowOf(qobject_cast<QComboBox*>(w), e.shown));
      }
    }

    const QString file = dir.filePath(QStringLiteral("edited.dcf"));
    host_->files = {file};
    // Write, then erase with a confirming "yes", then read the same file back.
    Action(form_.get(), "MenuDBWriteDB")->trigger();
    host_->answers = {true};
    Action(form_.get(), "MenuDBErace")->trigger();
    QVERIFY(!Db().Exists());
    host_->files = {file};
    Action(form_.get(), "MenuDBReadDB")->trigger();
    QVERIFY(Db().Exists());
    // The nodes are looked up again in the database just read, in the same order as plan. The
    // nodes in plan belong to the erased database, and only their order is used.
    const std::vector<std::pair<Node*, bool>> nodes{{Db().PanelNode, false},
                                                    {Db().BaseModuleNode, false},
                                                    {BusDevice(Db(), 2), false},
                                                    {BusDevice(Db(), 6), false},
                                                    {Group(Db(), 2), true}};
    for (std::size_t i = 0; i < plan.size(); ++i) {
      Select(nodes[i].first, nodes[i].second);
      for (const Edit& e : std::get<2>(plan[i])) {
        const CaseTrace trace(e.control);
        QCOMPARE(shown(Control<QWidget>(e.control)), e.shown);
      }
    }

    const QString rom = dir.filePath(QStringLiteral("edited.rom"));
    host_->files = {rom};
    Action(form_.get(), "MenuDBWriteHex")->trigger();
    // The whole image written out is 8064 bytes.
    QCOMPARE(QFileInfo(rom).size(), 8064);
    const ImageArray& image = form_->Doc().DBStoreArray();
    // Returns one byte of the image: the offset of field in record, plus byteAt.
    auto at = [&](const ImageField& field, int record, int byteAt = 0) {
      return int(image[static_cast<std::size_t>(FieldOffset(Variant::Current, field, record, byteAt))]);
    };
    // The adapter's record: the one with its net number on the bus.
    int shv8 = -1;
    // Adapter records 0 to 33 are searched for flag 1 and net number 2. Record 0 is read below as
    // the base module, so the match must lie above it.
    for (int r = 0; r < 34; ++r)
      if (at(AdapterField::Flags, r) == 1 && at(AdapterField::NetNumber, r) == 2) shv8 = r;
    QVERIFY(shv8 > 0);
    // Outputs are numbered down the hardware tree: "Выход UK" 0, the relay
    // of the ШВ3 1, the relays of the ИВ4 2 to 5; a reaction is its record + 1.
    const int ventReaction = 6;
    // Several bytes differ from what the card shows. PcoDbNumber 999 is stored as 998, low byte
    // first, and net number 77 as 76. The serial number 10417--21099 keeps 21099 in bytes 0 and 1
    // and 10417 in bytes 2 and 3. The room number 2024 takes two bytes, low first.
    const std::pair<int, int> bytes[] = {
        {at(PanelField::ProtocolType, 0), 2},
        {at(PanelField::PcoDbNumber, 0) + 256 * at(PanelField::PcoDbNumber, 0, 1), 998},
        {at(PanelField::NetNumber, 0), 76},
        {at(PanelField::ConnectReasons, 0), 3},
        {at(PanelField::ConnectTimeOut, 0), 40},
        {at(PanelField::TamperReaction, 0), ventReaction},
        {at(AdapterField::ZonesControlTime, 0), 2},
        {at(AdapterField::ZonesControlTime, shv8), 3},
        {at(AdapterField::TamperReaction, shv8), 0},
        {at(AdapterField::SerialNumber, shv8, 0) + 256 * at(AdapterField::SerialNumber, shv8, 1), 21099},
        {at(AdapterField::SerialNumber, shv8, 2) + 256 * at(AdapterField::SerialNumber, shv8, 3), 10417},
        {at(GroupField::WaitToSet, 1), 45},
        {at(GroupField::WaitToOpen, 1), 15},
        {at(GroupField::ReactionOpen, 1), 0},
        {at(GroupField::RoomNumber, 1) + 256 * at(GroupField::RoomNumber, 1, 1), 2024},
    };
    // The index of a row names it when its comparison fails.
    for (std::size_t i = 0; i < std::size(bytes); ++i) {
      const QByteArray name = QByteArray::number(int(i));
      const CaseTrace trace(name.constData());
      QCOMPARE(bytes[i].first, bytes[i].second);
    }
  }

  // Each card with the largest example, for people to look at.
  void screenshots() {
    LoadExample("maximal.dcf");
    // The keyboard is added first, so the keyboard card can be shown with the maximal example.
    AddBusKeyboard();
    Select(Db().PanelNode, false);
    Shot("panel");
    Select(Db().BaseModuleNode, false);
    Shot("module");
    Select(BusDevice(Db(), 1), false);
    Shot("adapter");
    Select(BusDevice(Db(), 15), false);
    // Checks that the device at 15 opens the keyboard card before its picture is taken.
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetKeyboard"));
    Shot("keyboard");
    Select(Group(Db(), 1), true);
    Shot("group");
    // The group's second page gets its own picture.
    Control<QTabWidget>("PageControlGroup")->setCurrentIndex(1);
    Shot("group-extra");
  }
};

// QTEST_MAIN creates the application and runs each private slot in order. The moc include is
// needed because the class with Q_OBJECT is declared in this file.
QTEST_MAIN(CardsHardwareTest)
#include "cards_hardware_test.moc"
