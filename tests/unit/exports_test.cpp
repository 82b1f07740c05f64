/*
 * Tests for the export layer built on BuildFixture: the per-category listing kept in the export
 * log, the INI lines, the keyboard programming sheet, and SaveRomWithExports, which writes the
 * image and its companion files. Each test edits the fixture database, calls Build() (or
 * SaveRomWithExports), then compares the produced lines with literal expected text. Sheet lines
 * pass through U first, and INI lines are read through IniLines(). BuildWithExports adds a private
 * temporary directory and the ExportFileNames derived from it. The file tests check which files
 * exist or keep their old contents after success, a refused build, or a failed write.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "build_fixture.h"
#include "export/listing.h"
#include "export/prg_sheet.h"
#include "image/build_command.h"

namespace velkor::testing {
namespace {

namespace fs = std::filesystem;

// Maps U over each line, keeping order and count, so PrgSheet lines can be compared with the
// literal strings in the tests.
std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(U(l));
  return out;
}

// The 100-dash separator that frames the listing body: one follows the header block and one comes
// before the closing "Конец структуры".
std::string Rule() { return std::string(100, '-'); }

TEST_F(BuildFixture, ListingOfTheSmallestDatabase) {
  // Set before Build so the listing carries the "Протокол связи" line for the workspace's selected
  // protocol.
  settings.ProtocolText = SelectedProtocolText(ws);
  ASSERT_TRUE(Build()) << LastMessage();
  std::vector<std::string> expected = {
      "Дата:  1 января 2026 г.",
      "Время:  12:00:00",
      "Версия программы:  1 января 2026 г.,  ver. 3.20",
      "",
      "Экспорт структуры базы данных по категориям",
      "с присвоением номера элемента в соответствующей категории",
      Rule(),
      "",
      "Протокол связи:  СПДИ \"Ворсан-М\", телефонная линия",
      "",
      "Категория \"МОДУЛИ\" (всего 3 максимум):",
      "ППК > Ворсан - БМ8",
      "ППК > Ворсан - ПУС8",
      "",
      "Категория \"ФУНКЦИОНАЛЬНЫЕ УСТРОЙСТВА 485\" (всего 31 максимум):",
      "...   отсутствуют.",
      "",
      "Категория \"ПОЛЬЗОВАТЕЛИ\" (всего 128 максимум):",
      "ЭЛЕМЕНТ 001: Пользователь 1 (администратор), доступ к группам запрещен",
      "",
      "Категория \"УСТРОЙСТВА УПРАВЛЕНИЯ\" (всего 32 максимум):",
      "ЭЛЕМЕНТ 032: ППК > Ворсан - ПУС8",
      "",
      "Категория \"ГРУППЫ\" (всего 128 максимум):",
      "ЭЛЕМЕНТ 001: Группа 1, номер помещения 1",
      "",
      "Категория \"ШЛЕЙФЫ\" (всего 128 максимум):",
      "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > 01 > Шлейф, задействован, группа 1, индикатор 1",
  };
  // Base-module zones 2 to 8 are unused, so each shows only its path. For z = 2 this gives
  // "ЭЛЕМЕНТ 002: ... > 02 > Шлейф". The fixed "00" and "0" prefixes are right only because z
  // never exceeds 8.
  for (int z = 2; z <= 8; ++z)
    expected.push_back("ЭЛЕМЕНТ 00" + std::to_string(z) + ": ППК > Ворсан - БМ8 > 0" + std::to_string(z) + " > Шлейф");
  // The remaining categories follow in a fixed order. An empty string ends each category,
  // including categories with no elements ("...   отсутствуют.").
  for (const char* l :
       {"", "Категория \"ВХОДЫ SET\" (всего 32 максимум):", "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > Вход SET", "",
        "Категория \"ТМ СЧИТЫВАТЕЛИ\" (всего 32 максимум):", "...   отсутствуют.", "",
        "Категория \"УПРАВЛЯЕМЫЕ ВЫХОДЫ\" (реакции, всего 64 максимум):", "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > Выход UK",
        ""})
    expected.push_back(l);
  expected.push_back(Rule());
  expected.push_back("Конец структуры");
  EXPECT_EQ(Listing(), expected);
  // Selection queries and reads past the end.
  EXPECT_EQ(ExportLogLinesCount(built.Listing), static_cast<int>(expected.size()));
  // Index equal to the count is one past the last line, and it reads as an empty string rather
  // than failing.
  EXPECT_EQ(ExportLogGetLine(built.Listing, ExportLogLinesCount(built.Listing)), "");
}

TEST_F(BuildFixture, ListingOfDevicesUsersAndSlots) {
  // The listing later shows this device as "C485 > 03 > Ворсан - ШВ8" with "[00010]" in its ПРОГ
  // field, matching the 3 and 10 passed here.
  Node& sh8 = Device(1, 3, 10);
  // Zone 2 of the second eight-zone device becomes listing element 8 + 2 = 010, in group 1 with
  // indicator 2.
  AddZoneNode(db(), sh8, 2, *group1, 2);
  Node& readers = Device(7, 12);
  // Reader 1 has no group and is listed as "общий". Reader 2 is tied to group 1. Reader 3 is never
  // added and shows only its path.
  AddIDReaderNode(db(), readers, 1, nullptr);
  AddIDReaderNode(db(), readers, 2, group1);
  Node& relays = Device(4, 20);
  // Only relay 2 is added, so only element 003 carries "задействован". Relay 1 shows just its
  // path.
  AddOutputNode(db(), relays, 2);
  // Ukrainian letters in the name and post check that these texts reach the listing unchanged.
  admin->Fio = "Іваненко Ґанна"_w;
  admin->Post = "інженер"_w;
  Node* group5 = &GroupNode(db(), 5);
  // The leading zero in "0120" is kept in the listing's room number.
  group(group5).RoomNumber = "0120";
  AddSetInputNode(db(), *db().BaseModuleNode, 1, *group5);
  // Group slots 7 and 2 are filled, not slots from 0 upward. The listing prints group numbers "[1,
  // 5]", not slot indexes.
  admin->Groups[7] = &group(group5);
  admin->Groups[2] = &group(group1);
  // A user with no groups gets "доступ к группам запрещен".
  AddUserNode(db(), 5);
  ASSERT_TRUE(Build()) << LastMessage();

  // Bus devices are numbered from 002 here, and each element number reappears as the second ПРОГ
  // bracket (002 gives [2]).
  EXPECT_EQ(Category("Категория \"ФУНКЦИОНАЛЬНЫЕ"),
            (std::vector<std::string>{
                "Категория \"ФУНКЦИОНАЛЬНЫЕ УСТРОЙСТВА 485\" (всего 31 максимум):",
                "ЭЛЕМЕНТ 002: C485 > 03 > Ворсан - ШВ8,cетевой адрес 3, ПРОГ: [12] # [2] # [00010] # [21001] #",
                "ЭЛЕМЕНТ 003: C485 > 12 > ТМ |ЧТР|ЧТБ,cетевой адрес 12, ПРОГ: [12] # [3] # [00000] # [25001] #",
                "ЭЛЕМЕНТ 004: C485 > 20 > Ворсан - ИВ2,cетевой адрес 20, ПРОГ: [12] # [4] # [00000] # [22001] #",
            }));
  EXPECT_EQ(Category("Категория \"ПОЛЬЗОВАТЕЛИ"),
            (std::vector<std::string>{
                "Категория \"ПОЛЬЗОВАТЕЛИ\" (всего 128 максимум):",
                "ЭЛЕМЕНТ 001: Пользователь 1 Іваненко Ґанна інженер (администратор), доступ к группам: [1, 5]",
                "ЭЛЕМЕНТ 005: Пользователь 5, доступ к группам запрещен",
            }));
  EXPECT_EQ(Category("Категория \"ГРУППЫ"), (std::vector<std::string>{"Категория \"ГРУППЫ\" (всего 128 максимум):",
                                                                      "ЭЛЕМЕНТ 001: Группа 1, номер помещения 1",
                                                                      "ЭЛЕМЕНТ 005: Группа 5, номер помещения 0120"}));
  const auto zones = Category("Категория \"ШЛЕЙФЫ");
  // 17 lines are the heading plus 8 base-module zones plus 8 on the added device. Index 0 is the
  // heading, so zones[n] is element n.
  ASSERT_EQ(zones.size(), 17u);
  EXPECT_EQ(zones[10], "ЭЛЕМЕНТ 010: C485 > 03 > Ворсан - ШВ8 > 02 > Шлейф, задействован, группа 1, индикатор 2");
  EXPECT_EQ(zones[16], "ЭЛЕМЕНТ 016: C485 > 03 > Ворсан - ШВ8 > 08 > Шлейф");
  EXPECT_EQ(Category("Категория \"ВХОДЫ SET"),
            (std::vector<std::string>{"Категория \"ВХОДЫ SET\" (всего 32 максимум):",
                                      "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > Вход SET, задействован, группа 5"}));
  EXPECT_EQ(Category("Категория \"ТМ"),
            (std::vector<std::string>{"Категория \"ТМ СЧИТЫВАТЕЛИ\" (всего 32 максимум):",
                                      "ЭЛЕМЕНТ 001: C485 > 12 > ТМ |ЧТР|ЧТБ > 01 > TM вход, задействован, общий",
                                      "ЭЛЕМЕНТ 002: C485 > 12 > ТМ |ЧТР|ЧТБ > 02 > TM вход, задействован, группа 1",
                                      "ЭЛЕМЕНТ 003: C485 > 12 > ТМ |ЧТР|ЧТБ > 03 > TM вход"}));
  EXPECT_EQ(Category("Категория \"УПРАВЛЯЕМЫЕ"),
            (std::vector<std::string>{"Категория \"УПРАВЛЯЕМЫЕ ВЫХОДЫ\" (реакции, всего 64 максимум):",
                                      "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > Выход UK",
                                      "ЭЛЕМЕНТ 002: C485 > 20 > Ворсан - ИВ2 > 01 > Реле",
                                      "ЭЛЕМЕНТ 003: C485 > 20 > Ворсан - ИВ2 > 02 > Реле, задействован"}));
  // The 16-zone base module names itself so in every path.
  base().ZonesTotal = 16;
  // A fresh ScriptedHost replaces the one used by the first Build before the second build.
  host = ScriptedHost{};
  ASSERT_TRUE(Build()) << LastMessage();
  // Index 0 is the heading, so [2] is the second module line, which was "ППК > Ворсан - ПУС8" with
  // 8 zones.
  EXPECT_EQ(Category("Категория \"МОДУЛИ")[2], "ППК > Ворсан - ПУС16");
}

// ListingDeviceLine is called directly, without a build, to check its fixed column layout.
TEST(Listing, DeviceLineColumns) {
  // A short path is padded to column 26, the address to column 44.
  EXPECT_EQ(U(ListingDeviceLine(0, "X", 1, 0)),
            "ЭЛЕМЕНТ 001: X,           cетевой адрес 1,  ПРОГ: [12] # [1] # [00000] # [00000] #");
  // A 30-character path fills its column exactly. With index 30 it shows as element 031 and [31].
  // An all-ones last argument shows 65535 in both five-digit fields.
  const std::string line = ListingDeviceLine(30, std::string(30, 'p'), 255, 0xFFFFFFFF);
  // Offsets count bytes of the unconverted line. The 13-byte prefix "ЭЛЕМЕНТ 031: " shows one byte
  // per letter, so the path and comma fill bytes 13 to 43 with no padding.
  EXPECT_EQ(line.substr(13, 31), std::string(30, 'p') + ",");
  EXPECT_EQ(U(line.substr(44)), "cетевой адрес 255, ПРОГ: [12] # [31] # [65535] # [65535] #");
  EXPECT_EQ(line[44], 'c');  // Latin
}

TEST_F(BuildFixture, IniExport) {
  // The admin's first group slot is group 1. A later slot adds group 5, giving
  // "User_0_Rights=0,4": group numbers minus one.
  admin->Groups[0] = &group(group1);
  Node* group5 = &GroupNode(db(), 5);
  group(group5).RoomNumber = "120";
  group(group5).Name = "Склад №2"_w;
  group(group5).LongGuard = 1;
  // 59 seconds splits into Group_4_AlarmMin=0 and Group_4_AlarmSec=59.
  group(group5).AlarmDelaySec = 59;
  // Base-module zone 3 in group 5 with indicator 4 becomes Zone_2 with Group=4 and InGroup=3, all
  // zero-based.
  AddZoneNode(db(), *db().BaseModuleNode, 3, *group5, 4);
  admin->Groups[1] = &group(group5);
  // User 2 becomes User_1. With no groups, it gets no Rights key.
  TUser& petrov = *AddUserNode(db(), 2).As<TUser>();
  petrov.Fio = "Петров"_w;
  Node& sh8 = Device(1, 3);
  sh8.As<TAdapter>()->Location = "Коридор"_w;
  // Slot 2 of the second device is zone 8 + 2 = 10, written as Zone_9 with Device=1 and
  // InDevice=1.
  Node& z9 = AddZoneNode(db(), sh8, 2, *group1, 2);
  z9.As<TZone>()->Name = "Окно"_w;
  z9.As<TZone>()->ZoneType = 10;
  // This zone loses its group. It still counts in ZonesCount=4 and Device_1_Zones=2, but it has no
  // key in [ZONES].
  AddZoneNode(db(), sh8, 5, *group1, 3).As<TZone>()->Group = nullptr;
  // Output slot 1 on the base module becomes Output_0.
  TOutput& uk = *AddOutputNode(db(), *db().BaseModuleNode, 1).As<TOutput>();
  uk.Name = "Сирена"_w;
  uk.Location = "Холл"_w;
  ppk().Name = "Объект \"Ромашка\""_w;

  ASSERT_TRUE(Build()) << LastMessage();
  const auto lines = IniLines();
  const std::vector<std::string> head = {"[PPK]",
                                         "VersionNumber=3.20",
                                         "ZonesCount=4",
                                         "UsersCount=2",
                                         "GroupsCount=2",
                                         "DevicesCount=3",
                                         "ProtocolType=4",
                                         "Location=Объект \"Ромашка\"",
                                         "[DEVICES]",
                                         "Device_0_Type=1",
                                         "Device_0_NetNumber=0",
                                         "Device_0_Zones=2",
                                         "Device_0_Location=Расположен в корпусе ППК",
                                         "Device_1_Type=4",
                                         "Device_1_NetNumber=3",
                                         "Device_1_Zones=2",
                                         "Device_1_Location=Коридор",
                                         "Device_32_Type=10",
                                         "Device_32_NetNumber=0",
                                         "Device_32_Zones=0",
                                         "Device_32_Location=Расположен в корпусе ППК",
                                         "[USERS]",
                                         "User_0_Name=",
                                         "User_0_Post=",
                                         "User_0_Rights=0,4",
                                         "User_1_Name=Петров",
                                         "User_1_Post=",
                                         "[GROUPS]",
                                         "Group_0_Number=1",
                                         "Group_0_Name="};
  // Only the leading keys are compared exactly. The group defaults in between are checked
  // separately below.
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);

  // Group number 5 is written under index 4. The day-time keys combine the day 1..7 with a suffix
  // 1 or 2.
  std::vector<std::string> group4 = {"Group_4_Number=120", "Group_4_Name=Склад №2"};
  for (int d = 1; d <= 7; ++d)
    group4.push_back("Group_4_Time" + std::to_string(d) + "1=" + (d <= 5 ? "18:00" : "00:00"));
  for (int d = 1; d <= 7; ++d)
    group4.push_back("Group_4_Time" + std::to_string(d) + "2=" + (d <= 5 ? "09:00" : "23:59"));
  for (int d = 1; d <= 7; ++d) group4.push_back("Group_4_Day" + std::to_string(d) + "=" + (d <= 5 ? "0" : "1"));
  for (const char* l : {"Group_4_Long=1", "Group_4_Lock=0", "Group_4_Part=0", "Group_4_Auto=0",
                        "Group_4_Text=", "Group_4_AlarmMin=0", "Group_4_AlarmSec=59"})
    group4.push_back(l);
  // The search starts at the group's first key and then compares the whole run that follows it.
  auto at = std::find(lines.begin(), lines.end(), "Group_4_Number=120");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(group4.size())), group4);

  // Zones without a group and empty output slots leave gaps in the keys.
  const std::vector<std::string> tail = {
      "[ZONES]",           "Zone_0_Type=1",       "Zone_0_Device=0",      "Zone_0_InDevice=0",     "Zone_0_Group=0",
      "Zone_0_InGroup=0",  "Zone_0_Name=",        "Zone_2_Type=1",        "Zone_2_Device=0",       "Zone_2_InDevice=2",
      "Zone_2_Group=4",    "Zone_2_InGroup=3",    "Zone_2_Name=",         "Zone_9_Type=10",        "Zone_9_Device=1",
      "Zone_9_InDevice=1", "Zone_9_Group=0",      "Zone_9_InGroup=1",     "Zone_9_Name=Окно",      "[OUTPUTS]",
      "Output_0_Device=0", "Output_0_InDevice=0", "Output_0_Name=Сирена", "Output_0_Location=Холл"};
  // The tail is compared from the end, so [ZONES] and [OUTPUTS] must be the last sections.
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail.size()), lines.end()), tail);
  // Texts are written byte for byte in the code page.
  EXPECT_NE(std::find(built.Ini.begin(), built.Ini.end(), std::string("Location=Объект \"Ромашка\""_w)),
            built.Ini.end());

  // With the switch off no line is made, and none is left from before.
  settings.IniExport = false;
  // A fresh host again, so the second build starts from a new ScriptedHost.
  host = ScriptedHost{};
  ASSERT_TRUE(Build());
  EXPECT_TRUE(built.Ini.empty());
}

// ---- keyboard programming sheet --------------------------------------------

TEST(PrgSheet, BlockOperations) {
  // Block operations on a bare PrgSheet, without a build.
  PrgSheet s;
  VorsanPrgFileOpenBlock(s, "Блок:"_w);
  // A block closed with no lines gets "  элементы для настройки отсутствуют." and a blank line
  // instead of the login and save steps.
  VorsanPrgFileCloseBlock(s);
  VorsanPrgFileOpenBlock(s, "Блок 2:"_w);
  s.Subheading = " подзаголовок:"_w;
  VorsanPrgFileCreateLine(s, 9, 1, 1, 4, "протокол связи с ПЦН"_w);
  // The string overload keeps the values as given. Commands too wide for the text column are
  // followed by a single space.
  VorsanPrgFileCreateLine(s, "6", "12", "12345678", "12345678", "установить PIN-код пользователя"_w);
  VorsanPrgFileCreateLine(s, 8, 3, 2, 0, "x"_w);
  // A subheading still pending at close is dropped; " потерянный:" never appears.
  s.Subheading = " потерянный:"_w;
  // Closing adds the save-and-restart step with the next number, here 5, and a blank line.
  VorsanPrgFileCloseBlock(s);
  EXPECT_EQ(Utf8Lines(s.Lines),
            (std::vector<std::string>{
                "Блок:",
                "  элементы для настройки отсутствуют.",
                "",
                "Блок 2:",
                "  1) [действующий код администратора] [#]   войти в режим программирования;",
                " подзаголовок:",
                "  2) [9] [#] [1] [#] [1] [#] [4] [#]        протокол связи с ПЦН;",
                "  3) [6] [#] [12] [#] [12345678] [#] [12345678] [#] установить PIN-код пользователя;",
                "  4) [8] [#] [3] [#] [2] [#] [0] [#]        x;",
                "  5) [10] [#]   сохранение конфигурации и рестарт.",
                "",
            }));
}

// The sheet of the default fixture database. Step numbers restart at 1 in each block.
TEST_F(BuildFixture, SheetOfTheSmallestDatabase) {
  ASSERT_TRUE(Build());
  const auto lines = Utf8Lines(built.Sheet.Lines);
  const std::vector<std::string> head = {
      "Таблица изменения конфигурации ППК посредством системной клавиатуры",
      "",
      "Изменение параметров ППК:",
      "  1) [действующий код администратора] [#]   войти в режим программирования;",
      "  2) [9] [#] [1] [#] [1] [#] [4] [#]        протокол связи с ПЦН;",
      "  3) [9] [#] [1] [#] [2] [#] [0] [#]        реакция на взлом ППК;",
      "  4) [9] [#] [1] [#] [3] [#] [0] [#]        реакция на отсутствие сети 220В;",
      "  5) [9] [#] [1] [#] [4] [#] [0] [#]        реакция на аварию питания ППК;",
      "  6) [10] [#]   сохранение конфигурации и рестарт.",
      "",
      "Изменение параметров сменных адаптеров:",
      "  1) [действующий код администратора] [#]   войти в режим программирования;",
      " модуль БМ:",
      "  2) [4] [#] [1] [#] [4] [#] [0] [#]        время нарушения шлейфов;",
      " остальные адаптеры отсутствуют в конфигурации:",
      "  3) [4] [#] [2] [#] [1] [#] [0] [#]        отсутствует в конфигурации;",
  };
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);

  auto find = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text); };
  auto zones = find("Изменение параметров шлейфов:");
  ASSERT_NE(zones, lines.end());
  EXPECT_EQ(std::vector<std::string>(zones + 1, zones + 5),
            (std::vector<std::string>{
                "  1) [действующий код администратора] [#]   войти в режим программирования;",
                " шлейф 1:",
                "  2) [1] [#] [1] [#] [1] [#] [1] [#]        номер группы, которой принадлежит шлейф;",
                "  3) [1] [#] [1] [#] [2] [#] [1] [#]        номер шлейфа в группе;",
            }));
  // A missing zone and an absent UK output still get numbered steps, each with an "отсутствует в
  // конфигурации" text.
  EXPECT_NE(find("  9) [1] [#] [2] [#] [3] [#] [0] [#]        шлейф 2 отсутствует в конфигурации;"), lines.end());
  EXPECT_NE(find("  2) [3] [#] [1] [#] [1] [#] [0] [#]        выход UK отсутствует в конфигурации;"), lines.end());
  auto pin = find("  4) [6] [#] [1] [#] [123456] [#] [123456] [#] установить PIN-код администратора;");
  ASSERT_NE(pin, lines.end());
  // The warning line is unnumbered, so the next step is 5.
  EXPECT_EQ(*(pin + 1), "     Внимение! С этого момента PIN-код администратора изменен.");
  EXPECT_EQ(*(pin + 2), "  5) [8] [#] [1] [#] [2] [#] [0] [#]        удалить TM-код администратора;");
  auto group = find(" группа 1:");
  ASSERT_NE(group, lines.end());
  EXPECT_EQ(*(group + 1), "  2) [2] [#] [1] [#] [1] [#] [1] [#]        флаги группы;");
  EXPECT_EQ(*(group + 8), "  9) [2] [#] [1] [#] [9] [#] [0] [#]        запретить доступ со всех клавиатур;");
  // When the step number and first value each gain a digit, the padding shrinks from eight spaces
  // to six, keeping the text column fixed.
  EXPECT_EQ(*(group + 9), "  10) [2] [#] [1] [#] [10] [#] [1] [#]      номер помещения для группы;");
  // Neither bus devices nor identifiers: no network-number block, no TM block.
  EXPECT_EQ(find("Программирование сетевых номеров сменных адаптеров:"), lines.end());
  EXPECT_EQ(find("Программирование ТМ-кодов пользователей:"), lines.end());
  EXPECT_EQ(lines.back(), "Изменение конфигурации ППК завершено.");
}

TEST_F(BuildFixture, SheetNetworkNumbersIdentifiersAndFullUserList) {
  // A bus device with network number 7, which group 1 is allowed to use as keyboard 1.
  Node& kbd = Device(3, 7, 10);
  group(group1).KeyboardAccess = 1;
  group(group1).Keyboards[0] = kbd.As<TAdapter>();
  admin->Identifier = "0000000000ABCDEF";
  // With all 128 user numbers present, no "остальные пользователи" line is made. The loop ends at
  // 129, inside byte's range.
  for (byte n = 2; n <= 128; ++n) {
    TUser& u = *AddUserNode(db(), n).As<TUser>();
    // PIN 1000 + 2n. User 90 gets 1180, which appears in step 359.
    u.PinCode = std::to_string(1000 + 2 * n);
    if (n == 77) u.Identifier = "1000000000000001";
    if (n == 90) u.Groups[0] = &group(group1);
  }
  ASSERT_TRUE(Build()) << LastMessage();
  const auto lines = Utf8Lines(built.Sheet.Lines);
  auto find = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text); };
  EXPECT_EQ(find(" остальные пользователи отсутствуют в конфигурации:"), lines.end());
  EXPECT_NE(find("  5) [2] [#] [1] [#] [4] [#] [0] [#]        принадлежность входа SET;"), lines.end());
  EXPECT_NE(find("  10) [2] [#] [1] [#] [8] [#] [1] [#]       разрешить доступ с клавиатуры 1;"), lines.end());
  EXPECT_NE(find("  358) [5] [#] [90] [#] [2] [#] [1] [#]     разрешить взятие/снятие группы 1;"), lines.end());
  EXPECT_NE(find("  359) [6] [#] [90] [#] [1180] [#] [1180] [#] установить PIN-код пользователя;"), lines.end());

  auto net = find("Программирование сетевых номеров сменных адаптеров:");
  ASSERT_NE(net, lines.end());
  // The only bus device gets one "записать сетевой номер 7" step between the login and save steps.
  EXPECT_EQ(std::vector<std::string>(net + 1, net + 9),
            (std::vector<std::string>{
                "  !) установить перемычки на всех сменных адаптерах и клавиатурах;",
                "  1) [действующий код администратора] [#]   войти в режим программирования;",
                "  2) [12] [#] [2] [#] [10] [#] [41001] [#]  записать сетевой номер 7;",
                "  3) [10] [#]   сохранение конфигурации и рестарт.",
                "",
                "Отключить питание прибора, всех сменных адаптеров и клавиатур.",
                "Снять перемычки на всех сменных адаптерах и клавиатурах.",
                "",
            }));
  // The TM block follows directly and runs to the end. It lists only users with an identifier, 1
  // and 77, in number order.
  EXPECT_EQ(std::vector<std::string>(net + 9, lines.end()),
            (std::vector<std::string>{
                "Программирование ТМ-кодов пользователей:",
                "  !) включить прибор, выждать 2 минуты до конца инициализации системы;",
                "  1) [действующий код администратора] [#]   войти в режим программирования;",
                "  2) [8] [#] [1] [#] [1] [#] [TM] [#]       установить TM-код пользователя 1;",
                "  3) [8] [#] [77] [#] [1] [#] [TM] [#]      установить TM-код пользователя 77;",
                "  4) [10] [#]   сохранение конфигурации и рестарт.",
                "",
                "Изменение конфигурации ППК завершено.",
            }));
}

// ---- building with exports -------------------------------------------------

class BuildWithExports : public BuildFixture {
 public:
  // Each test gets its own empty directory, named by process id and cleared first, so no earlier
  // leftovers affect the directory count below.
  void SetUp() override {
    BuildFixture::SetUp();
    dir = fs::path(::testing::TempDir()) / ("velkor_build_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // "results.v2.rom" becomes results.rom, .ini, .log and .prg in that directory.
    names = ExportFileNamesFrom((dir / "results.v2.rom").string());
    settings.LogExport = settings.PrgExport = true;
    host.answers.assign(8, true);
    ProcessDataBase(db());
  }
  void TearDown() override { fs::remove_all(dir); }

  // Read in binary mode so CRLF line ends are compared byte for byte.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  ExportFileNames names;
};

TEST(ExportFileNames, CutBeforeTheFirstDotOfTheName) {
  // Only the file name is cut at its first dot. The dot in the "a.b" folder stays, and ".ROM"
  // becomes lowercase.
  const ExportFileNames n = ExportFileNamesFrom("/data/a.b/results.v2.ROM");
  EXPECT_EQ(n.Rom, "/data/a.b/results.rom");
  EXPECT_EQ(n.Ini, "/data/a.b/results.ini");
  EXPECT_EQ(n.Log, "/data/a.b/results.log");
  EXPECT_EQ(n.Prg, "/data/a.b/results.prg");
  // A name with no dot keeps its whole text as the base.
  EXPECT_EQ(ExportFileNamesFrom("site").Rom, "site.rom");
}

TEST_F(BuildWithExports, SuccessWritesAllFiles) {
  ASSERT_TRUE(SaveRomWithExports(ws, host, settings, stamp, names)) << LastMessage();
  EXPECT_EQ(names.Rom, (dir / "results.rom").string());
  const std::string rom = Read(names.Rom);
  // The image file holds exactly kRomSize bytes, equal to ws.DBStoreArray.
  ASSERT_EQ(rom.size(), kRomSize);
  EXPECT_TRUE(std::equal(rom.begin(), rom.end(), ws.DBStoreArray.begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  // Owner read and write only, with every other permission bit clear.
  EXPECT_EQ(fs::status(names.Rom).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  std::string log;
  // Every line, the last included, ends with CRLF.
  for (const auto& l : ws.exportLog.Lines) log += l + "\r\n";
  EXPECT_EQ(Read(names.Log), log);
  std::string prg;
  for (const auto& l : ws.prgSheet.Lines) prg += l + "\r\n";
  EXPECT_EQ(Read(names.Prg), prg);
  const std::string iniText = Read(names.Ini);
  // 27 bytes are "[PPK]\r\n" (7) and "VersionNumber=3.20\r\n" (20).
  EXPECT_EQ(iniText.substr(0, 27), "[PPK]\r\nVersionNumber=3.20\r\n");
  EXPECT_FALSE(host.convertOpen);
}

TEST_F(BuildWithExports, FailureRemovesTheIniAndEmptiesTheListing) {
  // A one-digit admin PIN makes the build fail.
  admin->PinCode = "1";
  EXPECT_FALSE(SaveRomWithExports(ws, host, settings, stamp, names));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Неправильно указан PIN-код администратора", "База данных в файл не сохранена"}));
  EXPECT_EQ(U(host.messages()[1].title), "Внимание");
  EXPECT_FALSE(fs::exists(names.Ini));
  EXPECT_FALSE(fs::exists(names.Rom));
  EXPECT_FALSE(fs::exists(names.Log));
  // The failed build leaves the export log empty rather than holding a partial listing.
  EXPECT_EQ(ExportLogLinesCount(ws.exportLog), 0);
  EXPECT_FALSE(host.convertOpen);
}

// The build runs before any file is touched: a refused one leaves what was
// there, a link's file included, exactly as it was.
TEST_F(BuildWithExports, ARefusedBuildLeavesEveryFileAsItWas) {
  // Old contents in each target and an INI path that is a link to another file.
  for (const std::string* name : {&names.Rom, &names.Log, &names.Prg}) std::ofstream(*name) << "old " << *name;
  std::ofstream(dir / "precious.txt") << "precious";
  fs::create_symlink(dir / "precious.txt", names.Ini);
  admin->PinCode = "1";
  EXPECT_FALSE(SaveRomWithExports(ws, host, settings, stamp, names));
  for (const std::string* name : {&names.Rom, &names.Log, &names.Prg}) EXPECT_EQ(Read(*name), "old " + *name);
  EXPECT_TRUE(fs::is_symlink(names.Ini));
  EXPECT_EQ(Read(dir / "precious.txt"), "precious");
  // Five entries remain: three old files, the link and its target. No new file appears.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
}

// An export that cannot be saved is named, and the command goes no further:
// what was saved before it stays, the image is not saved.
TEST_F(BuildWithExports, AnExportThatCannotBeSavedIsNamed) {
  // The log path points into a missing folder, so opening it fails with ENOENT.
  names.Log = (dir / "no-such-folder" / "x.log").string();
  EXPECT_FALSE(SaveRomWithExports(ws, host, settings, stamp, names));
  const auto messages = host.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(U(messages[0].title), "Ошибка");
  EXPECT_EQ(U(messages[0].text), "Ошибка записи файла");
  EXPECT_EQ(messages[0].path, names.Log);
  EXPECT_EQ(messages[0].reason, std::strerror(ENOENT));
  EXPECT_TRUE(messages[0].boxNamesFile);
  EXPECT_EQ(U(messages[1].text), "База данных в файл не сохранена");
  // Files are written in the order INI, log, PRG, image. The INI stays, and nothing after the log
  // is written.
  EXPECT_TRUE(fs::exists(names.Ini));
  EXPECT_FALSE(fs::exists(names.Prg));
  EXPECT_FALSE(fs::exists(names.Rom));
  EXPECT_GT(ExportLogLinesCount(ws.exportLog), 0);  // the build itself succeeded
}

TEST_F(BuildWithExports, SwitchesOffWriteOnlyTheImage) {
  // With every switch off, only the image file is written.
  settings.IniExport = settings.LogExport = settings.PrgExport = false;
  ASSERT_TRUE(SaveRomWithExports(ws, host, settings, stamp, names));
  EXPECT_TRUE(fs::exists(names.Rom));
  EXPECT_FALSE(fs::exists(names.Ini));
  EXPECT_FALSE(fs::exists(names.Log));
  EXPECT_FALSE(fs::exists(names.Prg));
  // The listing is still built in memory even though no log file is written.
  EXPECT_GT(ExportLogLinesCount(ws.exportLog), 0);
}

}  // namespace
}  // namespace velkor::testing
