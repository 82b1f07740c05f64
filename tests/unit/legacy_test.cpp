// What only the legacy program does: its panel record, the users' access
// configurations, its listing and INI file, and its database files as the
// current program sees them. What both programs share runs for both in the
// builder, reader and file tests.

#include <gtest/gtest.h>

#include "build_fixture.h"
#include "example_databases.h"
#include "files/dcf.h"
#include "image/image_reader.h"
#include "legacy/access_rights.h"
#include "model/catalogues.h"

namespace velkor::testing {
namespace {

using Bytes_ = std::vector<int>;

// Fixture for the legacy variant. The tests below reuse the base fixture's database, host,
// settings, stamp and built image, and its byte and listing helpers.
class LegacyBuild : public BuildFixture {
 public:
  // Overrides the base fixture's variant hook, so every LegacyBuild test works on Variant::Legacy.
  Variant TestVariant() const override { return Variant::Legacy; }
  // The two stamp fields set here are the ones ListingAndIni expects in the listing's version line
  // and in the INI's VersionNumber=2.0 line.
  void SetUp() override {
    BuildFixture::SetUp();
    stamp.Version = std::string("1 января 2026 г.,  ver. 2.0"_w);
    stamp.VersionNumber = "2.0";
  }

  // Users 1..n, user u allowed the groups of `groupsOf(u)`.
  template <class F>
  void Users(int n, F groupsOf) {
    // User 1 is already there (the admin in ListingAndIni), so only users 2..n are added. An n
    // below 2 adds nobody but still hands the existing users their groups.
    for (int u = 2; u <= n; ++u) AddUserNode(db(), static_cast<byte>(u));
    // Walks every child of the rooms node and skips any child that is not a TUser.
    for (auto& child : db().RoomsNode->Children)
      if (TUser* user = child->As<TUser>()) {
        // Groups are written from slot 0 in the order groupsOf returns them. Slots past the
        // returned count keep what they held, so an empty list changes nothing.
        int slot = 0;
        for (TGroup* g : groupsOf(user->Number)) user->Groups[static_cast<std::size_t>(slot++)] = g;
      }
  }
};

// Builds the fixture's database untouched and pins every non-zero byte of the resulting image.
TEST_F(LegacyBuild, SmallestDatabase) {
  ASSERT_TRUE(Build()) << LastMessage();
  EXPECT_TRUE(Messages().empty());
  // No modules step; the reactions at 88, then the access configurations.
  EXPECT_EQ(host.positions, (std::vector<int>{9, 20, 27, 36, 45, 54, 63, 72, 81, 88, 96, 100}));
  // Thirteen steps against twelve positions; the last step is the empty text checked below.
  ASSERT_EQ(host.steps.size(), 13u);
  EXPECT_EQ(U(host.steps[1]), "Создание структуры ППК...");
  EXPECT_EQ(U(host.steps[2]), "Создание структур адаптеров...");
  EXPECT_EQ(U(host.steps[10]), "Расстановка реакций...");
  EXPECT_EQ(U(host.steps[11]), "Расстановка прав пользователей...");
  EXPECT_EQ(host.steps.back(), "");

  // The panel record holds the protocol only: nothing from byte 66 on.
  EXPECT_EQ(Bytes(SectionPanel, 0, 0, 4), (Bytes_{0, 0, 4, 0}));
  // Module records 0 and 1; record 1's second byte is 32, the same number as the keyboard record's
  // second byte below.
  EXPECT_EQ(Bytes(SectionModules, 0, 0, 8), (Bytes_{1, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(Bytes(SectionModules, 1, 0, 8), (Bytes_{1, 32, 1, 2, 2, 0, 0, 0}));
  EXPECT_EQ(Bytes(SectionAdapters, 0, 0, 22),
            (Bytes_{1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(SectionAdapters, 32, 0, 22),
            (Bytes_{1, 1, 0, 0, 0, 0, 0, 0, 0, 31, 1, 0, 0, 0, 0, 0, 10, 2, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(SectionKeyboards, 31, 0, 3), (Bytes_{1, 32, 5}));
  EXPECT_EQ(Bytes(SectionZones, 0, 0, 8), (Bytes_{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(SectionGroups, 0, 0, 13), (Bytes_{0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  // The 13-byte user record: in use, configuration 0; then user 2's record.
  EXPECT_EQ(Bytes(SectionUsers, 0, 0, 14),
            (Bytes_{0x80, 0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
  // The administrator may arm nothing: configuration 0 is all zero.
  EXPECT_EQ(Bytes(SectionAccess, 0, 0, 16), Bytes_(16, 0));

  // The non-zero bytes of the slices above add up to 1+4+5+5+6+3+1+2+13 = 40 (panel, two modules,
  // two adapters, keyboard, zone, group, user). Any extra byte written anywhere in the image
  // breaks this count.
  int used = 0;
  for (std::size_t i = 0; i < kImageSize; ++i) used += built.Image[i] != 0;
  EXPECT_EQ(used, 40);  // every non-zero byte is one of those checked above
  // The smallest database produces a listing sheet with no lines at all.
  EXPECT_TRUE(built.Sheet.Lines.empty());
}

// Fills every card field once. Each case then only switches Protocol, rebuilds and checks one
// window of the panel record, so the same texts show up or vanish by protocol.
TEST_F(LegacyBuild, PanelRecordByProtocol) {
  TPPK& p = ppk();
  p.SrpNumber = "12345678901234";
  p.PcnMobileNumber = "0501234567";  // the legacy card takes numbers as typed
  p.SmsCenterNumber = "+38050";
  p.CardPinCode = "1111";
  p.RadioAddressPco = "256";
  p.RadioAddressPpk = "512";
  p.RetranslationAddress[0] = "1";
  p.RetranslationAddress[1] = "2";
  p.RetranslationAddress[6] = "256";
  p.RetranslationAddress[7] = "7";
  p.ControlCanalTime = 5;  // "4 часа": row 5 of the older list

  // A case checks bytes.size() panel bytes starting at offset first. For protocol 4, bytes 3..127
  // must all be zero.
  struct Case {
    byte protocol;
    int first;  // the first panel byte checked
    Bytes_ bytes;
  };
  const Case cases[] = {
      // Protocol 7 writes the radio modem's number; 11 does not exist here.
      {7, 2, {7, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', 0}},
      // Protocol 8: the SIM PIN as entered, nothing forced.
      {8, 16, {0, '0', '5', '0', '1', '2', '3', '4', '5', '6', '7', 0, 0, 0, 0, '+', '3', '8', '0', '5', '0'}},
      {8, 43, {0, 0, '1', '1', '1', '1', 0, 0, 0, 0, 0}},
      {4, 3, Bytes_(125, 0)},
      {10, 53, {255, 0xFF, 0x01, 225, 2, 0, 1, 0, 0, 0, 0, 255, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // Each case builds with a fresh default host, so LastMessage and the answer queue never carry
  // over from the previous protocol.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.protocol));
    p.Protocol = c.protocol;
    host = ScriptedHost{};
    ASSERT_TRUE(Build()) << LastMessage();
    EXPECT_EQ(Bytes(SectionPanel, 0, c.first, static_cast<int>(c.bytes.size())), c.bytes);
    // Building never rewrites the card. The PIN stays the four characters typed, although the
    // panel field it is stored in is longer (see the read-back below).
    EXPECT_EQ(p.CardPinCode, "1111");
    // Only protocol 8 gets the read-and-rebuild check.
    if (c.protocol != 8) continue;
    // An image read keeps the SIM PIN as the panel stores it, and the next
    // build writes it back unchanged.
    Workspace read(Variant::Legacy);
    read.DBReadArray = built.Image;
    ASSERT_TRUE(LoadDatabaseFromReadArray(read, host));
    // The reader returns the whole stored field: "1111" followed by four NUL characters.
    EXPECT_EQ(read.db.Panel()->CardPinCode.str(), std::string("1111").append(4, '\0'));
    BuiltImage again;
    // Repeats the steps Build takes, on the read database: process it, preload eight Yes answers,
    // then convert with the fixture's settings and stamp.
    ProcessDataBase(read.db);
    host.answers.assign(8, true);
    ASSERT_TRUE(DBConvertToPPK(read.db, host, settings, stamp, again));
    // The padded PIN must rebuild to the same first 128 bytes as the original image; bytes past
    // 128 are not compared.
    EXPECT_TRUE(std::equal(again.Image.begin(), again.Image.begin() + 128, built.Image.begin()));
  }

  // "4 часа" of the last (radio) image comes back as "4 часа".
  ws.DBReadArray = built.Image;
  // ws now reads the image of the last case, protocol 10, because the loop ends with it.
  ASSERT_TRUE(LoadDatabaseFromReadArray(ws, host));
  EXPECT_EQ(ws.db.Panel()->ControlCanalTime, 5);
  // Row 5 of the legacy control-channel catalogue is the text that the comment on ControlCanalTime
  // names.
  EXPECT_EQ(U(CataloguesFor(Variant::Legacy).ControlCanal[5]), "4 часа");
}

// Each case sets only the protocol and the four card texts. A build must succeed exactly when no
// message is expected, and its last message must then be empty.
TEST_F(LegacyBuild, PanelCardChecks) {
  const char* card = "Неполная база данных, неправильно или неполностью заполнена карточка ППК";
  struct Case {
    const char* name;
    byte protocol;
    const char* srp;
    const char* mobile;
    const char* sms;
    const char* pin;
    const char* message;  // nullptr: the card is complete
  };
  // Protocol 7 needs an SRP number of 14 characters (13 fails). Protocol 8 needs a non-empty SIM
  // PIN and SMS centre, whatever their content. Protocol 11 is refused with a message of its own.
  const Case cases[] = {
      {"SRP number of 13", 7, "1234567890123", "", "", "", card},
      {"SRP number of 14", 7, "12345678901234", "", "", "", nullptr},
      {"no SIM PIN", 8, "", "1", "2", "", card},
      {"no SMS centre", 8, "", "1", "", "3", card},
      {"any texts will do", 8, "", "1", "2", "3", nullptr},
      {"protocol 11", 11, "12345678901234", "", "", "", "Неподдерживаемый конвертером режим работы ППК."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host per case, so LastMessage reports only this build.
    host = ScriptedHost{};
    ppk().Protocol = c.protocol;
    ppk().SrpNumber = c.srp;
    ppk().PcnMobileNumber = c.mobile;
    ppk().SmsCenterNumber = c.sms;
    ppk().CardPinCode = c.pin;
    EXPECT_EQ(Build(), c.message == nullptr);
    EXPECT_EQ(LastMessage(), c.message ? c.message : "");
  }
}

// Three users with the same rights and one without any take two access
// configurations; the three share the first.
TEST_F(LegacyBuild, EqualRightsShareOneConfiguration) {
  // Adds group 2 with a zone on the base module, so users can be given it next to group 1.
  Node* group2 = &GroupNode(db(), 2);
  group(group2).RoomNumber = "2";
  AddZoneNode(db(), *db().BaseModuleNode, 2, *group2, 1);
  TGroup* g1 = &group(group1);
  TGroup* g2 = &group(group2);
  // Users 1..3 get {g2, g1} in that order and user 4 gets nothing. The listing still prints [ 1, 2
  // ], so the group order within a user does not matter.
  Users(4, [&](int u) { return u == 4 ? std::vector<TGroup*>{} : std::vector<TGroup*>{g2, g1}; });

  ASSERT_TRUE(Build()) << LastMessage();
  // The user record's first byte is 0x80 plus the configuration index: 0x80 (configuration 0) for
  // records 0..2, 0x81 for record 3.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(At(SectionUsers, r, 0), r < 3 ? 0x80 : 0x81) << r;
  // Configuration 0 sets bits 0 and 1 for groups 1 and 2. Configuration 1 is all zero, and slot 2
  // stays unused.
  EXPECT_EQ(Bytes(SectionAccess, 0, 0, 2), (Bytes_{0b11, 0}));
  EXPECT_EQ(Bytes(SectionAccess, 1, 0, 16), Bytes_(16, 0));
  EXPECT_EQ(At(SectionAccess, 2, 0), 0);

  // Category returns the category whose header starts with the given prefix, together with its
  // element lines.
  EXPECT_EQ(Category("Категория \"ДОСТУП"),
            (std::vector<std::string>{
                "Категория \"ДОСТУП ПОЛЬЗОВАТЕЛЕЙ К ГРУППАМ\" (всего 128 максимум):",
                "ЭЛЕМЕНТ 001: Пользователь 001  > Конфигурация № 001 > Номера групп: [ 1, 2 ]",
                "ЭЛЕМЕНТ 002: Пользователь 002  > Конфигурация № 001 > Номера групп: [ 1, 2 ]",
                "ЭЛЕМЕНТ 003: Пользователь 003  > Конфигурация № 001 > Номера групп: [ 1, 2 ]",
                "ЭЛЕМЕНТ 004: Пользователь 004  > Конфигурация № 002 > Доступ запрещен",
            }));
  EXPECT_EQ(Category("Категория \"ПЕРЕЧЕНЬ"),
            (std::vector<std::string>{
                "Категория \"ПЕРЕЧЕНЬ КОНФИГУРАЦИЙ ДОСТУПА\" (всего 128 максимум):",
                "ЭЛЕМЕНТ 001: Конфигурация № 001 > Пользователи: [ 1, 2, 3 ] > Номера групп: [ 1, 2 ]",
                "ЭЛЕМЕНТ 002: Конфигурация № 002 > Пользователи: [ 4 ] > Доступ запрещен",
            }));
}

// 128 users with 128 different sets of seven groups fill the configurations.
TEST_F(LegacyBuild, OneHundredTwentyEightDifferentRights) {
  // groups[k] is group k+1: group 1 from the fixture, then groups 2..7 created with a zone each.
  std::vector<TGroup*> groups{&group(group1)};
  for (byte n = 2; n <= 7; ++n) {
    Node* g = &GroupNode(db(), n);
    group(g).RoomNumber = std::to_string(n);
    AddZoneNode(db(), *db().BaseModuleNode, n, *g, 1);
    groups.push_back(&group(g));
  }
  // User u gets the groups named by the bits of u-1. For example, u=6 gives 5 = 0b101, so groups 1
  // and 3; u=1 gets none. Users 1..128 thus get 128 distinct sets.
  Users(128, [&](int u) {
    std::vector<TGroup*> out;
    for (int bit = 0; bit < 7; ++bit)
      if ((u - 1) >> bit & 1) out.push_back(groups[static_cast<std::size_t>(bit)]);
    return out;
  });
  host.answers.assign(64, true);  // groups 2..7 have no arming device
  ASSERT_TRUE(Build()) << LastMessage();
  // Users come in tree order; user u has configuration u - 1.
  for (int r = 0; r < 128; ++r) {
    // Record r is user r+1, whose mask is r over groups 1..7. It takes configuration r, and that
    // configuration's first byte is r itself.
    EXPECT_EQ(At(SectionUsers, r, 0), 0x80 | r) << r;
    EXPECT_EQ(At(SectionAccess, r, 0), r) << r;
  }
  // 128 element lines plus the header line.
  EXPECT_EQ(Category("Категория \"ПЕРЕЧЕНЬ").size(), 129u);
}

// Drives AddRights directly on a bare image: 128 distinct masks fill every configuration, an
// existing mask is reused, and both refusals leave the store unchanged.
TEST(AddRights, StoresEachMaskOnceAndRefusesThe129th) {
  ScriptedHost host;
  ImageArray image{};
  AccessConfigurations configurations;
  // mask(k) sets bit k%8 of byte k/8 and nothing else. For example, mask(77) is byte 9, bit 5.
  auto mask = [](int k) {
    GroupMask m{};
    m[static_cast<std::size_t>(k / 8)] = static_cast<std::uint8_t>(1u << (k % 8));
    return m;
  };
  // Each new mask takes the next configuration index, which is also the value returned.
  for (int k = 0; k < 128; ++k) ASSERT_EQ(AddRights(host, image, configurations, k, mask(k)), k);
  // Record 5 with the stored mask 77 gets index 77 back without a new configuration, and 77 is
  // written to user record 5, byte 0.
  EXPECT_EQ(AddRights(host, image, configurations, 5, mask(77)), 77);  // an equal one still fits
  EXPECT_EQ(image[static_cast<std::size_t>(ImageOffset(Variant::Legacy, SectionUsers, 5, 0))], 77);
  EXPECT_TRUE(host.events.empty());

  struct Case {
    int record;
    GroupMask mask;
    const char* message;
  };
  // Bits 0 and 1 together match none of the 128 single-bit masks, so this would have to be the
  // 129th configuration.
  GroupMask other{};
  other[0] = 3;
  // Record 128 is refused even with a mask that is already stored, so the record number fails on
  // its own.
  const Case cases[] = {
      {6, other, "Превышение количества вариантов полномочий пользователей"},
      {128, mask(0), "Ошибка добавления пользователя"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host = ScriptedHost{};
    // A refusal returns -1 and reports exactly one message, under the same title as every
    // conversion error.
    EXPECT_EQ(AddRights(host, image, configurations, c.record, c.mask), -1);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(U(host.messages()[0].text), c.message);
    EXPECT_EQ(U(host.messages()[0].title), "Ошибка конвертирования базы данных");
  }
  // Neither refusal stored a mask.
  EXPECT_EQ(configurations.Masks.size(), 128u);
}

TEST_F(LegacyBuild, ListingAndIni) {
  // The protocol text taken from the workspace is what fills the listing's protocol line.
  settings.ProtocolText = SelectedProtocolText(ws);
  admin->Fio = "Іваненко Ґанна"_w;
  admin->Groups[0] = &group(group1);
  AddOutputNode(db(), *db().BaseModuleNode, 1).As<TOutput>()->Name = "Сирена"_w;
  AddUserNode(db(), 2).As<TUser>()->Post = "охрана"_w;
  ASSERT_TRUE(Build()) << LastMessage();

  const std::string rule(100, '-');
  std::vector<std::string> expected = {
      "Дата:  1 января 2026 г.",
      "Время:  12:00:00",
      "Версия программы:  1 января 2026 г.,  ver. 2.0",
      "",
      "Экспорт структуры базы данных по категориям",
      "с присвоением номера элемента в соответствующей категории",
      rule,
      "",
      "Протокол связи:  КИСЦО \"Ворсан\", телефонная линия",
      "",
      "Категория \"ФУНКЦИОНАЛЬНЫЕ УСТРОЙСТВА 485\" (всего 31 максимум):",
      "   отсутствуют.",
      "",
      "Категория \"ПОЛЬЗОВАТЕЛИ\" (всего 128 максимум):",
      "ЭЛЕМЕНТ 001: Пользователь 1 Іваненко Ґанна  (администратор)",
      "ЭЛЕМЕНТ 002: Пользователь 2  охрана",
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
  // Zones 2..8 of the base module appear by number only. The "00" and "0" prefixes give three- and
  // two-digit numbers only while z stays below 10.
  for (int z = 2; z <= 8; ++z)
    expected.push_back("ЭЛЕМЕНТ 00" + std::to_string(z) + ": ППК > Ворсан - БМ8 > 0" + std::to_string(z) + " > Шлейф");
  for (const char* l : {
           "",
           "Категория \"ВХОДЫ SET\" (всего 32 максимум):",
           "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > Вход SET",
           "",
           "Категория \"ТМ СЧИТЫВАТЕЛИ\" (всего 32 максимум):",
           "   отсутствуют.",
           "",
           "Категория \"УПРАВЛЯЕМЫЕ ВЫХОДЫ\" (реакции, всего 64 максимум):",
           "ЭЛЕМЕНТ 001: ППК > Ворсан - БМ8 > Выход UK, задействован",
           "",
           "Категория \"ДОСТУП ПОЛЬЗОВАТЕЛЕЙ К ГРУППАМ\" (всего 128 максимум):",
           "ЭЛЕМЕНТ 001: Пользователь 001 Іваненко Ґанна > Конфигурация № 001 > Номера групп: [ 1 ]",
           "ЭЛЕМЕНТ 002: Пользователь 002  > Конфигурация № 002 > Доступ запрещен",
           "",
           "Категория \"ПЕРЕЧЕНЬ КОНФИГУРАЦИЙ ДОСТУПА\" (всего 128 максимум):",
           "ЭЛЕМЕНТ 001: Конфигурация № 001 > Пользователи: [ 1 ] > Номера групп: [ 1 ]",
           "ЭЛЕМЕНТ 002: Конфигурация № 002 > Пользователи: [ 2 ] > Доступ запрещен",
           "",
       })
    expected.push_back(l);
  // The listing closes with the same 100-dash rule and the end line.
  expected.push_back(rule);
  expected.push_back("Конец структуры");
  EXPECT_EQ(Listing(), expected);

  // The groups have only a number and a name; no outputs are described.
  EXPECT_EQ(IniLines(), (std::vector<std::string>{
                            "[PPK]",
                            "VersionNumber=2.0",
                            "ZonesCount=1",
                            "UsersCount=2",
                            "GroupsCount=1",
                            "DevicesCount=2",
                            "ProtocolType=4",
                            "Location=Новый ППК",
                            "[DEVICES]",
                            "Device_0_Type=1",
                            "Device_0_NetNumber=0",
                            "Device_0_Zones=1",
                            "Device_0_Location=Расположен в корпусе ППК",
                            "Device_32_Type=10",
                            "Device_32_NetNumber=0",
                            "Device_32_Zones=0",
                            "Device_32_Location=Расположен в корпусе ППК",
                            "[USERS]",
                            "User_0_Name=Іваненко Ґанна",
                            "User_0_Post=",
                            "User_0_Rights=0",
                            "User_1_Name=",
                            "User_1_Post=охрана",
                            "[GROUPS]",
                            "Group_0_Number=1",
                            "Group_0_Name=",
                            "[ZONES]",
                            "Zone_0_Type=1",
                            "Zone_0_Device=0",
                            "Zone_0_InDevice=0",
                            "Zone_0_Group=0",
                            "Zone_0_InGroup=0",
                            "Zone_0_Name=",
                        }));
}

// The legacy example in both programs: the legacy one reads it silently,
// the current one with its three old-version warnings, in the order the
// records come; a file the current program saved is no legacy file.
TEST(LegacyFiles, ExampleInBothPrograms) {
  // The same example file is read by both variants: silently by legacy, with exactly three
  // warnings by the current one.
  const std::string path = std::string(VELKOR_EXAMPLES_DIR) + "/legacy-site.dcf";
  Workspace legacy(Variant::Legacy);
  ScriptedHost quiet;
  ASSERT_TRUE(DBConvertFromFile(legacy.db, quiet, path, legacy.BitCheckBoxController));
  EXPECT_TRUE(quiet.events.empty());

  Workspace current;
  ScriptedHost warned;
  ASSERT_TRUE(DBConvertFromFile(current.db, warned, path, current.BitCheckBoxController));
  // The three warnings must come in this order, one per card kind; each is matched as a substring
  // of its text.
  const char* kinds[] = {"в карточке ППК.", "в карточке управляемого выхода.", "в карточке группы."};
  ASSERT_EQ(warned.messages().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U(warned.messages()[i].title), "Предупреждение");
    EXPECT_NE(U(warned.messages()[i].text).find(kinds[i]), std::string::npos) << kinds[i];
  }

  // A panel record of the preliminary versions (tag 0: no power reaction)
  // is old to the legacy program too: one warning.
  std::vector<std::uint8_t> legacyFile;
  ASSERT_TRUE(EncodeDcf(legacy.db, quiet, legacyFile));
  // The encoded file starts with the tag byte, 10 here. Setting it to 0 and erasing the two bytes
  // at offsets 298 and 299 gives the preliminary-version record.
  ASSERT_EQ(legacyFile[0], 10);
  legacyFile[0] = 0;
  legacyFile.erase(legacyFile.begin() + 1 + 297, legacyFile.begin() + 1 + 299);
  Workspace old(Variant::Legacy);
  ScriptedHost once;
  // The shortened record still decodes with exactly one warning. ReactionPower is null while the
  // tamper reaction's name matches the original, so the bytes after the cut still line up.
  ASSERT_TRUE(DecodeDcf(old.db, once, legacyFile, old.BitCheckBoxController));
  ASSERT_EQ(once.messages().size(), 1u);
  EXPECT_NE(U(once.messages()[0].text).find(kinds[0]), std::string::npos);
  EXPECT_EQ(old.db.Panel()->ReactionPower, nullptr);
  EXPECT_EQ(old.db.Panel()->ReactionTamper->Name, legacy.db.Panel()->ReactionTamper->Name);

  std::vector<std::uint8_t> saved;
  // A file encoded from the current variant's database is refused by the legacy decoder, which
  // reports a single read error under a generic title.
  ASSERT_TRUE(EncodeDcf(current.db, quiet, saved));
  Workspace again(Variant::Legacy);
  ScriptedHost refused;
  EXPECT_FALSE(DecodeDcf(again.db, refused, saved, again.BitCheckBoxController));
  ASSERT_EQ(refused.messages().size(), 1u);
  EXPECT_EQ(U(refused.messages()[0].text), "Ошибка чтения файла");
  EXPECT_EQ(U(refused.messages()[0].title), "Ошибка");
}

}  // namespace
}  // namespace velkor::testing
