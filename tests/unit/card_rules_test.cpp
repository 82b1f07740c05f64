// What the element cards do to the database, run without a window: the
// output's special kinds and its references, the user's identifier, the
// slot lists of users and groups, and renumbering.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/scripted_host.h"
#include "model/captions.h"
#include "model/card_rules.h"
#include "model/compose.h"
#include "model/edit_commands.h"
#include "model/group_lists.h"
#include "model/new_db.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

using Lines = std::vector<std::string>;

// Converts each CP1251 string to UTF-8 in order, so the expectations below can be written as
// ordinary UTF-8 literals.
Lines Utf8(const std::vector<std::string>& cp1251) {
  Lines out;
  for (const std::string& s : cp1251) out.push_back(Cp1251ToUtf8(s));
  return out;
}

// Gives the direct children's captions in tree order; the renumbering tests use it to compare a
// level's sort order before and after a change.
Lines ChildCaptions(const Node& node) {
  Lines out;
  for (const auto& c : node.Children) out.push_back(Cp1251ToUtf8(c->Caption));
  return out;
}

// The node reached from the root by captions separated by "/".
Node* NodeAt(const Tree& tree, std::string_view path) {
  // Matches one caption per level; the inner loop keeps the last child with a matching caption. An
  // empty path returns nullptr, and so does any segment that matches nothing at its level.
  Node* node = nullptr;
  const std::vector<std::unique_ptr<Node>>* level = &tree.Roots;
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view caption = path.substr(0, cut);
    // With no "/" left, the path becomes empty and the loop ends after this segment; otherwise it
    // drops the segment and its separator.
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    // Cleared on each level so that a miss here cannot fall back on the node matched one level up.
    node = nullptr;
    for (const auto& c : *level)
      if (Cp1251ToUtf8(c->Caption) == caption) node = c.get();
    if (!node) return nullptr;
    level = &node->Children;
  }
  return node;
}

// Every list and count ProcessDataBase derives, as text.
Lines Derived(const Database& db) {
  // Each list's row texts are followed by a "|" marker, so a row moving from one list to the next
  // still shows as a difference. The seven counts are appended after the lists.
  Lines out;
  auto list = [&](const auto& rows) {
    for (const auto& r : rows) out.push_back(Cp1251ToUtf8(r.Text));
    out.emplace_back("|");
  };
  list(db.ReactionList);
  list(db.GroupReactionList);
  list(db.FireReactionList);
  list(db.KeyboardList);
  list(db.GroupList);
  for (int n : {db.TotalZones, db.TotalOutputs, db.TotalSetInputs, db.TotalReaders, db.KeyboardCount, db.BusDeviceCount,
                db.UserCount})
    out.push_back(std::to_string(n));
  return out;
}

// A panel with one of each: a keyboard with zones 2 and 3 and an output,
// a relay device, a SET device, a TM reader with an input of group 1 and
// a common one, a code keyboard, and two users without an administrator.
class CardRules : public ::testing::Test {
 protected:
  // The ASSERT in SetUp stops each test when the new database cannot be created. ProcessDataBase
  // builds the derived lists and counts from the added nodes. The host's events are cleared at the
  // end so Shown() only reports what the test itself triggers.
  void SetUp() override {
    ASSERT_TRUE(CreateNewDB(db, host));
    Node& group1 = GroupNode(db, 1);
    Node& group2 = GroupNode(db, 2);
    Node& sv3 = AddBusDeviceNode(db, 0, 1);
    AddZoneNode(db, sv3, 2, group1, 1);
    AddZoneNode(db, sv3, 3, group1, 2);
    AddOutputNode(db, sv3, 1);
    Node& relays = AddBusDeviceNode(db, 5, 2);
    AddOutputNode(db, relays, 1);
    AddOutputNode(db, relays, 2);
    AddOutputNode(db, relays, 3);
    Node& sets = AddBusDeviceNode(db, 6, 3);
    AddSetInputNode(db, sets, 1, group1);
    AddSetInputNode(db, sets, 2, group2);
    Node& readers = AddBusDeviceNode(db, 7, 4);
    AddIDReaderNode(db, readers, 1, &group1);
    // A null group makes this the input common to all groups, which RenumberCase's
    // TmInputCommonToAllGroups relies on.
    AddIDReaderNode(db, readers, 2, nullptr);
    AddBusDeviceNode(db, 2, 5);
    AddUserNode(db, 2);
    AddUserNode(db, 3);
    ProcessDataBase(db);
    RefreshModuleCaptions(db);
    host.events.clear();
  }

  template <class T>
  T& At(std::string_view path) {
    // Paths starting with "Помещения" are looked up in the Rooms tree, all others in Hardware. A
    // missing node, or one that is not a T, throws with the path, so a wrong path fails the test
    // instead of dereferencing null.
    Node* node = NodeAt(path.starts_with("Помещения") ? db.Rooms : db.Hardware, path);
    if (!node || !node->As<T>()) throw std::logic_error(std::string(path));
    return *node->As<T>();
  }
  // Builds the caption as "0" plus n, so only relays 1 to 9 give a valid path; the relay device
  // sits at bus address 02.
  TOutput& Relay(int n) { return At<TOutput>(kBus + "02 > Ворсан - ИВ4/0" + std::to_string(n) + " > Реле"); }
  TZone& Zone(int n) { return At<TZone>(kBus + "01 > Ворсан - ШВ3/0" + std::to_string(n) + " > Шлейф"); }
  TGroup& Group1() { return At<TGroup>("Помещения/Группа 001"); }

  // Between them relays 1 and 2 are referred to from every reaction field
  // of the panel, a module, a bus device, a zone and a group.
  void ReferToRelays() {
    TOutput* r1 = &Relay(1);
    TOutput* r2 = &Relay(2);
    TPPK& panel = *db.Panel();
    // The chained assignment points all three panel fields at relay 1.
    panel.ReactionPower = panel.ReactionTamper = panel.Reaction220V = r1;
    panel.ReactionCapture = r2;
    db.BaseModule()->ReactionTamper = r1;
    TAdapter& sv3 = At<TAdapter>(kBus + "01 > Ворсан - ШВ3");
    sv3.ReactionPower = r1;
    sv3.ReactionConnect = r2;
    Zone(2).Reaction1 = Zone(2).Reaction4 = r1;
    Zone(3).Reaction2 = Zone(3).Reaction3 = r2;
    Group1().ReactionSet = r1;
    Group1().ReactionOpen = r2;
    ProcessDataBase(db);
  }

  // "title: text" of each message and question, in order.
  Lines Shown() const {
    Lines out;
    for (const HostEvent& e : host.events) out.push_back(Cp1251ToUtf8(e.title) + ": " + Cp1251ToUtf8(e.text));
    return out;
  }

  // Prefix shared by every hardware path below the panel's 485 interface.
  inline static const std::string kBus = "ППК Ворсан/Интерфейс 485/";
  Database db;
  ScriptedHost host;
  // Kept across the showings of a number dialog within one command, so a field's text can carry
  // from one showing to the next.
  NumberDialogs dialogs;
};

// Expected lines follow tree order: panel fields, then the base module, the bus device, zone 2
// before zone 3, and last the group. Each reference gives its own line, even when one zone refers
// to the same relay twice.
TEST_F(CardRules, OutputUsesListsEveryReferenceInTreeOrder) {
  ReferToRelays();
  EXPECT_EQ(Utf8(OutputUses(db, &Relay(1))), (Lines{
                                                 "ППК - реакция на аварию питания",
                                                 "ППК - реакция на взлом",
                                                 "ППК - реакция на отключение 220В",
                                                 "ППК > Ворсан - БМ8 - реакция на взлом",
                                                 "C485 > 01 > Ворсан - ШВ3 - реакция на аварию питания",
                                                 "C485 > 01 > Ворсан - ШВ3 > 02 > Шлейф - реакция I",
                                                 "C485 > 01 > Ворсан - ШВ3 > 02 > Шлейф - реакция IV",
                                                 "Группа 001 >  - реакция на взятие",
                                             }));
  EXPECT_EQ(Utf8(OutputUses(db, &Relay(2))), (Lines{
                                                 "ППК - реакция на ввод кода \"по принуждению\"",
                                                 "C485 > 01 > Ворсан - ШВ3 - реакция на отсутствие связи",
                                                 "C485 > 01 > Ворсан - ШВ3 > 03 > Шлейф - реакция II",
                                                 "C485 > 01 > Ворсан - ШВ3 > 03 > Шлейф - реакция III",
                                                 "Группа 001 >  - реакция на снятие",
                                             }));
  EXPECT_TRUE(OutputUses(db, &Relay(3)).empty());
  // No output: not every empty reaction.
  EXPECT_TRUE(OutputUses(db, nullptr).empty());
}

// A click on either special-kind box, from the output's state before.
struct SpecialKindCase {
  // Used as the test name by PrintTo and by the INSTANTIATE name generator.
  const char* name;
  OutputSpecialKind kind;
  bool checked;              // the box after the click
  byte forGroups;            // before
  byte forFire;              // before
  bool confirmed;            // the answer to the question
  std::array<int, 7> after;  // ReactionKind, ReactionTime, ReactionWait, AlarmToOpen, AlarmToNorma, ForGroups, ForFire
  std::vector<ListRow<TOutput>> Database::*list;  // the output list that holds it afterwards
};

// Pointers to members let one case field name the list that must hold the output, and the test
// compares them with ==.
constexpr auto kPlain = &Database::ReactionList;
constexpr auto kForGroups = &Database::GroupReactionList;
constexpr auto kForFire = &Database::FireReactionList;

// Traced from kind 3, time 2, wait 5 and both alarms 1. Ticking fire gives kind 8, time 1, clears
// wait and alarms, and moves the output to FireReactionList. Unticking fire leaves it at 8/1/0.
// Ticking groups over fire keeps 3/2/5 but clears the alarms and ForFire. A refused question
// leaves everything as it was.
const SpecialKindCase kSpecialKindCases[] = {
    {"FireRefused", OutputSpecialKind::ForFire, true, 0, 0, false, {3, 2, 5, 1, 1, 0, 0}, kPlain},
    {"FireTicked", OutputSpecialKind::ForFire, true, 0, 0, true, {8, 1, 0, 0, 0, 0, 1}, kForFire},
    {"FireCleared", OutputSpecialKind::ForFire, false, 0, 1, true, {8, 1, 0, 0, 0, 0, 0}, kPlain},
    {"GroupsOverFire", OutputSpecialKind::ForGroups, true, 0, 1, true, {3, 2, 5, 0, 0, 1, 0}, kForGroups},
    {"GroupsCleared", OutputSpecialKind::ForGroups, false, 1, 0, true, {3, 2, 5, 0, 0, 0, 0}, kPlain},
};
// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const SpecialKindCase& c, std::ostream* os) { *os << c.name; }

// Through CardRules each case gets its own freshly built database, so one case's cleared
// references cannot affect the next.
class SpecialKinds : public CardRules, public ::testing::WithParamInterface<SpecialKindCase> {};

// Confirmed, every reference to the output goes (those to another output
// stay) and the output moves to its list; refused, nothing changes.
TEST_P(SpecialKinds, AskThenClearTheReferences) {
  const SpecialKindCase& c = GetParam();
  TOutput& out = Relay(1);
  // Nonzero starting values, so every field the change clears or rewrites shows up in the after
  // array.
  out.ReactionKind = 3;
  out.ReactionTime = 2;
  out.ReactionWait = 5;
  out.AlarmToOpen = out.AlarmToNorma = 1;
  out.ForGroups = c.forGroups;
  out.ForFire = c.forFire;
  // Called after the flags are set, because its ProcessDataBase call places the output in the list
  // that matches its state before the click.
  ReferToRelays();
  // Taken before the change, so a refused case can be compared against them exactly.
  const std::vector<std::string> uses = OutputUses(db, &out);
  const std::vector<std::string> otherUses = OutputUses(db, &Relay(2));

  // The one scripted answer is consumed by the warning question.
  host.answers = {c.confirmed};
  EXPECT_EQ(ChangeOutputSpecialKind(db, host, out, c.kind, c.checked), c.confirmed);
  // Even unticking a box asks this same question, so every case expects exactly one event.
  ASSERT_EQ(Shown(), (Lines{"Внимание: Ссылка на данный выход будет удалена во всех элементах,\rранее использовавших "
                            "его"}));
  EXPECT_EQ(host.events[0].kind, HostEvent::Kind::Question);
  EXPECT_EQ(host.events[0].icon, MessageIcon::Warning);
  EXPECT_EQ((std::array<int, 7>{out.ReactionKind, out.ReactionTime, out.ReactionWait, out.AlarmToOpen, out.AlarmToNorma,
                                out.ForGroups, out.ForFire}),
            c.after);
  EXPECT_EQ(OutputUses(db, &out), c.confirmed ? std::vector<std::string>{} : uses);
  // Relay 2's references must survive a change made to relay 1.
  EXPECT_EQ(OutputUses(db, &Relay(2)), otherUses);
  if (c.confirmed) {  // the other output's references go the same way
    host.answers = {true};
    ASSERT_TRUE(ChangeOutputSpecialKind(db, host, Relay(2), c.kind, c.checked));
    EXPECT_TRUE(OutputUses(db, &Relay(2)).empty());
  }
  // Since held must equal (list == c.list), the output has to sit in the expected list and in
  // neither of the other two.
  for (auto list : {kPlain, kForGroups, kForFire}) {
    const auto& rows = db.*list;
    const bool held = std::any_of(rows.begin(), rows.end(), [&](const ListRow<TOutput>& r) { return r.Item == &out; });
    EXPECT_EQ(held, list == c.list);
  }
}
INSTANTIATE_TEST_SUITE_P(CardRules, SpecialKinds, ::testing::ValuesIn(kSpecialKindCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A 17-character entry is cut to 16 and letters are upper-cased. A 15-character entry and an empty
// one both get the empty type; the 16-character entries are typed RFID or TM by their content.
TEST(Identifier, StoredUpperCasedAndTypedByItsLength) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* type;
  } cases[] = {
      {"0000123456789abc", "0000123456789ABC", "RFID"},
      {"0000zzzzzzzzzzzz", "0000ZZZZZZZZZZZZ", "RFID"},  // not checked for hex here
      {"1000000000000000", "1000000000000000", "TM"},
      {"01000012a4c3f9b2x", "01000012A4C3F9B2", "TM"},  // cut to 16
      {"000012345678901", "000012345678901", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string stored = StoredIdentifier(c.typed);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(IdentifierType(stored), c.type);
  }
}

// One tick list applied to slots, as both the user's 128 group rights and
// the group's 32 keyboards take it. Items are 0, 1, 2; -1 is a free slot.
struct SlotCase {
  const char* name;
  int rest;                                 // what every slot beyond the listed ones holds
  std::vector<int> before;                  // the first slots
  std::vector<std::pair<int, bool>> ticks;  // in the order of the list
  // Compared, like before, with every slot past the listed ones holding rest.
  std::vector<int> after;
};

// Worked cases: [-1,1,-1,1] ticking 0 fills slot 0, and ticking 1, which is already held, adds
// nothing. Unticking 1 clears both slots 1 and 3 and leaves the gaps. With every slot holding 0, a
// tick finds no room. A tick placed before the untick that would free a slot is dropped; placed
// after it, it takes that slot.
const SlotCase kSlotCases[] = {
    {"TickTakesTheFirstFreeSlot", -1, {-1, 1, -1, 1}, {{0, true}, {1, true}}, {0, 1, -1, 1}},
    {"UntickFreesEverySlotWithoutClosingUp", -1, {2, 1, 0, 1}, {{0, true}, {1, false}, {2, true}}, {2, -1, 0, -1}},
    {"AllSlotsTakenKeepNoTick", 0, {}, {{1, true}}, {}},
    {"ATickBeforeTheFreeingUntickIsLost", 0, {2}, {{1, true}, {2, false}}, {-1}},
    {"ATickAfterTheFreeingUntickTakesItsSlot", 0, {2}, {{2, false}, {1, true}}, {1}},
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotLists : public ::testing::TestWithParam<SlotCase> {
 protected:
  template <class Item, std::size_t N, class Apply>
  void Run(std::array<Item*, N>& slots, const std::array<Item*, 3>& items, Apply apply) {
    const SlotCase& c = GetParam();
    // Index -1 becomes nullptr, the free slot.
    auto item = [&](int i) { return i < 0 ? nullptr : items[static_cast<std::size_t>(i)]; };
    auto index = [&](Item* held) {
      // Any pointer outside items, including nullptr, maps back to -1.
      const auto at = std::find(items.begin(), items.end(), held);
      return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    };
    auto slotsOf = [&](const std::vector<int>& first) {
      // Pads the listed first slots with rest up to N.
      std::vector<int> all(N, c.rest);
      std::copy(first.begin(), first.end(), all.begin());
      return all;
    };
    const std::vector<int> before = slotsOf(c.before);
    for (std::size_t s = 0; s < N; ++s) slots[s] = item(before[s]);
    std::vector<std::pair<Item*, bool>> ticks;
    for (const auto& [i, ticked] : c.ticks) ticks.emplace_back(item(i), ticked);
    apply(ticks);
    std::vector<int> after;
    for (Item* held : slots) after.push_back(index(held));
    EXPECT_EQ(after, slotsOf(c.after)) << N << " slots";
  }
};

TEST_P(SlotLists, UserGroupsAndGroupKeyboards) {
  TUser user;
  std::array<TGroup, 3> groups;
  Run(user.Groups, {&groups[0], &groups[1], &groups[2]},
      [&](const std::vector<std::pair<TGroup*, bool>>& ticks) { ChangeUserGroups(user, ticks); });

  TGroup group;
  // Three distinct keyboards are needed so the slots can tell items 0, 1 and 2 apart.
  std::array<TAdapter, 3> keyboards{TAdapter(1, 2), TAdapter(1, 3), TAdapter(0, 1)};
  Run(group.Keyboards, {&keyboards[0], &keyboards[1], &keyboards[2]},
      [&](const std::vector<std::pair<TAdapter*, bool>>& ticks) { StoreGroupKeyboards(group, ticks); });
}
INSTANTIATE_TEST_SUITE_P(CardRules, SlotLists, ::testing::ValuesIn(kSlotCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// One line per user holding the group in any slot, the administrator
// marked; none for a group nobody may access.
TEST_F(CardRules, GroupUserLinesNameEachUserOnce) {
  Node& admin = AddUserNode(db, 1);
  TUser& a = *admin.As<TUser>();
  a.Fio = "Коваленко Олег Петрович"_w;
  TUser& u2 = At<TUser>("Помещения/002 > Пользователь");
  TUser& u3 = At<TUser>("Помещения/003 > Пользователь");
  u3.Fio = "Гнатюк Ґеорґій"_w;
  TGroup& g1 = Group1();
  TGroup& g2 = At<TGroup>("Помещения/Группа 002");
  TGroup& g3 = *GroupNode(db, 3).As<TGroup>();
  a.Groups[7] = a.Groups[9] = &g1;
  u2.Groups[0] = &g2;
  u3.Groups[127] = &g1;
  u3.Groups[3] = &g2;
  EXPECT_EQ(Utf8(GroupUserLines(db, g1)),
            (Lines{"Пользователь 1 Коваленко Олег Петрович (администратор)", "Пользователь 3 Гнатюк Ґеорґій"}));
  EXPECT_EQ(Utf8(GroupUserLines(db, g2)), (Lines{"Пользователь 2 ", "Пользователь 3 Гнатюк Ґеорґій"}));
  EXPECT_TRUE(GroupUserLines(db, g3).empty());
}

using RenumberFn = bool (*)(Database&, Host&, NumberDialogs&, int);

// The number dialog fields a preset names, as "text|on" or "on".
std::string Preset(const NumberDialogs& d, std::string_view field) {
  // Maps each field name a preset may use to its dialog member. Text comes first, then "on" or
  // "off" for Enabled.
  static const std::pair<std::string_view, DialogEdit NumberDialogs::*> kEdits[] = {
      {"EditSaNumber", &NumberDialogs::EditSaNumber},
      {"EditZoneNumber", &NumberDialogs::EditZoneNumber},
      {"EditZoneGroupNumber", &NumberDialogs::EditZoneGroupNumber},
      {"EditZoneInGroupNumber", &NumberDialogs::EditZoneInGroupNumber},
      {"EditOutputNumber", &NumberDialogs::EditOutputNumber},
      {"EditSetInputNumber", &NumberDialogs::EditSetInputNumber},
      {"EditSetInputGroupNumber", &NumberDialogs::EditSetInputGroupNumber},
      {"EditIDReaderNumber", &NumberDialogs::EditIDReaderNumber},
      {"EditIDReaderGroupNumber", &NumberDialogs::EditIDReaderGroupNumber},
      {"EditGroupNumber", &NumberDialogs::EditGroupNumber},
      {"EditUserNumber", &NumberDialogs::EditUserNumber},
  };
  auto on = [](bool b) { return std::string(b ? "on" : "off"); };
  for (const auto& [name, edit] : kEdits)
    if (name == field) return (d.*edit).Text + "|" + on((d.*edit).Enabled);
  if (field == "IDReaderGroupCheck") return on(d.IDReaderGroupCheck);
  // The adapter type is a number rather than text, so it is printed with std::to_string.
  if (field == "AdapterType") return std::to_string(d.AdapterType) + "|" + on(d.AdapterTypeEnabled);
  // An unknown name throws, so a misspelled preset fails the test instead of being skipped.
  throw std::logic_error(std::string(field));
}

// Every showing of the dialog until the last typed number passes (or ""
// cancels): the fields as the command preset them, each refusal told, the
// dialog back with the refused number, and the node recaptioned among its
// re-sorted siblings.
struct RenumberCase {
  const char* name;
  int tab;  // the visible tree
  const char* path;
  // Takes the visible tab; the bus-device and group commands ignore it.
  RenumberFn renumber;
  DialogEdit NumberDialogs::*edit;  // where the number is typed
  std::vector<const char*> preset;  // "Field=value" as Preset() gives it
  // One entry per showing; an empty entry cancels that showing.
  std::vector<const char*> typed;
  Lines messages;  // "title: text"
  Lines siblings;  // the captions of the node's level afterwards
};

// The two commands that need no visible tree, in the shape of the others.
constexpr RenumberFn kRenumberBusDevice = [](Database& db, Host& host, NumberDialogs& d, int) {
  return RenumberBusDevice(db, host, d);
};
constexpr RenumberFn kRenumberGroup = [](Database& db, Host& host, NumberDialogs& d, int) {
  return RenumberGroup(db, host, d);
};

// Presets show the edited field empty and enabled, with the others showing current values
// disabled. In ZoneInItsGroup, 256 and "x" are errors while 255 passes. OutputCancelled ends on ""
// and leaves the siblings unsorted. In UserToAdministrator, taking number 1 recaptions the node
// "Администратор". In GroupToItsOwnNumber, the group's own number passes with no message.
const RenumberCase kRenumberCases[] = {
    {"ZoneOnItsDeviceBesideAnOutputOfThatNumber",
     0,
     "ППК Ворсан/Интерфейс 485/01 > Ворсан - ШВ3/03 > Шлейф",
     RenumberZone,
     &NumberDialogs::EditZoneNumber,
     {"EditZoneNumber=|on", "EditZoneGroupNumber=1|off", "EditZoneInGroupNumber=2|off"},
     {"2", "4", "1"},
     {"Внимание: Шлейф с указанным номером уже существует", "Внимание: Номер шлейфа не может превышать  3"},
     {"01 > Шлейф", "02 > Шлейф", "Реле"}},
    {"ZoneInItsGroup",
     1,
     "Помещения/Группа 001/002 > Шлейф",
     RenumberZone,
     &NumberDialogs::EditZoneInGroupNumber,
     {"EditZoneNumber=3|off", "EditZoneGroupNumber=1|off", "EditZoneInGroupNumber=|on"},
     {"256", "x", "1", "255"},
     {"Ошибка: Неправильное значение в поле номера шлейфа в группе",
      "Ошибка: Неправильное значение в поле номера шлейфа в группе",
      "Внимание: Шлейф с указанным номером уже существует"},
     {"001 > Шлейф", "255 > Шлейф", "ТМ считыватель", "Устройство SET"}},
    {"OutputCancelled",
     0,
     "ППК Ворсан/Интерфейс 485/02 > Ворсан - ИВ4/01 > Реле",
     RenumberOutput,
     &NumberDialogs::EditOutputNumber,
     {"EditOutputNumber=|on"},
     {"5", "3", ""},
     {"Внимание: Номер управляемого выхода не может превышать  4",
      "Внимание: Выход с указанным номером уже существует"},
     {"01 > Реле", "02 > Реле", "03 > Реле"}},
    {"SetInput",
     0,
     "ППК Ворсан/Интерфейс 485/03 > Ворсан - ИР4/02 > Вход SET",
     RenumberSetInput,
     &NumberDialogs::EditSetInputNumber,
     {"EditSetInputNumber=|on", "EditSetInputGroupNumber=2|off"},
     {"1", "5", "4"},
     {"Внимание: Вход SET с указанным номером уже существует", "Внимание: Номер входа SET не может превышать  4"},
     {"01 > Вход SET", "04 > Вход SET"}},
    {"TmInputOfAGroup",
     0,
     "ППК Ворсан/Интерфейс 485/04 > ТМ |ЧТР|ЧТБ/01 > ТМ вход",
     RenumberIDReader,
     &NumberDialogs::EditIDReaderNumber,
     {"EditIDReaderNumber=|on", "EditIDReaderGroupNumber=1|off", "IDReaderGroupCheck=on"},
     {"2", "3"},
     {"Внимание: ТМ вход с указанным номером уже существует"},
     {"02 > ТМ вход", "03 > ТМ вход"}},
    {"TmInputCommonToAllGroups",
     0,
     "ППК Ворсан/Интерфейс 485/04 > ТМ |ЧТР|ЧТБ/02 > ТМ вход",
     RenumberIDReader,
     &NumberDialogs::EditIDReaderNumber,
     {"EditIDReaderNumber=|on", "EditIDReaderGroupNumber=|off", "IDReaderGroupCheck=off"},
     {"4", "3"},
     {"Внимание: Номер ТМ входа не может превышать  3"},
     {"01 > ТМ вход", "03 > ТМ вход"}},
    {"UserToAdministrator",
     1,
     "Помещения/003 > Пользователь",
     RenumberUser,
     &NumberDialogs::EditUserNumber,
     {"EditUserNumber=|on"},
     {"2", "1"},
     {"Внимание: Пользователь с указанным номером уже существует"},
     {"001 > Администратор", "002 > Пользователь", "Группа 001", "Группа 002"}},
    {"KeyboardAmongTheAdapters",
     0,
     "ППК Ворсан/Интерфейс 485/05 > Ворсан - ПУ8",
     kRenumberBusDevice,
     &NumberDialogs::EditSaNumber,
     {"EditSaNumber=|on", "AdapterType=2|off"},
     {"1", "9"},
     {"Внимание: Адаптер с указанным номером уже существует"},
     {"01 > Ворсан - ШВ3", "02 > Ворсан - ИВ4", "03 > Ворсан - ИР4", "04 > ТМ |ЧТР|ЧТБ", "09 > Ворсан - ПУ8"}},
    {"Group",
     1,
     "Помещения/Группа 001",
     kRenumberGroup,
     &NumberDialogs::EditGroupNumber,
     {"EditGroupNumber=|on"},
     {"2", "9"},
     {"Внимание: Группа с указанным номером уже существует"},
     {"002 > Пользователь", "003 > Пользователь", "Группа 002", "Группа 009"}},
    {"GroupToItsOwnNumber",
     1,
     "Помещения/Группа 002",
     kRenumberGroup,
     &NumberDialogs::EditGroupNumber,
     {"EditGroupNumber=|on"},
     {"2"},
     {},
     {"002 > Пользователь", "003 > Пользователь", "Группа 001", "Группа 002"}},
};
void PrintTo(const RenumberCase& c, std::ostream* os) { *os << c.name; }

class Renumbering : public CardRules, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(Renumbering, AskedUntilFreeThenResorted) {
  const RenumberCase& c = GetParam();
  // Tab 0 is the hardware tree and any other value the rooms tree, matching what the command is
  // given.
  Tree& tree = c.tab == 0 ? db.Hardware : db.Rooms;
  Node* node = NodeAt(tree, c.path);
  ASSERT_NE(node, nullptr);
  // The commands act only on the selected node, as RenumberingActsOnlyOnItsOwnSelection checks.
  tree.Selected = node;
  // What the dialogs kept from an earlier showing must not leak in.
  for (DialogEdit* e : {&dialogs.EditSaNumber, &dialogs.EditZoneNumber, &dialogs.EditZoneGroupNumber,
                        &dialogs.EditZoneInGroupNumber, &dialogs.EditOutputNumber, &dialogs.EditSetInputNumber,
                        &dialogs.EditSetInputGroupNumber, &dialogs.EditIDReaderNumber, &dialogs.EditIDReaderGroupNumber,
                        &dialogs.EditGroupNumber, &dialogs.EditUserNumber})
    *e = {"77", false};
  // Set opposite to what the presets expect (off for the common TM input and for the adapter
  // type), so stale state left by a showing cannot pass for a correct preset.
  dialogs.IDReaderGroupCheck = true;
  dialogs.AdapterTypeEnabled = true;
  for (const char* text : c.typed) {
    if (*text == '\0') {
      host.dialogActions.push_back(nullptr);
      continue;
    }
    // Captures the member pointer and a copy of the text, so it writes into whichever dialog
    // instance the host passes at that showing.
    host.dialogActions.push_back([edit = c.edit, t = std::string(text)](NumberDialogs& d) { (d.*edit).Text = t; });
  }
  const Lines captionsBefore = ChildCaptions(*node->Parent);
  // The command counts as accepted exactly when the last entry is not a cancel.
  const bool accepted = *c.typed.back() != '\0';

  EXPECT_EQ(c.renumber(db, host, dialogs, c.tab), accepted);
  EXPECT_EQ(Shown(), c.messages);
  // Refusals are plain messages; none of them is a question.
  for (const HostEvent& e : host.events) EXPECT_EQ(e.kind, HostEvent::Kind::Message);
  ASSERT_EQ(host.dialogsShown.size(), c.typed.size());
  // Presets are checked on the first showing only; later showings are expected to carry the
  // refused text instead.
  for (const char* p : c.preset) {
    const std::string_view entry(p);
    const std::size_t eq = entry.find('=');
    EXPECT_EQ(Preset(host.dialogsShown[0].second, entry.substr(0, eq)), entry.substr(eq + 1)) << entry;
  }
  for (std::size_t i = 1; i < c.typed.size(); ++i)
    EXPECT_EQ((host.dialogsShown[i].second.*c.edit).Text, c.typed[i - 1]) << "showing " << i;
  EXPECT_EQ(ChildCaptions(*node->Parent), c.siblings);
  if (!accepted) {
    EXPECT_EQ(c.siblings, captionsBefore);
  }
  // Re-sorting must keep the selection on the same node object.
  EXPECT_EQ(tree.Selected, node);
  const Lines derived = Derived(db);
  // Recomputing must change nothing, which proves the command already refreshed the derived lists
  // and counts itself.
  ProcessDataBase(db);
  EXPECT_EQ(Derived(db), derived) << "not recounted after the change";
}
INSTANTIATE_TEST_SUITE_P(CardRules, Renumbering, ::testing::ValuesIn(kRenumberCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A command whose element is not the selected node of the tree it works in
// shows no dialog and changes nothing.
TEST_F(CardRules, RenumberingActsOnlyOnItsOwnSelection) {
  struct Case {
    const char* name;
    int tab;
    const char* hardware;  // the selection of either tree
    const char* rooms;
    RenumberFn renumber;
  } cases[] = {
      {"OutputWhileTheRoomsShow", 1, "ППК Ворсан/Интерфейс 485/02 > Ворсан - ИВ4/01 > Реле", "Помещения",
       RenumberOutput},
      {"SetInputWhileTheRoomsShow", 1, "ППК Ворсан/Интерфейс 485/03 > Ворсан - ИР4/01 > Вход SET",
       "Помещения/Группа 001/Устройство SET", RenumberSetInput},
      {"TmInputWhileTheRoomsShow", 1, "ППК Ворсан/Интерфейс 485/04 > ТМ |ЧТР|ЧТБ/01 > ТМ вход",
       "Помещения/Группа 001/ТМ считыватель", RenumberIDReader},
      {"ZoneWithADeviceSelected", 0, "ППК Ворсан/Интерфейс 485/01 > Ворсан - ШВ3", "Помещения/Группа 001/001 > Шлейф",
       RenumberZone},
      {"UserWhileTheHardwareShows", 0, "ППК Ворсан", "Помещения/002 > Пользователь", RenumberUser},
      {"BusDeviceWithAModuleSelected", 0, "ППК Ворсан/Ворсан - ПУС", "Помещения", kRenumberBusDevice},
      {"GroupWithAUserSelected", 1, "ППК Ворсан", "Помещения/002 > Пользователь", kRenumberGroup},
  };
  // Events and showings are cleared per case so each case's emptiness checks only see its own
  // call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.dialogsShown.clear();
    host.events.clear();
    db.Hardware.Selected = NodeAt(db.Hardware, c.hardware);
    db.Rooms.Selected = NodeAt(db.Rooms, c.rooms);
    // Both selections must exist, or a null selection could make the refusal pass for the wrong
    // reason.
    ASSERT_TRUE(db.Hardware.Selected && db.Rooms.Selected);
    EXPECT_FALSE(c.renumber(db, host, dialogs, c.tab));
    EXPECT_TRUE(host.dialogsShown.empty());
    EXPECT_TRUE(host.events.empty());
  }
}

}  // namespace
}  // namespace velkor
