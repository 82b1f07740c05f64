/*
 * Tests the build that turns an editor database into a panel image, a listing and an INI export,
 * for the current program and for the legacy one. Each test shapes the small SetUp database
 * through the BuildFixture helpers, calls Build, then reads image bytes by section, record and
 * offset through At and Bytes, along with what the scripted host recorded: progress positions,
 * steps, questions and messages. The VariantBuild and VariantBuildFailures suites run every test
 * once per program through ForBothVariants. BuildFailures::Expect rebuilds the whole fixture for
 * each table case, so a case's change only ever applies to the stock database. Each case then
 * expects either a successful build or exactly one error message, and the legacy program may
 * expect its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "build_fixture.h"
#include "model/captions.h"
#include "model/catalogues.h"

namespace velkor::testing {
namespace {

using Bytes_ = std::vector<int>;

// The builds both programs share.
using VariantBuild = ForBothVariants<BuildFixture>;
// Each TEST_P of VariantBuild runs twice, once with GetParam giving Variant::Current and once with
// Variant::Legacy. TestVariant, Legacy, At and Bytes all follow that parameter, and VariantName
// turns it into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Programs, VariantBuild, ::testing::Values(Variant::Current, Variant::Legacy), VariantName);

// A TEST_F on the plain fixture builds only the current program, from the SetUp database left
// exactly as it is.
TEST_F(BuildFixture, SmallestDatabaseFillsEveryRecordKind) {
  ASSERT_TRUE(Build()) << LastMessage();
  EXPECT_TRUE(Messages().empty());
  // The scripted host keeps every progress position in order: thirteen positions, matching the
  // thirteen step texts checked below, with a single pause once the run reaches 100.
  EXPECT_EQ(host.positions, (std::vector<int>{9, 18, 20, 27, 36, 45, 54, 63, 72, 81, 90, 95, 100}));
  EXPECT_EQ(host.pauses, std::vector<int>{100});
  ASSERT_EQ(host.steps.size(), 13u);
  EXPECT_EQ(U(host.steps.front()), "Проверка конфигурации...");
  EXPECT_EQ(U(host.steps[11]), "Расстановка реакций...");
  EXPECT_EQ(host.steps.back(), "");

  // Modules: the base module carries adapter record 0, the keyboard module record 32.
  EXPECT_EQ(Bytes(SectionModules, 0, 0, 8), (Bytes_{1, 0, 1, 1, 1, 0, 0, 0}));
  // Module record 1 points at adapter record 32. The keyboard module's adapter record stands apart
  // from the bus devices, which take records 1 onward (see ThirtyOneDevicesFillAdapterRecords).
  EXPECT_EQ(Bytes(SectionModules, 1, 0, 8), (Bytes_{1, 32, 1, 2, 2, 0, 0, 0}));
  // Module record 2 stays all zero while there is no third module.
  EXPECT_EQ(Bytes(SectionModules, 2, 0, 8), (Bytes_{0, 0, 0, 0, 0, 0, 0, 0}));
  // Base module: 8 zone slots, the UK output not counted, one SET slot, SA type 1.
  EXPECT_EQ(Bytes(SectionAdapters, 0, 0, 22),
            (Bytes_{1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}));
  // Bytes 9 and 10 of the keyboard module's adapter record give keyboard record 31 and a count of
  // 1; that is the keyboard record checked next.
  EXPECT_EQ(Bytes(SectionAdapters, 32, 0, 22),
            (Bytes_{1, 1, 0, 0, 0, 0, 0, 0, 0, 31, 1, 0, 0, 0, 0, 0, 10, 2, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(SectionKeyboards, 31, 0, 3), (Bytes_{1, 32, 5}));
  // Zone record 0 is the only zone, in slot 1 of the base module.
  EXPECT_EQ(Bytes(SectionZones, 0, 0, 8), (Bytes_{0, 0, 0, 1, 0, 0, 0, 0}));
  // Group record 0 ends with room number "1" as a little-endian 16-bit value in bytes 11 and 12.
  EXPECT_EQ(Bytes(SectionGroups, 0, 0, 13), (Bytes_{0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  // PIN "123456" is packed two digits to a byte as 0x12 0x34 0x56, and its fourth PIN byte is
  // 0xFF. With no identifier, the eight bytes after the PIN are 0xFF too.
  EXPECT_EQ(Bytes(SectionUsers, 0, 0, 13),
            (Bytes_{1, 0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Byte 2 of the panel record holds the protocol, which is 4 in a new database;
  // PanelRecordByProtocol puts 11 there.
  EXPECT_EQ(At(SectionPanel, 0, 2), 4);
  EXPECT_EQ(At(SectionPanel, 0, 74), 255);

  // Empty slots have only their adapter byte; nothing beyond the slots is set.
  ImageArray expected = built.Image;
  // Counting the non-zero bytes over the whole image catches any byte written outside the records
  // checked above.
  int used = 0;
  for (std::size_t i = 0; i < kImageSize; ++i) used += expected[i] != 0;
  EXPECT_EQ(used, 44);  // every non-zero byte is one of those checked above
  // The registry lists, for each section, the records the build handed out: two adapters for the
  // base and keyboard modules, one zone, and no outputs because no output node exists yet.
  EXPECT_EQ(built.Registry.Entries(SectionAdapters).size(), 2u);
  EXPECT_EQ(built.Registry.Entries(SectionZones).size(), 1u);
  EXPECT_EQ(built.Registry.Entries(SectionOutputs).size(), 0u);
}

TEST_P(VariantBuild, ArmingDeviceQuestions) {
  const std::string question = "Группа 1 не содержит устройства взятия/снятия\rПродолжить конвертирование?";
  // No arming device and no identifier: asked after the users and again after the TM inputs.
  ASSERT_TRUE(Build());
  ASSERT_EQ(Questions(), 2);
  EXPECT_EQ(U(host.events[0].title), "Предупреждение при конвертировании базы данных");
  EXPECT_EQ(U(host.events[0].text), question);
  EXPECT_EQ(host.events[0].icon, MessageIcon::Warning);

  // No ends the run at once, without a message.
  host = ScriptedHost{};
  // With one answer already queued, Build does not refill the queue, so the first question gets
  // No.
  host.answers = {false};
  EXPECT_FALSE(Build());
  EXPECT_EQ(Questions(), 1);
  EXPECT_TRUE(Messages().empty());

  // A user with an identifier and rights to the group spares the first question only.
  host = ScriptedHost{};
  Node& user = AddUserNode(db(), 2);
  user.As<TUser>()->Identifier = "0000000000ABCDEF";
  user.As<TUser>()->Groups[0] = &group(group1);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Questions(), 1);
  // After the one remaining question is answered Yes, the last progress position still reaches
  // 100.
  EXPECT_EQ(host.positions[host.positions.size() - 1], 100);

  // A TM input serving all groups spares the second.
  host = ScriptedHost{};
  // Clearing the identifier brings the first question back. The reader added next has no group
  // (nullptr), which serves all groups and spares the second question, so the count stays at 1.
  user.As<TUser>()->Identifier = "";
  Node& reader = Device(7, 3);
  AddIDReaderNode(db(), reader, 1, nullptr);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Questions(), 1);

  // An arming device of its own: no question at all.
  host = ScriptedHost{};
  // A SET input in slot 1 of the base module, bound to group 1, removes both questions.
  AddSetInputNode(db(), *db().BaseModuleNode, 1, *group1);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Questions(), 0);
}

TEST_P(VariantBuild, CancelEndsWithoutMessage) {
  // With the scripted host set to cancel at poll 1, the run stops before the pause at 100, and the
  // cancel is not reported as an error message.
  host.cancelAtPoll = 1;
  EXPECT_FALSE(Build());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(host.pauses.size(), 0u);
}

TEST_F(BuildFixture, PanelRecordByProtocol) {
  TPPK& p = ppk();
  p.SrpNumber = "12345678901234";
  p.PcnMobileNumber = "+380501234567";
  p.SmsCenterNumber = "+380509999999";
  p.CardPinCode = "1111";
  p.RadioAddressPco = "256";
  p.RadioAddressPpk = "512";
  p.RetranslationAddress[0] = "1";
  p.RetranslationAddress[1] = "2";
  p.RetranslationAddress[6] = "256";
  p.RetranslationAddress[7] = "7";
  p.ControlCanalTime = 6;
  p.PcoDbNumber = 1000;
  p.NetNumber = 5;
  p.ConnectReasons = 3;
  p.RadioWaitTime = 0x1234;

  // Protocol 4 writes none of the texts, whatever they hold.
  ASSERT_TRUE(Build()) << LastMessage();
  // Bytes 3 to 65 hold the protocol-dependent texts; under protocol 4 they all stay zero even
  // though every text field is filled.
  for (int b = 3; b <= 65; ++b) EXPECT_EQ(At(SectionPanel, 0, b), 0) << b;
  // Byte 66 is 0 because there is no capture reaction. PcoDbNumber 1000 appears as 0xE7 0x03,
  // which is 999 little-endian, and NetNumber 5 as 4. ConnectReasons 3 is stored as it is, and
  // RadioWaitTime 0x1234 little-endian as 0x34 0x12.
  EXPECT_EQ(Bytes(SectionPanel, 0, 66, 9), (Bytes_{0, 0xE7, 0x03, 4, 3, 20, 0x34, 0x12, 255}));
  for (int b = 75; b < 128; ++b) EXPECT_EQ(At(SectionPanel, 0, b), 0) << b;

  p.Protocol = 11;
  ASSERT_TRUE(Build()) << LastMessage();
  // Protocol 11 writes the 14-digit SrpNumber from byte 3: the digits '1' and '2' land at 3 and 4,
  // the last digit '4' at 16, and byte 17 stays zero.
  EXPECT_EQ(Bytes(SectionPanel, 0, 2, 3), (Bytes_{11, '1', '2'}));
  EXPECT_EQ(At(SectionPanel, 0, 16), '4');
  EXPECT_EQ(At(SectionPanel, 0, 17), 0);

  p.Protocol = 8;
  ASSERT_TRUE(Build()) << LastMessage();
  // The build writes into the database as well: under protocol 8 it replaces CardPinCode "1111"
  // with "4807" before writing it to the image.
  EXPECT_EQ(p.CardPinCode, "4807");  // put back to its default by the build
  EXPECT_EQ(At(SectionPanel, 0, 3), 0);
  // Under protocol 8 the 13-character PcnMobileNumber runs from byte 17 to 29 with a terminator at
  // 30. SmsCenterNumber runs from 31 to 43 with a terminator at 44. The card PIN "4807" takes 45
  // to 48, and zeros follow.
  EXPECT_EQ(Bytes(SectionPanel, 0, 17, 2), (Bytes_{'+', '3'}));
  EXPECT_EQ(Bytes(SectionPanel, 0, 29, 4), (Bytes_{'7', 0, '+', '3'}));
  EXPECT_EQ(Bytes(SectionPanel, 0, 43, 10), (Bytes_{'9', 0, '4', '8', '0', '7', 0, 0, 0, 0}));

  p.Protocol = 10;
  ASSERT_TRUE(Build()) << LastMessage();
  // Protocol 10 writes no phone number, so byte 17 stays zero; its own fields fill bytes 53 to 65.
  EXPECT_EQ(At(SectionPanel, 0, 17), 0);
  EXPECT_EQ(Bytes(SectionPanel, 0, 53, 13), (Bytes_{255, 0xFF, 0x01, 225, 2, 0, 1, 0, 0, 0, 0, 255, 6}));
  p.ControlCanalTime = 9;
  ASSERT_TRUE(Build());
  // Only bytes 56 and 57 follow ControlCanalTime: 6 gives 225, 2, 9 gives 168, 16, and 0 gives two
  // zero bytes.
  EXPECT_EQ(Bytes(SectionPanel, 0, 56, 2), (Bytes_{168, 16}));
  p.ControlCanalTime = 0;
  ASSERT_TRUE(Build());
  EXPECT_EQ(Bytes(SectionPanel, 0, 56, 2), (Bytes_{0, 0}));
}

// The three groups cover a group with a SET input and a TM input in AND mode, one with keyboards
// and no input, and one with a TM input and keyboards in OR mode.
TEST_P(VariantBuild, GroupFlagsInputsAndKeyboards) {
  // Group 1: SET input and TM input, AND mode, no keyboard access.
  group(group1).AndMode = 1;
  AddSetInputNode(db(), *db().BaseModuleNode, 1, *group1);
  // Device(7, 4) is a TM reader at bus address 4. GoodSerial gives type 7 the prefix 25, so its
  // low half is 25001.
  Node& readers = Device(7, 4);
  AddIDReaderNode(db(), readers, 3, group1);
  // Group 2: no input, keyboards on (the keyboard module, listed twice).
  Node* group2 = &GroupNode(db(), 2);
  group(group2).RoomNumber = "65535";
  group(group2).KeyboardAccess = 1;
  // The same keyboard module is listed in two slots of group 2's keyboard list, and the build is
  // expected to accept it.
  group(group2).Keyboards[0] = db().KeyboardModuleNode->As<TAdapter>();
  group(group2).Keyboards[5] = db().KeyboardModuleNode->As<TAdapter>();
  AddZoneNode(db(), *db().BaseModuleNode, 2, *group2, 1);
  // Group 3: a TM input and keyboards, OR mode.
  Node* group3 = &GroupNode(db(), 3);
  group(group3).RoomNumber = "7";
  group(group3).KeyboardAccess = 1;
  group(group3).WaitToSet = 30;
  group(group3).WaitToOpen = 45;
  Node& kbd = Device(2, 9);
  group(group3).Keyboards[1] = kbd.As<TAdapter>();
  AddIDReaderNode(db(), readers, 1, group3);

  ASSERT_TRUE(Build()) << LastMessage();
  EXPECT_EQ(Bytes(SectionGroups, 0, 0, 5), (Bytes_{0xAD, 0, 0, 0, 2}));
  // Group 2's room number 65535 fills bytes 11 and 12 with 0xFF.
  EXPECT_EQ(Bytes(SectionGroups, 1, 0, 13), (Bytes_{0x91, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}));
  // Group 3 carries WaitToSet 30 and WaitToOpen 45 in bytes 1 and 2, and room 7 in bytes 11 and
  // 12.
  EXPECT_EQ(Bytes(SectionGroups, 2, 0, 13), (Bytes_{0x9B, 30, 45, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0}));
  // Bus devices in tree order: the reader at address 4 is adapter 1, the keyboard at 9 adapter 2.
  // TM inputs: slot 1 of group 3, slot 2 empty, slot 3 of group 1.
  EXPECT_EQ(Bytes(SectionIDReaders, 0, 0, 9), (Bytes_{1, 1, 2, 0, 1, 0, 1, 1, 0}));
  // The SET input record: in use, adapter 0 (the base module), group index 0.
  EXPECT_EQ(Bytes(SectionSetInputs, 0, 0, 3), (Bytes_{1, 0, 0}));
  // Keyboard record 0 belongs to adapter 2, the keyboard device at address 9, while the keyboard
  // module keeps record 31.
  EXPECT_EQ(Bytes(SectionKeyboards, 0, 0, 3), (Bytes_{1, 2, 1}));
  EXPECT_EQ(Bytes(SectionAdapters, 2, 9, 4), (Bytes_{0, 1, 0, 0}));  // the keyboard's record 0
  EXPECT_EQ(Bytes(SectionAdapters, 1, 11, 2), (Bytes_{0, 3}));       // readers 0..2
}

TEST_P(VariantBuild, UserPinIdentifierAndRights) {
  admin->PinCode = "12345678";
  admin->Identifier = "0123456789ABCDEF";
  // Group 9 gets zone 3 of the base module so that it is not empty; an empty group stops the build
  // (see "empty group").
  Node* group9 = &GroupNode(db(), 9);
  group(group9).RoomNumber = "9";
  AddZoneNode(db(), *db().BaseModuleNode, 3, *group9, 1);
  admin->Groups[3] = &group(group9);
  admin->Groups[0] = &group(group1);
  // Records are indexed by user number minus one, so user 128 lands in record 127. 128 is the
  // highest number accepted, and 129 fails in CheckTable.
  TUser& user = *AddUserNode(db(), 128).As<TUser>();
  user.PinCode = "98765";
  user.Identifier = "fedcba9876543210";
  // User 3 gets no PIN.
  TUser& nopin = *AddUserNode(db(), 3).As<TUser>();

  ASSERT_TRUE(Build()) << LastMessage();
  // In use: bit 0 of the current flags; bit 7 of the legacy ones, beside the
  // index of the user's access configuration (tree order: 1, 3, 128).
  const int inUse = Legacy() ? 0x80 : 1;
  // PIN "12345678" fills all four PIN bytes. Identifier "0123456789ABCDEF" is stored last byte
  // first: EF CD AB 89 67 45 23 01.
  EXPECT_EQ(Bytes(SectionUsers, 0, 0, 13),
            (Bytes_{inUse, 0x12, 0x34, 0x56, 0x78, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
  // PIN "98765" becomes 0x98 0x76 0x5F 0xFF, with an odd digit padded by F. The lower-case
  // identifier is accepted and reversed the same way. A legacy flag of 0x81 names configuration 1.
  EXPECT_EQ(Bytes(SectionUsers, 127, 0, 13), (Bytes_{inUse | (Legacy() ? 1 : 0), 0x98, 0x76, 0x5F, 0xFF, 0x10, 0x32,
                                                     0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}));
  // User 3, with no PIN, has all four PIN bytes and the first identifier byte at 0xFF.
  EXPECT_EQ(Bytes(SectionUsers, 2, 0, 6), (Bytes_{inUse | (Legacy() ? 1 : 0), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // AddUserNode keeps the number it was given; because records go by number, record 1 (user 2, who
  // does not exist) stays zero.
  EXPECT_EQ(nopin.Number, 3);
  // A user record is 13 bytes in the legacy image and 29 in the current one; the current record
  // carries the user's rights at bytes 13 to 15.
  const int recordSize = Legacy() ? 13 : 29;
  EXPECT_EQ(Bytes(SectionUsers, 1, 0, recordSize), Bytes_(static_cast<std::size_t>(recordSize), 0));
  // Groups 1 and 9: in the user's record, or in access configuration 0
  // (users 3 and 128, allowed nothing, share configuration 1).
  if (Legacy()) {
    // Rights are one bit per group, eight to a byte: group 1 is bit 0 of byte 0 and group 9 is bit
    // 0 of byte 1, giving 0x01 0x01. Configuration 1, shared by users 3 and 128, is 16 zero bytes,
    // and configuration 2 goes unused.
    EXPECT_EQ(Bytes(SectionAccess, 0, 0, 3), (Bytes_{0x01, 0x01, 0}));
    EXPECT_EQ(Bytes(SectionAccess, 1, 0, 16), Bytes_(16, 0));
    EXPECT_EQ(At(SectionAccess, 2, 0), 0);
  } else {
    EXPECT_EQ(Bytes(SectionUsers, 0, 13, 3), (Bytes_{0x01, 0x01, 0}));
  }
}

TEST_P(VariantBuild, OutputRecordsAndReactions) {
  Node& uk = AddOutputNode(db(), *db().BaseModuleNode, 1);
  Node& relays = Device(5, 2);
  std::vector<TOutput*> out{uk.As<TOutput>()};
  // out[0] is the base module's UK output, and out[1] to out[4] are the relay device's outputs 1
  // to 4, which become output records 1 to 4 in that order.
  for (byte n = 1; n <= 4; ++n) out.push_back(AddOutputNode(db(), relays, n).As<TOutput>());

  TOutput& o0 = *out[0];
  o0.Inverse = 1;
  o0.ReactionKind = 15;
  o0.ReactionTime = 7;
  o0.ReactionWait = 200;
  out[2]->Inverse = 1;  // only record 0 carries the inverse bit
  out[2]->AlarmToOpen = 1;
  out[2]->AlarmToNorma = 1;
  out[3]->ForGroups = 1;
  out[3]->ReactionKind = 0x1F;  // only the low four bits count
  out[3]->ReactionTime = 9;

  TZone& z = *zone1->As<TZone>();
  z.Reaction1 = out[2];
  z.Reaction2 = out[2];
  ppk().ReactionTamper = out[1];
  ppk().Reaction220V = out[4];
  ppk().ReactionCapture = out[1];
  ppk().ReactionPower = out[3];  // shares a byte with the base module's own
  base().ReactionPower = out[0];
  relays.As<TAdapter>()->ReactionTamper = out[4];
  relays.As<TAdapter>()->ReactionConnect = out[1];
  group(group1).ReactionSet = out[3];

  ASSERT_TRUE(Build()) << LastMessage();
  // The legacy outputs cannot be inverted, nor does the legacy panel have a
  // capture reaction.
  EXPECT_EQ(Bytes(SectionOutputs, 0, 0, 4), (Bytes_{Legacy() ? 0x01 : 0x03, 0, 0x7F, 200}));
  // The second byte of each output record is its adapter record: 0 for the UK output and 1 for the
  // relay device.
  EXPECT_EQ(Bytes(SectionOutputs, 1, 0, 4), (Bytes_{0x01, 1, 0, 0}));
  EXPECT_EQ(Bytes(SectionOutputs, 2, 0, 4), (Bytes_{0x61, 1, 0, 0}));
  EXPECT_EQ(Bytes(SectionOutputs, 3, 0, 4), (Bytes_{0x81, 1, 0x1F, 0}));
  // Adapter 1 lists first output record 1 and a count of 4. The base module shows 0, 0 because its
  // UK output is not counted.
  EXPECT_EQ(Bytes(SectionAdapters, 1, 5, 2), (Bytes_{1, 4}));
  EXPECT_EQ(Bytes(SectionAdapters, 0, 5, 2), (Bytes_{0, 0}));

  // A reaction is stored as its output record plus one, and zero means none: Reaction1 and
  // Reaction2 both name out[2] and give 3, 3.
  EXPECT_EQ(Bytes(SectionZones, 0, 4, 4), (Bytes_{3, 3, 0, 0}));
  // The panel's tamper reaction out[1] gives 2 and its 220V reaction out[4] gives 5. Its capture
  // reaction, also out[1], gives 2 at byte 66 in the current image only.
  EXPECT_EQ(Bytes(SectionPanel, 0, 0, 2), (Bytes_{2, 5}));
  EXPECT_EQ(At(SectionPanel, 0, 66), Legacy() ? 0 : 2);
  // In the shared byte, panel power out[3] (4) wins over base power out[0] (1).
  EXPECT_EQ(At(SectionAdapters, 0, 21), 4);  // record 3 beats record 0
  // The relay device's tamper reaction out[4] gives 5, and its connect reaction out[1] gives 2.
  EXPECT_EQ(Bytes(SectionAdapters, 1, 13, 2), (Bytes_{5, 2}));
  // Group 1's ReactionSet, out[3], gives 4.
  EXPECT_EQ(At(SectionGroups, 0, 5), 4);

  // The other way round the higher record still wins.
  ppk().ReactionPower = out[0];
  base().ReactionPower = out[3];
  ASSERT_TRUE(Build());
  EXPECT_EQ(At(SectionAdapters, 0, 21), 4);
}

// ---- the check table and the numbering messages ----------------------------

class BuildFailures;
// The legacy program stops with the same message unless a case says
// otherwise; nullptr: it builds.
inline const char* const kSameMessage = "(the current program's message)";
// One table row. change is applied to a freshly built fixture. message is the current program's
// expected error, and nullptr means the build must succeed. Expect compares legacyMessage with
// kSameMessage by pointer, so only that constant means "same as current".
struct FailureCase {
  const char* name;
  std::function<void(BuildFailures&)> change;
  const char* message;  // UTF-8
  const char* legacyMessage = kSameMessage;
};

class BuildFailures : public BuildFixture {
 public:
  // Every case starts from scratch: workspace, host and settings are reset, then SetUp refills the
  // small database. No change made by one case can reach the next.
  void Expect(const FailureCase& c) {
    SCOPED_TRACE(c.name);
    TearDown();
    ws = Workspace(TestVariant());
    host = ScriptedHost{};
    // Settings go back to their defaults plus IniExport, as SetUp sets, so a case that alters
    // settings leaves no trace.
    settings = BuildSettings{};
    settings.IniExport = true;
    SetUp();
    c.change(*this);
    // The legacy program gets its own expectation only when the case gives one, and that may be
    // nullptr, meaning the legacy build succeeds.
    const char* message = Legacy() && c.legacyMessage != kSameMessage ? c.legacyMessage : c.message;
    if (!message) {
      EXPECT_TRUE(Build()) << LastMessage();
      return;
    }
    // A failing case must show exactly one message, with the conversion error title and the error
    // icon; questions do not count as messages.
    EXPECT_FALSE(Build());
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], message);
    EXPECT_EQ(U(host.messages()[0].title), "Ошибка конвертирования базы данных");
    EXPECT_EQ(host.messages()[0].icon, MessageIcon::Error);
  }

  // A group is given a zone in base module slot number % 8 + 1 so that it is not empty: group 3
  // goes to slot 4 and group 129 to slot 2, both away from zone1's slot 1.
  Node& Group(byte number, const char* room) {
    Node& g = GroupNode(db(), number);
    g.As<TGroup>()->RoomNumber = room;
    AddZoneNode(db(), *db().BaseModuleNode, static_cast<byte>(number % 8 + 1), g, 1);
    return g;
  }
  // An empty PIN is allowed here, for users known only by an identifier.
  TUser& User(byte number, const char* pin) {
    TUser& u = *AddUserNode(db(), number).As<TUser>();
    u.PinCode = pin;
    return u;
  }
};

using VariantBuildFailures = ForBothVariants<BuildFailures>;
INSTANTIATE_TEST_SUITE_P(Programs, VariantBuildFailures, ::testing::Values(Variant::Current, Variant::Legacy),
                         VariantName);

// Each case adds one fault to an otherwise valid database, and the expected message names the
// first check that fails.
TEST_P(VariantBuildFailures, CheckTable) {
  const char* card = "Неполная база данных, неправильно или неполностью заполнена карточка ППК";
  const FailureCase cases[] = {
      {"no RS-485 node", [](BuildFailures& f) { f.ws.db.Rs485Node = nullptr; },
       "Неполная база данных, преобразование невозможно"},
      {"no administrator", [](BuildFailures& f) { f.admin->Number = 2; },
       "Неполная база данных, отсутствует администратор"},
      {"administrator without PIN, before any group",
       [](BuildFailures& f) {
         // The empty group 200 is added as well, yet the PIN message is expected, so the
         // administrator's PIN is checked before the groups.
         f.admin->PinCode = "";
         GroupNode(f.ws.db, 200);
       },
       "Неполная база данных, отсутствует PIN-код администратора"},
      {"no group",
       [](BuildFailures& f) {
         // The zone is detached first and then its group, which leaves no group at all.
         DetachNode(f.ws.db.Hardware, *f.zone1);
         DetachNode(f.ws.db.Rooms, *f.group1);
       },
       "Неполная база данных, отсутствуют группы"},
      // The legacy program does not look at the number: the record is refused.
      {"group number", [](BuildFailures& f) { f.Group(129, "5"); }, "Группа 129 - неправильный номер группы",
       "Ошибка номера записи или размера структуры при записи FLASH"},
      {"empty group", [](BuildFailures& f) { GroupNode(f.ws.db, 2); }, "Группа 2 пуста"},
      {"foreign child",
       [](BuildFailures& f) {
         // An output mirrored under group 1 in the Rooms tree is a child that a group may not
         // hold.
         Node& o = AddOutputNode(f.ws.db, *f.ws.db.BaseModuleNode, 1);
         AddMirrorNode(f.ws.db.Rooms, f.group1, "x", o.Data);
       },
       "Группа 1 содержит неподдерживаемый конвертером тип элемента"},
      {"keyboard reference",
       [](BuildFailures& f) {
         f.group(f.group1).KeyboardAccess = 1;
         // The base module is not a keyboard, so listing it is refused; the keyboard module in the
         // next slot is accepted on its own (see GroupFlagsInputsAndKeyboards).
         f.group(f.group1).Keyboards[3] = &f.base();
         f.group(f.group1).Keyboards[4] = f.ws.db.KeyboardModuleNode->As<TAdapter>();
       },
       "Группа 1 содержит ошибку в ссылке на клавиатуру"},
      {"protocol 9", [](BuildFailures& f) { f.ppk().Protocol = 9; }, "Неподдерживаемый конвертером режим работы ППК.",
       nullptr},
      {"protocol 13", [](BuildFailures& f) { f.ppk().Protocol = 13; },
       "Неподдерживаемый конвертером режим работы ППК."},
      {"protocol 15", [](BuildFailures& f) { f.ppk().Protocol = 15; },
       "Неподдерживаемый конвертером режим работы ППК."},
      {"protocol 2 database number",
       [](BuildFailures& f) {
         f.ppk().Protocol = 2;
         // PcoDbNumber 1001 is refused under protocol 2, while 1000 builds in
         // PanelRecordByProtocol; the legacy program builds this case.
         f.ppk().PcoDbNumber = 1001;
       },
       card, nullptr},
      {"protocol 7 net number",
       [](BuildFailures& f) {
         f.ppk().Protocol = 7;
         // NetNumber 129 is refused under protocol 7 by both programs.
         f.ppk().NetNumber = 129;
       },
       card},
      {"protocol 2 radio wait",
       [](BuildFailures& f) {
         f.ppk().Protocol = 2;
         // RadioWaitTime 60001 is refused by the current program only.
         f.ppk().RadioWaitTime = 60001;
       },
       card, nullptr},
      {"protocol 12 time-out",
       [](BuildFailures& f) {
         f.ppk().Protocol = 12;
         // The legacy program refuses protocol 12 outright, before it looks at the time-out.
         f.ppk().ConnectTimeOut = 4;
       },
       card, "Неподдерживаемый конвертером режим работы ППК."},
      {"protocol 8 phone length",
       [](BuildFailures& f) {
         f.ppk().Protocol = 8;
         // The mobile number has 12 characters where the good one has 13.
         f.ppk().PcnMobileNumber = "+38050123456";
         f.ppk().SmsCenterNumber = "+380501234567";
       },
       card},
      {"protocol 8 SMS centre letter",
       [](BuildFailures& f) {
         f.ppk().Protocol = 8;
         f.ppk().PcnMobileNumber = "+380501234567";
         f.ppk().SmsCenterNumber = "+38050123456x";
       },
       card},
      {"protocol 10 address missing",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         // With the panel address left empty, the card message comes instead of an address
         // message.
         f.ppk().RadioAddressPco = "1";
       },
       card},
      {"protocol 11 SRP length",
       [](BuildFailures& f) {
         f.ppk().Protocol = 11;
         f.ppk().SrpNumber = "1234567890123";
       },
       card, "Неподдерживаемый конвертером режим работы ППК."},
      {"centre address 0",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         // A centre address of 0 is refused, while 256 builds in PanelRecordByProtocol.
         f.ppk().RadioAddressPco = "0";
         f.ppk().RadioAddressPpk = "1";
       },
       "Ошибка адреса ПЦО в карточке ППК"},
      {"centre address not a number",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         // "+5" is refused even though it reads as a signed number.
         f.ppk().RadioAddressPco = "+5";
         f.ppk().RadioAddressPpk = "1";
       },
       "Ошибка адреса ПЦО в карточке ППК"},
      {"panel address 513",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         f.ppk().RadioAddressPco = "256";
         // Panel address 513 is refused; 512 builds in PanelRecordByProtocol.
         f.ppk().RadioAddressPpk = "513";
       },
       "Ошибка адреса ППК в карточке ППК"},
      {"retranslation pair equal",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         f.ppk().RadioAddressPco = "1";
         f.ppk().RadioAddressPpk = "1";
         // Retranslation addresses pair up as entries 2k and 2k+1 for telegram k + 1, so entries 2
         // and 3 form telegram 2.
         f.ppk().RetranslationAddress[2] = "5";
         f.ppk().RetranslationAddress[3] = "5";
       },
       "Ошибка адреса ретрансляции телеграммы 2 в карточке ППК"},
      // Two spellings of one address would give the panel a route to itself.
      {"retranslation pair equal in value",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         f.ppk().RadioAddressPco = "1";
         f.ppk().RadioAddressPpk = "1";
         // "07" and "7" are compared as numbers, so the pair counts as equal.
         f.ppk().RetranslationAddress[6] = "07";
         f.ppk().RetranslationAddress[7] = "7";
       },
       "Ошибка адреса ретрансляции телеграммы 4 в карточке ППК"},
      {"retranslation pair half empty",
       [](BuildFailures& f) {
         f.ppk().Protocol = 10;
         f.ppk().RadioAddressPco = "1";
         f.ppk().RadioAddressPpk = "1";
         // Entry 5 alone leaves its pair (4, 5) half empty; 5 / 2 + 1 gives telegram 3.
         f.ppk().RetranslationAddress[5] = "3";
       },
       "Ошибка адреса ретрансляции телеграммы 3 в карточке ППК"},
      {"base module serial", [](BuildFailures& f) { f.base().SerialNumber = 0; },
       "Ошибка серийного номера модуля Ворсан - БМ"},
      {"second module serial, named as type 1 even for type 6",
       [](BuildFailures& f) {
         DetachNode(f.ws.db.Hardware, *f.ws.db.KeyboardModuleNode);
         AddModuleNode(f.ws.db, 6).As<TAdapter>()->SerialNumber = 0;
       },
       "Ошибка серийного номера модуля Ворсан - ПУС"},
      {"third module serial", [](BuildFailures& f) { AddModuleNode(f.ws.db, 2).As<TAdapter>()->SerialNumber = 0; },
       "Ошибка серийного номера модуля Ворсан - ИВ21"},
      {"unknown device type",
       [](BuildFailures& f) { AddNode(f.ws.db.Hardware, f.ws.db.Rs485Node, "x", MakeElement<TAdapter>(1, 12)); },
       "Присутствует неподдерживаемый конвертером тип СА"},
      {"two third modules",
       [](BuildFailures& f) {
         // One third module builds (ThirtyOneDevicesFillAdapterRecords adds a type 4 module), but
         // a second is refused.
         AddModuleNode(f.ws.db, 2);
         AddModuleNode(f.ws.db, 4);
       },
       "Ошибка добавления адаптера к шинному расширителю"},
      {"administrator PIN of 5 digits", [](BuildFailures& f) { f.admin->PinCode = "12345"; },
       "Неправильно указан PIN-код администратора"},
      {"administrator PIN with a letter", [](BuildFailures& f) { f.admin->PinCode = "12a456"; },
       "Неправильно указан PIN-код администратора"},
      {"user PIN of 3 digits", [](BuildFailures& f) { f.User(2, "123"); }, "Неправильно указан PIN-код пользователя 2"},
      {"same PIN", [](BuildFailures& f) { f.User(2, "123456"); },
       "PIN-код пользователя 1\rсовпадает с PIN-кодом пользоватея 2", "PIN - код пользователя 2 уже задействован"},
      // The legacy program knows no duress PIN.
      {"duress PIN", [](BuildFailures& f) { f.User(2, "123455"); },
       "PIN-код пользователя 1\rсовпадает с PIN-кодом \"по принуждению\" пользоватея 2", nullptr},
      {"duress PIN wraps 9 to 0",
       [](BuildFailures& f) {
         // User 2's PIN with its last digit raised by one wraps from 9 to 0, giving 123450, the
         // administrator's PIN; the previous case reaches 123456 from 123455 the same way.
         f.admin->PinCode = "123450";
         f.User(2, "123459");
       },
       "PIN-код пользователя 1\rсовпадает с PIN-кодом \"по принуждению\" пользоватея 2", nullptr},
      {"administrator identifier length", [](BuildFailures& f) { f.admin->Identifier = "0123"; },
       "Неправильно указан код идентификатора администратора"},
      {"user identifier not hexadecimal", [](BuildFailures& f) { f.User(2, "").Identifier = "000000000000000G"; },
       "Неправильно указан код идентификатора пользователя 2"},
      {"same identifier",
       [](BuildFailures& f) {
         f.admin->Identifier = "00000000000000AB";
         // The message names the later user, 7, as the duplicate.
         f.User(7, "").Identifier = "00000000000000AB";
       },
       "Идентификатор пользователя 7 уже задействован"},
      {"user number 129", [](BuildFailures& f) { f.User(129, ""); },
       "Ошибка номера записи или размера структуры при записи FLASH"},
      {"room number 0", [](BuildFailures& f) { f.group(f.group1).RoomNumber = "0"; },
       "Неправильно указан номер помещения в группе 1"},
      {"room number 65536", [](BuildFailures& f) { f.group(f.group1).RoomNumber = "65536"; },
       "Неправильно указан номер помещения в группе 1"},
      {"room number empty", [](BuildFailures& f) { f.group(f.group1).RoomNumber = ""; },
       "Неправильно указан номер помещения в группе 1"},
      {"same room number", [](BuildFailures& f) { f.Group(3, "1"); },
       "Номер помещения, указанный в группе 3 уже задействован"},
  };
  for (const auto& c : cases) Expect(c);
}

TEST_P(VariantBuildFailures, FullCheckOffAcceptsSharedPinsIdentifiersAndRooms) {
  // With the full check off, shared PINs (equal, and equal to a duress PIN), a shared identifier
  // and a reused room number all build.
  settings.FullConvert = false;
  User(2, "123456").Identifier = "00000000000000AB";
  User(3, "123455").Identifier = "00000000000000AB";
  // Group 2 reuses room "1" and puts its zone in slot 3.
  Group(2, "1");
  EXPECT_TRUE(Build()) << LastMessage();
}

TEST_P(VariantBuildFailures, BusDeviceSerialNumbers) {
  // What each program makes of a serial: taken, refused, or (legacy) a
  // device type it does not know.
  enum Outcome { Ok, Refused, NoType };
  struct Case {
    byte type;
    dword low;
    Outcome current, legacy;
  };
  // Each row adds a bus device at address 5 with serial high half 3 and low half `low`, and gives
  // each program's outcome.
  const Case cases[] = {
      {1, 21001, Ok, Ok},         {1, 21000, Refused, Refused}, {1, 22001, Refused, Refused}, {1, 0, Refused, Refused},
      {0, 20999, Ok, Ok},         {2, 40010, Ok, Ok},           {3, 41100, Ok, Ok},           {4, 22001, Ok, Ok},
      {5, 23001, Ok, Ok},         {6, 24001, Ok, Ok},           {7, 25001, Ok, Ok},           {7, 27001, Ok, Refused},
      {7, 28001, Ok, Refused},    {7, 26001, Refused, Refused}, {8, 26001, Ok, NoType},       {9, 42001, Ok, NoType},
      {9, 4201, Refused, NoType}, {5, 6001, Refused, Refused},
  };
  for (const Case& c : cases) {
    // The label comes from the catalogue of the program under test, so the expected text follows
    // that program.
    const std::string label = U(CatalogueLabel(CataloguesFor(TestVariant()).Devices, c.type));
    const std::string name = std::to_string(c.type) + " " + std::to_string(c.low);
    auto message = [&](Outcome o) -> std::string {
      if (o == Refused) return "Ошибка серийного номера адаптера 05 > " + label;
      return o == NoType ? "Присутствует неподдерживаемый конвертером тип СА" : "";
    };
    // These strings live to the end of the iteration, so the c_str pointers passed to Expect below
    // stay valid throughout the call.
    const std::string current = message(c.current), legacy = message(c.legacy);
    auto change = [&c](BuildFailures& f) {
      Node& d = AddBusDeviceNode(f.ws.db, c.type, 5);
      d.As<TAdapter>()->SerialNumber = (3u << 16) | c.low;
    };
    Expect(
        {name.c_str(), change, c.current == Ok ? nullptr : current.c_str(), c.legacy == Ok ? nullptr : legacy.c_str()});
  }
}

// An element that sits in no slot of its own would be missing from the image,
// and so would every reaction that names it: the build stops and names it.
TEST_P(VariantBuildFailures, ElementsOutsideTheirSlots) {
  // Each message names the faulty element by its path in the tree and by its number.
  const FailureCase cases[] = {
      {"output beyond its device, named by a zone and the panel",
       [](BuildFailures& f) {
         Node& relays = f.Device(5, 2);
         TOutput* stray = AddOutputNode(f.ws.db, relays, 9).As<TOutput>();
         f.zone1->As<TZone>()->Reaction4 = stray;
         // The output is named both by a zone reaction and by the panel, yet the single message
         // names the output itself.
         f.ppk().ReactionTamper = stray;
       },
       "Неправильный номер 9 у элемента C485 > 02 > Ворсан - ИВ4 > 09 > Реле"},
      {"zone 0", [](BuildFailures& f) { AddZoneNode(f.ws.db, *f.ws.db.BaseModuleNode, 0, *f.group1, 2); },
       "Неправильный номер 0 у элемента ППК > Ворсан - БМ8 > 00 > Шлейф"},
      {"zone 9 of eight", [](BuildFailures& f) { AddZoneNode(f.ws.db, *f.ws.db.BaseModuleNode, 9, *f.group1, 2); },
       "Неправильный номер 9 у элемента ППК > Ворсан - БМ8 > 09 > Шлейф"},
      {"two zones in one slot",
       [](BuildFailures& f) { AddZoneNode(f.ws.db, *f.ws.db.BaseModuleNode, 1, *f.group1, 2); },
       "Повторяющийся номер 1 у элемента ППК > Ворсан - БМ8 > 01 > Шлейф"},
      {"SET input 255", [](BuildFailures& f) { AddSetInputNode(f.ws.db, *f.ws.db.BaseModuleNode, 255, *f.group1); },
       "Неправильный номер 255 у элемента ППК > Ворсан - БМ8 > Вход SET"},
      {"TM input beyond a single-reader device",
       [](BuildFailures& f) {
         Node& d = f.Device(7, 6);
         // Serial 27001 makes a reader with a single input (see TmReaderSerial27HasOneInput), so
         // input 2 has no slot. The legacy program refuses that serial before it gets that far.
         d.As<TAdapter>()->SerialNumber = 27001;
         AddIDReaderNode(f.ws.db, d, 2, nullptr);
       },
       "Неправильный номер 2 у элемента C485 > 06 > ТМ |ЧТР|ЧТБ > TM вход",
       "Ошибка серийного номера адаптера 06 > Ворсан - ЧТ0"},
      {"zone without a type", [](BuildFailures& f) { f.zone1->As<TZone>()->ZoneType = 0; },
       "Не указан тип элемента ППК > Ворсан - БМ8 > 01 > Шлейф"},
  };
  for (const auto& c : cases) Expect(c);
}

TEST_F(BuildFixture, TmReaderSerial27HasOneInput) {
  Node& d = Device(7, 6);
  d.As<TAdapter>()->SerialNumber = 27001;
  AddIDReaderNode(db(), d, 1, nullptr);
  ASSERT_TRUE(Build()) << LastMessage();
  // The build writes the input count back into the adapter: 1 here, where a reader with a prefix
  // 25 serial has 3.
  EXPECT_EQ(d.As<TAdapter>()->ReadersTotal, 1);
  EXPECT_EQ(Bytes(SectionAdapters, 1, 11, 2), (Bytes_{0, 1}));
  // A TM input with no group (nullptr) stores 255 as its group byte.
  EXPECT_EQ(Bytes(SectionIDReaders, 0, 0, 3), (Bytes_{1, 1, 255}));
  // There is no second TM input record, so its adapter byte stays zero.
  EXPECT_EQ(At(SectionIDReaders, 1, 1), 0);
}

TEST_P(VariantBuildFailures, ZoneSlotsBeyond128) {
  Expect({"136 zone slots",
          [](BuildFailures& f) {
            // Sixteen slots on the base module plus 15 type 1 devices of 8 slots each make 16 + 15
            // × 8 = 136.
            f.base().ZonesTotal = 16;
            for (byte n = 1; n <= 15; ++n) f.Device(1, n);
          },
          "Ошибка добавления шлейфа к адаптеру"});
  // Slots 121..128 went to the 14th device; the 15th got none.
  EXPECT_EQ(Bytes(SectionAdapters, 14, 3, 2), (Bytes_{120, 8}));
  // After the failed build the image is still inspected. The base module takes slots 0 to 15 and
  // devices 1 to 13 take 16 to 119, so device 14 starts at 120 with 8 slots, up to 128; device 15
  // gets 0, 0.
  EXPECT_EQ(Bytes(SectionAdapters, 15, 3, 2), (Bytes_{0, 0}));
}

TEST_P(VariantBuildFailures, SlotLimits) {
  const FailureCase cases[] = {
      {"65 output slots",
       [](BuildFailures& f) {
         AddModuleNode(f.ws.db, 3);
         for (byte n = 1; n <= 15; ++n) f.Device(5, n);
       },
       "Ошибка добавления управляемого выхода к адаптеру"},
      {"33 SET input slots",
       [](BuildFailures& f) {
         for (byte n = 1; n <= 8; ++n) f.Device(6, n);
       },
       "Ошибка добавления входа SET к адаптеру"},
      {"33 TM input slots",
       [](BuildFailures& f) {
         // Each type 7 device with a valid serial has three inputs, so 11 devices make 33 slots.
         for (byte n = 1; n <= 11; ++n) f.Device(7, n);
       },
       "Ошибка добавления ТМ считывателя к адаптеру"},
      {"a keyboard after the keyboard module's record 31",
       [](BuildFailures& f) { AddModuleNode(f.ws.db, 4).As<TAdapter>()->IsKeyboard = 1; },
       "Ошибка добавления клавиатуры к адаптеру"},
  };
  for (const auto& c : cases) Expect(c);
}

TEST_P(VariantBuild, ThirtyOneDevicesFillAdapterRecords) {
  // The 31 keyboards at addresses 1 to 31 take adapter records 1 to 31 and keyboard records 0 to
  // 30. The type 4 module takes adapter record 33, the one after the keyboard module's 32.
  for (byte n = 1; n <= 31; ++n) Device(2, n);
  AddModuleNode(db(), 4);
  settings.Controller = true;
  ASSERT_TRUE(Build()) << LastMessage();
  // The third byte of module record 0 rises from 1 in the smallest database to 32 here.
  EXPECT_EQ(Bytes(SectionModules, 0, 0, 3), (Bytes_{1, 0, 32}));
  EXPECT_EQ(Bytes(SectionModules, 2, 0, 5), (Bytes_{1, 33, 1, 3, 3}));
  for (int r = 1; r <= 31; ++r) {
    EXPECT_EQ(Bytes(SectionAdapters, r, 0, 3), (Bytes_{1, 0, r})) << r;
    // Device r points at keyboard record r − 1, with a count of one.
    EXPECT_EQ(Bytes(SectionAdapters, r, 9, 2), (Bytes_{r - 1, 1})) << r;
    EXPECT_EQ(Bytes(SectionKeyboards, r - 1, 0, 3), (Bytes_{1, r, 1})) << r;
  }
  EXPECT_EQ(Bytes(SectionAdapters, 33, 0, 3), (Bytes_{1, 2, 0}));
  EXPECT_EQ(Bytes(SectionAdapters, 33, 15, 2), (Bytes_{240, 3}));  // the filter check box
  // The keyboard module keeps keyboard record 31, the one after the devices' records.
  EXPECT_EQ(Bytes(SectionAdapters, 32, 9, 2), (Bytes_{31, 1}));

  host = ScriptedHost{};
  // A 32nd bus device has no adapter record left, and the build stops with the adapter message.
  Device(2, 32);
  EXPECT_FALSE(Build());
  EXPECT_EQ(LastMessage(), "Ошибка добавления адаптера к шинному расширителю");
}

// The type-code functions are called directly here, without a build.
TEST_F(BuildFixture, SaAndKeyboardTypeCodes) {
  // The legacy panels know no SA type above 15: those types have no code.
  struct Case {
    byte placement, type;
    int sa8, sa16, keyboard8, keyboard16;
    bool legacyCode;
  };
  const Case cases[] = {
      {0, 0, 1, 2, 5, 5, true},    {0, 1, 10, 11, 5, 4, true}, {0, 2, 14, 14, 1, 1, true},  {0, 3, 15, 15, 2, 2, true},
      {0, 4, 3, 3, 5, 5, true},    {0, 5, 0, 0, 5, 5, true},   {0, 6, 18, 18, 7, 7, false}, {1, 0, 9, 9, 6, 6, true},
      {1, 1, 4, 4, 5, 5, true},    {1, 2, 12, 12, 1, 1, true}, {1, 3, 8, 8, 2, 2, true},    {1, 4, 13, 13, 5, 5, true},
      {1, 5, 6, 6, 5, 5, true},    {1, 6, 5, 5, 5, 5, true},   {1, 7, 7, 7, 5, 5, true},    {1, 8, 16, 16, 5, 5, false},
      {1, 9, 17, 17, 3, 3, false}, {1, 10, 0, 0, 5, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.placement) << "/" << int(c.type));
    const TAdapter a(c.placement, c.type);
    EXPECT_EQ(SaTypeCode(a, false), c.sa8);
    EXPECT_EQ(SaTypeCode(a, true), c.sa16);
    // For the legacy program, only the rows with legacyCode false give 0, and their current codes
    // are 16, 17 and 18.
    EXPECT_EQ(SaTypeCode(a, false, Variant::Legacy), c.legacyCode ? c.sa8 : 0);
    EXPECT_EQ(SaTypeCode(a, true, Variant::Legacy), c.legacyCode ? c.sa16 : 0);
    // KeyboardTypeCode takes no variant, so one expectation serves both programs.
    EXPECT_EQ(KeyboardTypeCode(a, false), c.keyboard8);
    EXPECT_EQ(KeyboardTypeCode(a, true), c.keyboard16);
  }
}

}  // namespace
}  // namespace velkor::testing
