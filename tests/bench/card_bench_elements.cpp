// One edit on each of the element cards, with what it sets off, on the
// largest example: the zone's type, the output's fire reset, the SET and TM
// inputs' renumbering and a tick in the user's rights over 128 groups.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include "card_bench_support.h"

namespace velkor::cardbench {

namespace {

// The first node of `tree`, top to bottom, whose element is a T that
// `pred` accepts.
template <class T, class Pred>
Node* Find(const Tree& tree, Pred pred) {
  for (Node* node : NodesInIndexOrder(tree))
    if (const T* e = node->As<T>(); e && pred(*e)) return node;
  return nullptr;
}

// Frees the last input of the device whose first input is `input`, so
// that `input` can be renumbered into its slot; selects `input`.
bool FreeASlot(CardWindow& w, Node* input) {
  if (!input) return false;
  Node* device = input->Parent;
  const std::size_t before = device->Children.size();
  w.Select(device->Children.back().get(), false);
  w.DeleteSelected();
  w.Select(input, false);
  return device->Children.size() + 1 == before && device->Children.front().get() == input;
}

// Renumbers the first input of a device between 1 and the freed last
// number; the node is recaptioned, its device's inputs re-sorted and the
// card shown again.
void Renumber(CardWindow& w, const char* button, DialogEdit NumberDialogs::*edit, const char* freed, int i) {
  w.host.numbers = [edit, freed, i](NumberDialogKind, NumberDialogs& fields) {
    (fields.*edit).Text = i % 2 == 0 ? freed : "1";
    return true;
  };
  w.Control<QPushButton>(button)->click();
}

// Zone: the type switched between a fire zone and a normal one, which
// clears reaction IV and shows the card again with its enabling.
bool SelectZone(CardWindow& w) {
  w.Select(Find<TZone>(w.Db().Hardware, [](const TZone&) { return true; }), false);
  return w.form.Editor().ActivePage == CardPage::Zone;
}
void EditZone(CardWindow& w, int i) {
  auto* type = w.Control<QComboBox>("ComboBoxZoneType");
  const int item = i % 2 == 0 ? 10 : 0;
  type->setCurrentIndex(item);
  emit type->activated(item);
}

// Output: the fire reset ticked and cleared, which asks, clears every
// reference to the output, recounts the output lists and shows the card
// again.
bool SelectOutput(CardWindow& w) {
  w.Select(Find<TOutput>(w.Db().Hardware, [](const TOutput&) { return true; }), false);
  return w.form.Editor().ActivePage == CardPage::Output;
}
void EditOutput(CardWindow& w, int) { w.Control<QCheckBox>("BitCheckBoxOutputForFire")->click(); }

// SET input: one of a device with four, renumbered.
bool SelectSetInput(CardWindow& w) {
  return FreeASlot(w,
                   Find<TSetInput>(w.Db().Hardware, [](const TSetInput& s) { return s.Adapter->SetInputsTotal == 4; }));
}
void EditSetInput(CardWindow& w, int i) {
  Renumber(w, "BitBtnSetInputChangeNumber", &NumberDialogs::EditSetInputNumber, "4", i);
}

// TM input: one of a reader with three, renumbered.
bool SelectIDReader(CardWindow& w) {
  return FreeASlot(w,
                   Find<TIDReader>(w.Db().Hardware, [](const TIDReader& r) { return r.Adapter->ReadersTotal == 3; }));
}
void EditIDReader(CardWindow& w, int i) {
  Renumber(w, "BitBtnIDReaderChangeNumber", &NumberDialogs::EditIDReaderNumber, "3", i);
}

// User: a group of the 128 ticked and unticked in the rights list.
bool SelectUser(CardWindow& w) {
  w.Select(Find<TUser>(w.Db().Rooms, [](const TUser&) { return true; }), true);
  return w.Control<QListWidget>("CheckListBoxUserGroups")->count() == 128;
}
void EditUser(CardWindow& w, int) {
  QListWidgetItem* item = w.Control<QListWidget>("CheckListBoxUserGroups")->item(63);
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CardEdit, zone, SelectZone, EditZone)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, output, SelectOutput, EditOutput)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, setinput, SelectSetInput, EditSetInput)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, tminput, SelectIDReader, EditIDReader)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CardEdit, user, SelectUser, EditUser)->Unit(benchmark::kMicrosecond);

}  // namespace velkor::cardbench
