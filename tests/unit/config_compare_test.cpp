/*
 * Checks that comparing two workspaces built from the same example database reports exactly one
 * readable line per real difference. The fixture builds an old side `a` and a new side `b`, each
 * test edits `b`, and `Compare` reprocesses `b` before calling `CompareConfigurations`, so derived
 * data in `b` follows the edit. `Line` and `Lines` turn each CP1251 difference into a UTF-8 line,
 * so expectations are plain string vectors whose order is also checked. Helper lookups find
 * devices, elements, users and groups by their numbers. Cases cover single field edits, added and
 * removed elements, renumbering, secret masking, zero padding, reduction to an image and the
 * legacy card.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "example_databases.h"
#include "host/scripted_host.h"
#include "image/config_compare.h"
#include "model/compose.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

// Converts a CP1251 field to UTF-8 so every expectation can be a UTF-8 literal.
std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

// A difference in UTF-8, as a test spells it: "~ PATH: FIELD: OLD -> NEW",
// "- PATH", "+ PATH".
std::string Line(const ConfigDifference& d) {
  switch (d.change) {
    case ConfigDifference::Change::Removed: return "- " + U(d.Path);
    case ConfigDifference::Change::Added: return "+ " + U(d.Path);
    // A changed field leaves the switch and gets the four-part form built below, e.g. a group's
    // delay turning from 30 to 45 gives "~ Группа 001: Задержка на вход: 30 -> 45".
    case ConfigDifference::Change::Changed: break;
  }
  return "~ " + U(d.Path) + ": " + U(d.Field) + ": " + U(d.Old) + " -> " + U(d.New);
}

// Keeps the order of `c.Differences`, so comparing whole vectors also checks the order in which
// the comparison reports differences.
std::vector<std::string> Lines(const ConfigComparison& c) {
  std::vector<std::string> out;
  for (const auto& d : c.Differences) out.push_back(Line(d));
  return out;
}

// Two copies of the small office example: the old side `a` and the new side
// `b`, which each test edits.
class CompareTest : public ::testing::Test {
 protected:
  // Looping tests call this again before each case, so each edit starts from two newly built
  // copies of the example and no earlier case's edit is carried over.
  void SetUp() override {
    for (Workspace* ws : {&a, &b}) {
      // Each build gets its own host, so nothing recorded while building `a` is seen while
      // building `b`.
      ScriptedHost host;
      ASSERT_TRUE(examples::MakeExample(examples::ExampleDatabases().at(0), ws->db, host));
    }
  }

  // Only `b` is reprocessed, after the test's edit, so its counters and derived lists match the
  // edit; with `showSecrets` false, secret fields print as `****`.
  ConfigComparison Compare(bool showSecrets = false) {
    ProcessDataBase(b.db);
    return CompareConfigurations(a, b, showSecrets);
  }

  Workspace a;
  Workspace b;
};

// Finding elements of the small office by where they sit.
Node& DeviceNode(Database& db, int net) {
  // Searches the bus devices under the RS-485 node by network number, reading every child as a
  // `TAdapter`; a missing number throws, which fails the test.
  for (auto& n : db.Rs485Node->Children)
    if (n->As<TAdapter>()->NetNumber == net) return *n;
  throw std::runtime_error("no device " + std::to_string(net));
}
template <class T>
T& On(Node& device, int number) {
  for (auto& n : device.Children) {
    T* e = n->As<T>();
    // The compile-time branch is needed because `TZone` is looked up by `NumberInAdapter`, not by
    // `Number`.
    if constexpr (std::is_same_v<T, TZone>) {
      if (e && e->NumberInAdapter == number) return *e;
    } else {
      if (e && e->Number == number) return *e;
    }
  }
  throw std::runtime_error("no element " + std::to_string(number));
}
template <class T>
T& Room(Database& db, int number) {
  for (auto& n : db.RoomsNode->Children)
    if (T* e = n->As<T>(); e && e->Number == number) return *e;
  throw std::runtime_error("no room element " + std::to_string(number));
}
// Returns the node rather than the group, for calls such as `AddZoneNode` that take a group node.
Node& RoomNode(Database& db, int number) {
  for (auto& n : db.RoomsNode->Children)
    if (const TGroup* g = n->As<TGroup>(); g && g->Number == number) return *n;
  throw std::runtime_error("no group " + std::to_string(number));
}

// One edit of one field of each kind a card has gives exactly that field.
TEST_F(CompareTest, OneEditOfEachFieldKindIsOneDifference) {
  // Each case names a field kind, edits `b` once and gives the single line that edit must produce.
  struct Case {
    const char* kind;
    std::function<void(Database&)> edit;
    std::string expected;
  };
  const Case cases[] = {
      {"text", [](Database& db) { On<TZone>(*db.BaseModuleNode, 3).Name = "Окна и двери приёмной"_w; },
       "~ ППК > Ворсан - БМ8 > 03 > Шлейф: Объект блокировки: Окна приёмной -> Окна и двери приёмной"},
      {"number", [](Database& db) { Room<TGroup>(db, 1).WaitToSet = 45; }, "~ Группа 001: Задержка на вход: 30 -> 45"},
      {"catalogue", [](Database& db) { On<TZone>(*db.BaseModuleNode, 3).ZoneType = 10; },
       "~ ППК > Ворсан - БМ8 > 03 > Шлейф: Тип шлейфа: Нормальный шлейф -> Тревожный шлейф"},
      {"protocol", [](Database& db) { db.Panel()->Protocol = 5; },
       "~ ППК Ворсан: Протокол связи: СПДИ \"Ворсан-М\", телефонная линия -> "
       "\"Ворсан-Н1\" текстовые SMS/Control Panel/RVX2"},
      {"check box", [](Database& db) { On<TOutput>(DeviceNode(db, 3), 4).AlarmToOpen = 1; },
       "~ C485 > 03 > Ворсан - ИВ4 > 04 > Реле: Реакция до снятия: нет -> да"},
      {"reference",
       [](Database& db) { On<TZone>(*db.BaseModuleNode, 3).Reaction2 = &On<TOutput>(DeviceNode(db, 1), 1); },
       "~ ППК > Ворсан - БМ8 > 03 > Шлейф: Реакция II: Нет реакции -> C485 > 01 > Ворсан - ШВ3 > Реле"},
      {"group reference", [](Database& db) { On<TIDReader>(DeviceNode(db, 5), 3).Group = &Room<TGroup>(db, 2); },
       "~ C485 > 05 > ТМ |ЧТР|ЧТБ > 03 > TM вход: TM вход пренадлежит группе: Общий -> Группа 002"},
      {"group rights", [](Database& db) { Room<TUser>(db, 3).Groups[1] = &Room<TGroup>(db, 1); },
       "~ 003 > Пользователь: Право доступа к группе: Группа 001: нет -> да"},
      {"keyboard list", [](Database& db) { Room<TGroup>(db, 4).Keyboards[1] = nullptr; },
       "~ Группа 004: Список кодовых клавиатур, работающих с группой: C485 > 06 > Ворсан - ПУ8: да -> нет"},
      {"schedule", [](Database& db) { Room<TGroup>(db, 2).GuardFrom[2] = "19:30"; },
       "~ Группа 002: Среда: 18:00 – 09:00 -> 19:30 – 09:00"},
      {"day off", [](Database& db) { Room<TGroup>(db, 2).DayOff[4] = 1; },
       "~ Группа 002: Пятница: 18:00 – 09:00 -> выходной"},
      {"serial number", [](Database& db) { DeviceNode(db, 2).As<TAdapter>()->SerialNumber += 1; },
       "~ C485 > 02 > Ворсан - ШВ8: Серийный номер микроконтроллера: 10417--21002 -> 10417--21003"},
      {"base module size", [](Database& db) { db.BaseModule()->ZonesTotal = 16; },
       "~ ППК > Ворсан - БМ8: Модуль: Ворсан - БМ8 -> Ворсан - БМ16"},
  };
  // `SCOPED_TRACE` labels a failure with the field kind, and `SetUp` restores both sides before
  // the next edit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    c.edit(b.db);
    // A one-element vector proves the edit produced that line and no other difference.
    EXPECT_EQ(Lines(Compare()), std::vector<std::string>{c.expected});
  }
}

TEST_F(CompareTest, IdenticalDatabasesAreEqual) {
  const ConfigComparison c = Compare();
  // On failure the unexpected lines are printed, which shows where the two builds part.
  EXPECT_TRUE(c.Equal()) << ::testing::PrintToString(Lines(c));
}

// A TM input taken away and a zone added: each is one line, in tree order.
TEST_F(CompareTest, ElementsOnOneSideOnly) {
  // Takes TM input 3 away from the reader at network number 5, then adds zone 7 to the device at
  // network number 2 in group 3.
  Node& reader = DeviceNode(b.db, 5);
  for (auto& n : reader.Children)
    if (n->As<TIDReader>()->Number == 3) {
      DetachNode(b.db.Hardware, *n);
      // Stops right after detaching, since detaching changes the children list being walked.
      break;
    }
  AddZoneNode(b.db, DeviceNode(b.db, 2), 7, RoomNode(b.db, 3), 7);
  // The added zone on device 02 comes before the removed input on device 05: lines follow tree
  // order, whichever side the element is on.
  EXPECT_EQ(Lines(Compare()), (std::vector<std::string>{"+ C485 > 02 > Ворсан - ШВ8 > 07 > Шлейф",
                                                        "- C485 > 05 > ТМ |ЧТР|ЧТБ > 03 > TM вход"}));
}

// A renumbered element is one change: what refers to it or hangs on it
// follows it.
TEST_F(CompareTest, RenumberingIsOneChange) {
  // Each case changes only a number; a single expected line shows that references and mirrors of
  // the element are matched to it, not reported as changes.
  struct Case {
    const char* what;
    std::function<void(Database&)> edit;
    std::string expected;
  };
  const Case cases[] = {
      {"zone on its device", [](Database& db) { On<TZone>(DeviceNode(db, 2), 4).NumberInAdapter = 8; },
       "~ C485 > 02 > Ворсан - ШВ8 > 04 > Шлейф: Номер шлейфа в адаптере: 4 -> 8"},
      // Zones, a SET input and three users' rights refer to group 4.
      {"group", [](Database& db) { Room<TGroup>(db, 4).Number = 9; }, "~ Группа 004: Номер группы: 4 -> 9"},
      // Its outputs are reactions of zones and groups.
      {"relay device", [](Database& db) { DeviceNode(db, 3).As<TAdapter>()->NetNumber = 12; },
       "~ C485 > 03 > Ворсан - ИВ4: Номер адаптера в сети: 3 -> 12"},
      {"user", [](Database& db) { Room<TUser>(db, 3).Number = 40; },
       "~ 003 > Пользователь: Номер пользователя: 3 -> 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.edit(b.db);
    // Any reference not followed would add extra lines and fail this equality.
    EXPECT_EQ(Lines(Compare()), std::vector<std::string>{c.expected});
  }
}

TEST_F(CompareTest, SecretsAreMaskedUnlessShown) {
  // Changes user 2's PIN and gives user 3 an identifier where there was none.
  Room<TUser>(b.db, 2).PinCode = "4822";
  Room<TUser>(b.db, 3).Identifier = "01000012A4C3F9B3";
  // Masked, both PIN values print as `****`, but the identifier that was empty stays empty, so an
  // added secret is still visible as added.
  EXPECT_EQ(Lines(Compare()), (std::vector<std::string>{"~ 002 > Пользователь: PIN - код: **** -> ****",
                                                        "~ 003 > Пользователь: Идентификатор TM / RFID:  -> ****"}));
  // With secrets shown, the real values appear in the same two lines.
  EXPECT_EQ(Lines(Compare(true)),
            (std::vector<std::string>{"~ 002 > Пользователь: PIN - код: 4821 -> 4822",
                                      "~ 003 > Пользователь: Идентификатор TM / RFID:  -> 01000012A4C3F9B3"}));
}

// An image pads the panel's SIM PIN with zero bytes, which the card does
// not show: no difference, masked or shown.
TEST_F(CompareTest, SecretsPaddedWithZerosAreUnchanged) {
  // The explicit length is needed: built from a plain string literal, the zeros would end the
  // string at its first byte.
  a.db.Panel()->CardPinCode = std::string_view("\0\0\0\0\0\0\0\0", 8);
  b.db.Panel()->CardPinCode = "";
  // Eight zero bytes against an empty PIN is no difference, whether secrets are masked or shown.
  EXPECT_TRUE(Compare().Equal());
  EXPECT_TRUE(Compare(true).Equal());
  // Digits followed by zero padding against the same digits unpadded are also equal when shown.
  a.db.Panel()->CardPinCode = std::string_view("4807\0\0\0\0", 8);
  b.db.Panel()->CardPinCode = "4807";
  EXPECT_TRUE(Compare(true).Equal()) << ::testing::PrintToString(Lines(Compare(true)));
}

// A database file against the image built from it: equal, names and all,
// since the image holds none.
TEST_F(CompareTest, FileAndItsImageAreEqual) {
  // `b` gets another zone name and both sides the same zone type, so after reduction only the name
  // differs.
  On<TZone>(*b.db.BaseModuleNode, 3).Name = "Другое имя"_w;
  On<TZone>(*a.db.BaseModuleNode, 3).ZoneType = 2;
  On<TZone>(*b.db.BaseModuleNode, 3).ZoneType = 2;
  for (Workspace* ws : {&a, &b}) {
    ScriptedHost host;
    // Queues yes answers for the questions the reduction may ask through the host.
    host.answers.assign(64, true);
    ASSERT_TRUE(ReduceToImage(*ws, host, true));
  }
  // Equal, because the reduced images keep no names.
  EXPECT_TRUE(Compare().Equal()) << ::testing::PrintToString(Lines(Compare()));
  // An edit made after reduction is still reported, since `Compare` reprocesses `b` first.
  On<TZone>(*b.db.BaseModuleNode, 3).ZoneType = 1;
  EXPECT_EQ(Lines(Compare()),
            std::vector<std::string>{
                "~ ППК > Ворсан - БМ8 > 03 > Шлейф: Тип шлейфа: Круглосуточный шлейф -> Нормальный шлейф"});
}

// The legacy program's panel card names its fields its own way.
TEST(CompareLegacy, PanelFieldsByTheLegacyCard) {
  // Legacy workspaces built from example 3; both sides are compared as built, without
  // `ProcessDataBase`.
  Workspace a(Variant::Legacy);
  Workspace b(Variant::Legacy);
  for (Workspace* ws : {&a, &b}) {
    ScriptedHost host;
    ASSERT_TRUE(examples::MakeExample(examples::ExampleDatabases().at(3), ws->db, host));
  }
  b.db.Panel()->SrpNumber = "12345678901234";
  b.db.Panel()->CardPinCode = "1111";
  // The same panel fields carry the legacy card's captions, and the card PIN is still masked.
  EXPECT_EQ(Lines(CompareConfigurations(a, b, false)),
            (std::vector<std::string>{"~ ППК Ворсан: Номер радио-СРП:  -> 12345678901234",
                                      "~ ППК Ворсан: PIN код карточки:  -> ****"}));
}

}  // namespace
}  // namespace velkor
