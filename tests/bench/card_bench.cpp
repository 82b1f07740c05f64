// One edit on each card of the hardware side and on the group card, with
// what it sets off, on the largest example: typing must never lag (an edit
// well under 16 ms).

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "card_bench_support.h"

namespace velkor::cardbench {

namespace {

Node* BusDevice(const Database& db, int number) {
  for (const auto& child : db.Rs485Node->Children)
    if (child->As<TAdapter>()->NetNumber == number) return child.get();
  return nullptr;
}

// Panel: the protocol switched between the telephone line and the radio
// channel; the card is shown again with the fields of the protocol.
bool SelectPanel(CardWindow& w) {
  w.Select(w.Db().PanelNode, false);
  return w.Control<QComboBox>("ComboBoxPPKWorkRegim")->findData(10) >= 0;
}
void EditPanel(CardWindow& w, int i) {
  auto* protocol = w.Control<QComboBox>("ComboBoxPPKWorkRegim");
  const int row = protocol->findData(i % 2 == 0 ? 10 : 4);
  protocol->setCurrentIndex(row);
  emit protocol->activated(row);
}

// Module: the base module switched between 8 and 16 zones, which recounts
// the database, renames the module and shows the card again. Its zones 9
// to 16 go first, or the switch is locked.
bool SelectModule(CardWindow& w) {
  Node* base = w.Db().BaseModuleNode;
  for (;;) {
    Node* high = nullptr;
    for (const auto& child : base->Children)
      if (const TZone* z = child->As<TZone>(); z && z->NumberInAdapter > 8) high = child.get();
    if (!high) break;
    w.Select(high, false);
    w.DeleteSelected();
  }
  w.Select(base, false);
  return w.Control<QRadioButton>("RadioButtonController1")->isEnabled();
}
void EditModule(CardWindow& w, int i) {
  w.Control<QRadioButton>(i % 2 == 0 ? "RadioButtonController1" : "RadioButtonController2")->click();
}

// Adapter: a character typed at the end of the location, then taken back.
bool SelectAdapter(CardWindow& w) {
  w.Select(BusDevice(w.Db(), 1), false);
  return w.form.Editor().ActivePage == CardPage::Adapter;
}
void TypeInLocation(QLineEdit* first, QLineEdit* second, int i) {
  QLineEdit* at = first->text().size() > 16 ? second : first;
  at->end(false);
  QTest::keyClick(at, i % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
}
void EditAdapter(CardWindow& w, int i) {
  TypeInLocation(w.Control<QLineEdit>("EditAdapterLocate"), w.Control<QLineEdit>("EditAdapterLocate1"), i);
}

// Keyboard: a digit typed into the serial number. The example has no
// keyboard on the bus: one takes the place of the TM reader at address 15.
bool SelectKeyboard(CardWindow& w) {
  Node* reader = BusDevice(w.Db(), 15);
  while (!reader->Children.empty()) {
    w.Select(reader->Children.front().get(), false);
    w.DeleteSelected();
  }
  w.Select(reader, false);
  w.DeleteSelected();
  w.host.numbers = [](NumberDialogKind, NumberDialogs& fields) {
    fields.EditSaNumber.Text = "15";
    fields.AdapterType = 3;
    return true;
  };
  w.Select(w.Db().Rs485Node, false);
  w.Control<QPushButton>("BitBtn485ADDAdapter")->click();
  Node* keyboard = BusDevice(w.Db(), 15);
  if (!keyboard) return false;
  w.Select(keyboard, false);
  return w.form.Editor().ActivePage == CardPage::Keyboard;
}
void EditKeyboard(CardWindow& w, int i) {
  auto* serial = w.Control<QLineEdit>("MaskEditKeyboardSerialNumber");
  serial->setCursorPosition(8);
  QTest::keyClick(serial, static_cast<Qt::Key>(Qt::Key_1 + i % 9));
}

// Group: keyboard access switched on and off, which shows the card again
// with its arming modes and keyboard list.
bool SelectGroup(CardWindow& w) {
  for (const auto& child : w.Db().RoomsNode->Children)
    if (const TGroup* g = child->As<TGroup>(); g && g->SetInputsCount == 0) {
      w.Select(child.get(), true);
      return w.Control<QCheckBox>("BitCheckBoxGroupKeyboardAccess")->isEnabled();
    }
  return false;
}
void EditGroup(CardWindow& w, int) { w.Control<QCheckBox>("BitCheckBoxGroupKeyboardAccess")->click(); }

}  // namespace

BENCHMARK_CAPTURE(BM_CardEdit, panel, SelectPanel, EditPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, module, SelectModule, EditModule)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, adapter, SelectAdapter, EditAdapter)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, keyboard, SelectKeyboard, EditKeyboard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, group, SelectGroup, EditGroup)->Unit(benchmark::kMicrosecond);

}  // namespace velkor::cardbench
