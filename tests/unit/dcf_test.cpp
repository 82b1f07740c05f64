/*
 * Tests the database file's reader and writer and the save and load around them. Helpers cut an
 * encoded file into tag-and-body records using DcfBodySize, let a test spoil, shorten or reorder
 * records, and join them back. Each case then feeds DecodeDcf one controlled change and checks two
 * things: the messages the ScriptedHost collected and what is left in the Database. The
 * SmallOffice fixture encodes the first example database once per test and keeps both the bytes
 * and the split records. OlderRecords builds on it and rewrites panel, output and group records
 * into older tags before reading. File tests work in a TempDir that is removed when the test ends.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "example_databases.h"
#include "files/dcf.h"
#include "files/file_io.h"
#include "host/scripted_host.h"
#include "image/workspace.h"
#include "model/captions.h"
#include "model/compose.h"
#include "model/new_db.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A record as it lies in the file: the tag byte, then the body that follows it, with the tag not
// counted in the body.
struct Rec {
  std::uint8_t tag;
  Bytes body;
};

// Cuts a well-formed file into its records.
std::vector<Rec> Split(const Bytes& file, Variant variant = Variant::Current) {
  std::vector<Rec> out;
  std::size_t pos = 0;
  while (pos < file.size()) {
    // The body size follows from the tag alone for the given variant, so the walk needs no other
    // framing. For example, tag 1 gives a 220-byte body, so the next record starts 221 bytes
    // later.
    const std::size_t size = DcfBodySize(variant, file[pos]);
    // A size of 0 marks a tag the variant does not know, and a body running past the end means the
    // file was cut; either way the walk stops and returns what it split so far.
    if (size == 0 || pos + 1 + size > file.size()) {
      ADD_FAILURE() << "not a well-formed file at " << pos;
      return out;
    }
    // The body is copied from pos + 1 up to pos + 1 + size, so the tag byte stays out of it.
    out.push_back({file[pos],
                   Bytes(file.begin() + static_cast<long>(pos) + 1, file.begin() + static_cast<long>(pos + 1 + size))});
    pos += 1 + size;
  }
  return out;
}

// Undoes Split: tag, then body, for each record in order. Join(Split(f)) gives f back for a
// well-formed file, and a spoilt list becomes the exact file the reader is given.
Bytes Join(const std::vector<Rec>& records) {
  Bytes out;
  for (const Rec& r : records) {
    out.push_back(r.tag);
    out.insert(out.end(), r.body.begin(), r.body.end());
  }
  return out;
}

// The tag sequence of a file, split with the current variant's sizes.
std::vector<int> Tags(const Bytes& file) {
  std::vector<int> out;
  for (const Rec& r : Split(file)) out.push_back(r.tag);
  return out;
}

// Returns the first record with that tag. When there is none, the failure is recorded and the
// first record is handed back so the caller still has a body to write into; the list must not be
// empty here.
Rec& First(std::vector<Rec>& records, std::uint8_t tag) {
  for (Rec& r : records)
    if (r.tag == tag) return r;
  ADD_FAILURE() << "no record with tag " << int(tag);
  return records.front();
}

// Index of the first record with the tag, or records.size() when there is none. Adding 1 gives the
// 1-based record number that reference fields hold.
std::size_t IndexOf(const std::vector<Rec>& records, std::uint8_t tag) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].tag == tag) return i;
  return records.size();
}

// Low byte first, as the file stores its two-byte fields; for example, 999 becomes 0xE7 then 0x03.
void PutU16(Bytes& body, std::size_t offset, unsigned value) {
  body[offset] = static_cast<std::uint8_t>(value & 0xFF);
  body[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A writer failure fails the calling test, but whatever bytes were produced are still returned.
Bytes Encode(const Database& db) {
  ScriptedHost host;
  Bytes out;
  EXPECT_TRUE(EncodeDcf(db, host, out));
  return out;
}

// Captions in the order ForEachNode visits them, turned into UTF-8 so they compare with the tests'
// literals and with each other.
std::vector<std::string> HardwareCaptions(const Database& db) {
  std::vector<std::string> out;
  ForEachNode(db.Hardware, [&](Node& n) { out.push_back(Cp1251ToUtf8(n.Caption)); });
  return out;
}
std::vector<std::string> RoomsCaptions(const Database& db) {
  std::vector<std::string> out;
  ForEachNode(db.Rooms, [&](Node& n) { out.push_back(Cp1251ToUtf8(n.Caption)); });
  return out;
}

// The reader into a workspace, as the front ends call it.
bool Decode(Workspace& ws, Host& host, std::span<const std::uint8_t> bytes) {
  // The workspace's filter flag is passed by reference, so the reader can set it from the file
  // (see FilterFlagFollowsTheTypeFourModule).
  return DecodeDcf(ws.db, host, bytes, ws.BitCheckBoxController);
}

// A failed read must leave exactly one error message, and both the database and its two trees must
// be gone. The ASSERT here ends only this helper, not the calling test.
void ExpectReadError(const ScriptedHost& host, const Workspace& ws) {
  ASSERT_EQ(host.messages().size(), 1u);
  EXPECT_EQ(host.messages()[0].title, "Ошибка"_w);
  EXPECT_EQ(host.messages()[0].text, "Ошибка чтения файла"_w);
  EXPECT_EQ(host.messages()[0].icon, MessageIcon::Error);
  EXPECT_FALSE(ws.db.Exists());
  EXPECT_TRUE(ws.db.Hardware.Empty());
  EXPECT_TRUE(ws.db.Rooms.Empty());
}

// A scratch folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkor-dcf-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside pattern's own buffer, so on success pattern names the
    // created folder; on failure path_ stays empty.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if the folder is already gone.
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Bytes ReadAll(const std::string& path) {
  FileFailure failure;
  // Reads at most 1 << 22 bytes (4 MiB). Any failure gives an empty vector, which the tests treat
  // as a missing or unreadable file.
  auto bytes = ReadWholeFile(path, 1 << 22, failure);
  return bytes ? *bytes : Bytes{};
}

// The small office of the examples, as the editor would hold it.
class SmallOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test of this fixture starts from the same valid file and the records cut from it, so a
    // case can change one record and compare with the rest.
    ASSERT_TRUE(examples::MakeExample(examples::ExampleDatabases().at(0), ws.db, host));
    bytes = Encode(ws.db);
    records = Split(bytes);
  }

  Workspace ws;
  ScriptedHost host;
  Bytes bytes;
  std::vector<Rec> records;
};

TEST(DcfWriter, NewDatabaseIsThreeRecordsOf756Bytes) {
  TempDir dir;
  Workspace ws;
  ScriptedHost host;
  ASSERT_TRUE(CreateNewDB(ws.db, host));
  host.ConvertBegin();
  ASSERT_TRUE(DBConvertToFile(ws.db, host, dir / "new"));
  EXPECT_FALSE(host.cancelEnabled);
  EXPECT_TRUE(host.messages().empty());

  const Bytes file = ReadAll(dir / "new.dcf");
  // 314 bytes for the panel (tag plus 313) and 221 for each of the two module records: 314 + 221 +
  // 221 = 756.
  ASSERT_EQ(file.size(), 756u);
  EXPECT_EQ(Tags(file), (std::vector<int>{30, 1, 1}));
  const std::vector<Rec> r = Split(file);
  // Panel name as a length byte and the text; no reaction set.
  const std::string_view name = "Новый ППК"_w;
  // The body starts with the name length, followed by the name bytes.
  EXPECT_EQ(r[0].body[0], name.size());
  EXPECT_EQ(std::string(r[0].body.begin() + 1, r[0].body.begin() + 1 + static_cast<long>(name.size())), name);
  EXPECT_EQ(r[0].body[298], 20);  // ConnectTimeOut
  // Bytes 305 to 312 hold the four panel reactions, two bytes each; all zero means no reaction is
  // set.
  EXPECT_EQ(Bytes(r[0].body.begin() + 305, r[0].body.end()), Bytes(8, 0));
  // Base module, then the keyboard module: placement 0, type codes 0 and 1.
  EXPECT_EQ(r[1].body[2], 0);
  EXPECT_EQ(r[2].body[2], 1);
  EXPECT_EQ(r[2].body[0], 1);  // IsKeyboard
  // The bar moves with the node index over the four hardware nodes.
  EXPECT_EQ(host.positions, (std::vector<int>{0, 17, 33}));

  struct stat st {};
  ASSERT_EQ(::stat((dir / "new.dcf").c_str(), &st), 0);
  // Only the owner may read and write the saved file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DcfReader, EmptyFileGivesTheBareDatabaseWithoutKeyboardModule) {
  Workspace ws;
  ScriptedHost host;
  // An empty span counts as a valid file: the reader builds the default tree, but no keyboard
  // module node, because no record asks for one.
  ASSERT_TRUE(Decode(ws, host, {}));
  EXPECT_TRUE(host.events.empty());
  ASSERT_NE(ws.db.Panel(), nullptr);
  EXPECT_EQ(ws.db.Panel()->Name, "Новый ППК"_w);
  EXPECT_NE(ws.db.BaseModule(), nullptr);
  EXPECT_EQ(ws.db.KeyboardModuleNode, nullptr);
  EXPECT_NE(ws.db.Rs485Node, nullptr);
  EXPECT_NE(ws.db.RoomsNode, nullptr);
  EXPECT_EQ(HardwareCaptions(ws.db), (std::vector<std::string>{"ППК Ворсан", "Ворсан - БМ", "Интерфейс 485"}));
  EXPECT_EQ(RoomsCaptions(ws.db), (std::vector<std::string>{"Помещения"}));
}

// The examples are what users open first: they load silently and save back
// byte for byte.
TEST(DcfExamples, LoadAndSaveBackUnchanged) {
  for (const auto& example : examples::ExampleDatabases()) {
    SCOPED_TRACE(example.fileName);
    const Bytes file = ReadAll(std::string(VELKOR_EXAMPLES_DIR) + "/" + example.fileName);
    ASSERT_FALSE(file.empty());
    Workspace ws(example.variant);
    ScriptedHost host;
    ASSERT_TRUE(Decode(ws, host, file));
    // events must stay empty, which rules out every message, not only errors.
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(Encode(ws.db), file);
  }
}

TEST_F(SmallOffice, ReferencesComeBackToTheSameElements) {
  Workspace back;
  ScriptedHost readHost;
  ASSERT_TRUE(Decode(back, readHost, bytes));
  // The reread file must encode to the same bytes. Captions are then rebuilt on the copy before
  // its trees are compared with the fixture's.
  EXPECT_EQ(Encode(back.db), bytes);
  ProcessDataBase(back.db);
  RefreshModuleCaptions(back.db);
  EXPECT_EQ(HardwareCaptions(back.db), HardwareCaptions(ws.db));
  EXPECT_EQ(RoomsCaptions(back.db), RoomsCaptions(ws.db));

  // Every child points to the device it hangs under, and a zone or input of
  // a group is one object shown in both trees.
  int mirrored = 0;
  // Every element must point to the adapter of its parent node. An element with a group must also
  // appear under that group in the rooms tree, with the same Data object.
  ForEachNode(back.db.Hardware, [&](Node& node) {
    auto check = [&](auto* element, const TGroup* group) {
      EXPECT_EQ(element->Adapter, node.Parent->As<TAdapter>()) << Cp1251ToUtf8(node.Caption);
      if (!group) return;
      Node* shown = FindNodeOf(back.db.Rooms, element);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->Data, node.Data);
      EXPECT_EQ(shown->Parent->As<TGroup>(), group);
      ++mirrored;
    };
    if (auto* z = node.As<TZone>()) check(z, z->Group);
    if (auto* o = node.As<TOutput>()) check(o, nullptr);
    if (auto* s = node.As<TSetInput>()) check(s, s->Group);
    if (auto* t = node.As<TIDReader>()) check(t, t->Group);
  });
  // Each grouped element was found in both trees; the expected total is fixed by the example
  // database.
  EXPECT_EQ(mirrored, 17 + 3 + 2);

  const TPPK& panel = *back.db.Panel();
  ASSERT_NE(panel.ReactionTamper, nullptr);
  EXPECT_EQ(panel.ReactionTamper->Name, "Сирена внутренняя"_w);
  const TUser* admin = back.db.RoomsNode->Children[0]->As<TUser>();
  ASSERT_NE(admin, nullptr);
  // Groups is indexed from 0, so index 3 is the fourth slot.
  ASSERT_NE(admin->Groups[3], nullptr);
  EXPECT_EQ(admin->Groups[3]->Name, "Серверна"_w);
  EXPECT_EQ(admin->Groups[4], nullptr);
}

TEST_F(SmallOffice, ReferenceToAnElementOutsideTheTableIsWrittenAsNone) {
  TOutput stray;
  TZone* zone = ws.db.BaseModuleNode->Children[0]->As<TZone>();
  ASSERT_NE(zone, nullptr);
  // The stray output is not in any tree, so it has no record number to write.
  zone->Reaction3 = &stray;
  const std::vector<Rec> out = Split(Encode(ws.db));
  const Rec& zoneRecord = out[IndexOf(out, kTagZone)];
  // Reaction3 sits at body bytes 212 and 213; a reference without a record number is written as 0,
  // while Reaction1 at 208 keeps its number.
  EXPECT_EQ(zoneRecord.body[212], 0);
  EXPECT_EQ(zoneRecord.body[213], 0);
  EXPECT_NE(zoneRecord.body[208], 0);  // Reaction1 is in the table
}

TEST_F(SmallOffice, TreesAreSortedAfterReadingWhateverTheRecordOrder) {
  // Reversing the bus devices, the rooms and every device's children changes the record order the
  // writer produces.
  std::reverse(ws.db.Rs485Node->Children.begin(), ws.db.Rs485Node->Children.end());
  std::reverse(ws.db.RoomsNode->Children.begin(), ws.db.RoomsNode->Children.end());
  for (auto& device : ws.db.Rs485Node->Children) std::reverse(device->Children.begin(), device->Children.end());
  const Bytes shuffled = Encode(ws.db);
  ASSERT_NE(shuffled, bytes);

  Workspace back;
  ScriptedHost readHost;
  ASSERT_TRUE(Decode(back, readHost, shuffled));
  Workspace sorted;
  ASSERT_TRUE(Decode(sorted, readHost, bytes));
  EXPECT_EQ(HardwareCaptions(back.db), HardwareCaptions(sorted.db));
  EXPECT_EQ(RoomsCaptions(back.db), RoomsCaptions(sorted.db));
  // Both files read into the same trees, and the shuffled one encodes back to the original bytes,
  // so the reader's result does not depend on record order.
  EXPECT_EQ(Encode(back.db), bytes);
}

// Older panel, output and group records: each kind warned about once, in the
// order of its first record, the missing fields at their defaults, and saved
// back in the current form.
class OlderRecords : public SmallOffice {
 protected:
  void SetUp() override {
    SmallOffice::SetUp();
    // Values the older records cannot carry, to see them fall back.
    TPPK& panel = *ws.db.Panel();
    // These values are ones the older records have no place for; after reading they must show the
    // defaults instead.
    panel.ConnectTimeOut = 50;
    panel.NetNumber = 7;
    ws.db.BaseModuleNode->Children.back()->As<TOutput>()->Inverse = 1;
    for (auto& child : ws.db.RoomsNode->Children)
      if (TGroup* g = child->As<TGroup>()) {
        g->GuardFrom[0] = "07:30";
        g->PartialSet = 1;
      }
    bytes = Encode(ws.db);
    records = Split(bytes);
  }

  // Panel 30 to `tag`: the first 297 bytes, then the reactions it has.
  static void OldPanel(Rec& r, std::uint8_t tag) {
    // Keeps body bytes 0 to 296, which end with the eighth retransmission address. The fields from
    // 297 up to the reactions are dropped.
    Bytes body(r.body.begin(), r.body.begin() + 297);
    // Appends the two bytes of the reaction at that offset. V0 carries 307 and 309 (a 301-byte
    // body), V10 adds 305 (303 bytes), and V20 adds 311 (305 bytes).
    auto ref = [&](std::size_t offset) {
      body.insert(body.end(), r.body.begin() + static_cast<long>(offset),
                  r.body.begin() + static_cast<long>(offset) + 2);
    };
    if (tag != kTagPanelV0) ref(305);
    ref(307);
    ref(309);
    if (tag == kTagPanelV20) ref(311);
    r = {tag, body};
  }
  static void OldOutput(Rec& r) {
    // Removing byte 408 drops Inverse and moves the later flags down one byte, so the body shrinks
    // from 413 to 412.
    r.body.erase(r.body.begin() + 408);
    r.tag = kTagOutputV3;
  }
  static void OldGroup(Rec& r) {
    // Cutting the body to 280 bytes drops the schedule that starts at 280 and everything after it.
    r.body.resize(280);
    r.tag = kTagGroupV7;
  }

  std::string Warning(const char* card, const char* check) {
    // The fixed parts are literals already in CP1251, while the card name and the check line are
    // converted from UTF-8. Lines are separated by \r.
    return std::string("Внимание!\rФайл был создан одной из предварительных версий программы.\r\r"_w) +
           std::string("В процессе преобразования данных\r"_w) +
           Utf8ToCp1251Lossy(std::string("программа определила изменения в карточке ") + card + ".\r" + check);
  }
};

TEST_F(OlderRecords, LegacyBuildFileWarnsThreeTimesAndTakesDefaults) {
  // Each panel, output and group record is converted. Their first records come in that order in
  // the file, which fixes the order of the three warnings.
  for (Rec& r : records) {
    if (r.tag == kTagPanel) OldPanel(r, kTagPanelV10);
    if (r.tag == kTagOutput) OldOutput(r);
    if (r.tag == kTagGroup) OldGroup(r);
  }
  Workspace back;
  ScriptedHost readHost;
  ASSERT_TRUE(Decode(back, readHost, Join(records)));

  const std::string all = "Проверьте правильность всех записей в данных карточках.";
  const std::vector<HostEvent> shown = readHost.messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, Warning("ППК", "Проверьте правильность всех записей в данной карточке."));
  EXPECT_EQ(shown[1].text, Warning("управляемого выхода", all.c_str()));
  EXPECT_EQ(shown[2].text, Warning("группы", all.c_str()));
  for (const HostEvent& e : shown) {
    EXPECT_EQ(e.title, "Предупреждение"_w);
    EXPECT_EQ(e.icon, MessageIcon::Warning);
  }

  const TPPK& panel = *back.db.Panel();
  // These are the values used when the record lacks the fields. The V10 panel carries the power
  // reaction but not the capture reaction.
  EXPECT_EQ(panel.ConnectTimeOut, 20);
  EXPECT_EQ(panel.NetNumber, 1);
  EXPECT_EQ(panel.ReactionCapture, nullptr);
  EXPECT_NE(panel.ReactionPower, nullptr);
  EXPECT_NE(panel.ReactionTamper, nullptr);
  ForEachNode(back.db.Hardware, [](Node& n) {
    if (const TOutput* o = n.As<TOutput>()) {
      EXPECT_EQ(o->Inverse, 0);
    }
  });
  const TGroup defaults;
  for (auto& child : back.db.RoomsNode->Children)
    if (const TGroup* g = child->As<TGroup>()) {
      EXPECT_EQ(g->GuardFrom, defaults.GuardFrom);
      EXPECT_EQ(g->PartialSet, 0);
      // The old group record is cut only at 280 bytes, so its reactions, which lie before that,
      // survive.
      EXPECT_NE(g->ReactionSet, nullptr);  // carried by the old record
    }

  // Saving converts: current tags only, and reading that back warns no more.
  const Bytes saved = Encode(back.db);
  // Only current tags remain after saving: 30 for the panel, 13 for outputs, 17 for groups, and
  // the small tags below 7.
  for (int tag : Tags(saved)) EXPECT_TRUE(tag == 30 || tag == 13 || tag == 17 || tag < 7) << tag;
  Workspace again;
  ScriptedHost quiet;
  ASSERT_TRUE(Decode(again, quiet, saved));
  EXPECT_TRUE(quiet.events.empty());
}

TEST_F(OlderRecords, PanelVersionsKeepTheReactionsTheyCarry) {
  struct Case {
    std::uint8_t tag;
    bool power, capture;
  } cases[] = {{kTagPanelV0, false, false}, {kTagPanelV10, true, false}, {kTagPanelV20, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tag));
    std::vector<Rec> old = records;
    OldPanel(old[0], c.tag);
    Workspace back;
    ScriptedHost readHost;
    ASSERT_TRUE(Decode(back, readHost, Join(old)));
    // Each file with an older panel gives exactly one warning.
    EXPECT_EQ(readHost.messages().size(), 1u);
    const TPPK& p = *back.db.Panel();
    EXPECT_EQ(p.ReactionPower != nullptr, c.power);
    EXPECT_EQ(p.ReactionCapture != nullptr, c.capture);
    EXPECT_NE(p.ReactionTamper, nullptr);
    EXPECT_NE(p.Reaction220V, nullptr);
    EXPECT_EQ(p.Name, ws.db.Panel()->Name);
    EXPECT_EQ(p.ControlCanalTime, ws.db.Panel()->ControlCanalTime);
    // The four fields after the retransmission addresses, which OldPanel dropped, fall back to 1,
    // 20, 1 and 1.
    EXPECT_EQ(std::vector<int>({p.ConnectReasons, p.ConnectTimeOut, p.PcoDbNumber, p.NetNumber}),
              std::vector<int>({1, 20, 1, 1}));
  }
}

TEST_F(OlderRecords, MixedOutputVersionsWarnOnce) {
  std::size_t converted = 0;
  for (Rec& r : records)
    if (r.tag == kTagOutput && converted++ % 2 == 0) OldOutput(r);
  ASSERT_GT(converted, 2u);
  Workspace back;
  ScriptedHost readHost;
  ASSERT_TRUE(Decode(back, readHost, Join(records)));
  ASSERT_EQ(readHost.messages().size(), 1u);
  EXPECT_EQ(readHost.messages()[0].text,
            Warning("управляемого выхода", "Проверьте правильность всех записей в данных карточках."));
}

TEST(DcfLegacy, WritesItsOwnTagsAndReadsNoNewerOnes) {
  Workspace legacy(Variant::Legacy);
  ScriptedHost host;
  ASSERT_TRUE(CreateNewDB(legacy.db, host));
  Bytes file;
  ASSERT_TRUE(EncodeDcf(legacy.db, host, file));
  // The legacy variant writes its panel under the V10 tag, with a 303-byte body plus the two
  // module records.
  EXPECT_EQ(Split(file, Variant::Legacy).front().tag, kTagPanelV10);
  EXPECT_EQ(file.size(), 1u + 303 + 2 * 221);

  Workspace back(Variant::Legacy);
  ASSERT_TRUE(Decode(back, host, file));
  EXPECT_TRUE(host.events.empty());

  Workspace current;
  ASSERT_TRUE(CreateNewDB(current.db, host));
  ScriptedHost refused;
  // The legacy reader refuses a file written by the current variant as a plain read error.
  EXPECT_FALSE(Decode(back, refused, Encode(current.db)));
  ExpectReadError(refused, back);
}

// Every way a file can be malformed ends in "Ошибка чтения файла" and no
// database at all.
TEST_F(SmallOffice, MalformedFilesAreRejected) {
  // The first record of each kind; its index plus 1 is the record number that a reference uses.
  const std::size_t zone = IndexOf(records, kTagZone);
  const std::size_t output = IndexOf(records, kTagOutput);
  const std::size_t setInput = IndexOf(records, kTagSetInput);
  const std::size_t reader = IndexOf(records, kTagIDReader);
  const std::size_t group = IndexOf(records, kTagGroup);
  const std::size_t device = IndexOf(records, kTagAdapter);
  struct Case {
    const char* name;
    std::function<void(std::vector<Rec>&)> spoil;
    // Bytes removed from the end after joining, so a case can break the framing without touching
    // any record.
    std::size_t cut = 0;  // bytes taken off the end
  } cases[] = {
      {"unknown tag",
       [](auto& r) {
         // Tag 8 has no body size, so the reader cannot frame this record.
         r.push_back({8, Bytes(5, 0)});
       }},
      {"record cut short", [](auto&) {}, 1},
      {"lone tag byte",
       [](auto& r) {
         // A tag with no body must be refused, not read as a record of zero fields.
         r.push_back({kTagUser, {}});
       }},
      {"zone without device", [&](auto& r) { PutU16(r[zone].body, 204, 0); }},
      {"zone without group", [&](auto& r) { PutU16(r[zone].body, 202, 0); }},
      {"zone whose group is a device", [&](auto& r) { PutU16(r[zone].body, 202, unsigned(device + 1)); }},
      {"output whose device is a group", [&](auto& r) { PutU16(r[output].body, 402, unsigned(group + 1)); }},
      {"output on a record beyond the file", [&](auto& r) { PutU16(r[output].body, 402, 999); }},
      {"SET input without group", [&](auto& r) { PutU16(r[setInput].body, 0, 0); }},
      {"TM input whose device is a zone", [&](auto& r) { PutU16(r[reader].body, 2, unsigned(zone + 1)); }},
      {"TM input whose group is a zone", [&](auto& r) { PutU16(r[reader].body, 0, unsigned(zone + 1)); }},
      {"panel reaction naming a group", [&](auto& r) { PutU16(r[0].body, 307, unsigned(group + 1)); }},
      {"panel reaction beyond the file", [&](auto& r) { PutU16(r[0].body, 305, unsigned(r.size() + 1)); }},
      {"user right naming a zone", [&](auto& r) { PutU16(First(r, kTagUser).body, 429, unsigned(zone + 1)); }},
      {"module of a type without node",
       [&](auto& r) {
         // Type 5 is only known as a bus device; with placement 0 it would be a module that has no
         // node to hang under.
         r[device].body[2] = 5;
         r[device].body[1] = 0;
       }},
      {"device of an unknown placement", [&](auto& r) { r[device].body[1] = 2; }},
      {"text longer than its field", [&](auto& r) { r[group].body[204] = 6; }},
      {"second panel", [&](auto& r) { r.push_back(r[0]); }},
      {"547 records", [&](auto& r) { r.resize(547, r.back()); }},
      // Elements an image built from the file would silently lose.
      {"output 255", [&](auto& r) { r[output].body[404] = 255; }},
      {"zone slot 0", [&](auto& r) { r[zone].body[207] = 0; }},
      {"zone slot 255", [&](auto& r) { r[zone].body[207] = 255; }},
      {"SET input 255", [&](auto& r) { r[setInput].body[4] = 255; }},
      {"TM input 0", [&](auto& r) { r[reader].body[4] = 0; }},
      {"two zones in one slot", [&](auto& r) { r.push_back(r[zone]); }},
      {"zone without a type", [&](auto& r) { r[zone].body[201] = 0; }},
      {"two groups with one number", [&](auto& r) { r.push_back(r[group]); }},
      {"two users with one number", [&](auto& r) { r.push_back(First(r, kTagUser)); }},
  };
  // Each case spoils a fresh copy of the records, so one case never affects the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rec> spoilt = records;
    c.spoil(spoilt);
    Bytes file = Join(spoilt);
    file.resize(file.size() - c.cut);
    Workspace back;
    ScriptedHost readHost;
    EXPECT_FALSE(Decode(back, readHost, file));
    ExpectReadError(readHost, back);
    // Besides the fixed text, the message must carry a non-empty reason.
    if (!readHost.messages().empty()) {
      EXPECT_FALSE(readHost.messages()[0].reason.empty());
    }
  }
}

// A build cuts a single-reader device to one TM input after its inputs were
// made; the file saved afterwards still loads, and the build then names the
// inputs that no longer fit.
TEST(DcfReader, TmInputsBeyondACutReaderCountStillLoad) {
  Workspace ws;
  ScriptedHost host;
  ASSERT_TRUE(CreateNewDB(ws.db, host));
  Node& reader = AddBusDeviceNode(ws.db, 7, 3);
  for (byte n = 1; n <= 3; ++n) AddIDReaderNode(ws.db, reader, n, nullptr);
  // The inputs were added while more were allowed; the count is lowered only afterwards.
  reader.As<TAdapter>()->ReadersTotal = 1;
  Workspace back;
  EXPECT_TRUE(Decode(back, host, Encode(ws.db)));
  EXPECT_TRUE(host.events.empty());
}

TEST_F(SmallOffice, CancelLeavesNoDatabaseAndNoMessage) {
  // Cancelling at the first poll, early on, and after more than one or three polls per record must
  // all end with no database and no message.
  for (int poll : {1, 3, int(records.size()) + 2, 3 * int(records.size()) + 1}) {
    SCOPED_TRACE(poll);
    Workspace back;
    ScriptedHost readHost;
    readHost.cancelAtPoll = poll;
    EXPECT_FALSE(Decode(back, readHost, bytes));
    EXPECT_TRUE(readHost.events.empty());
    EXPECT_FALSE(back.db.Exists());
  }
}

TEST(DcfReader, FilterFlagFollowsTheTypeFourModule) {
  // The starting flag is set opposite to the expected result, so the test sees the reader set it
  // both ways: it ends true only when ZonesControlTime is 240.
  for (byte value : {byte{240}, byte{0}, byte{3}}) {
    SCOPED_TRACE(int(value));
    Workspace ws;
    ScriptedHost host;
    ASSERT_TRUE(CreateNewDB(ws.db, host));
    std::get<TAdapter>(*AddModuleNode(ws.db, 4).Data).ZonesControlTime = value;
    Workspace back;
    back.BitCheckBoxController = value != 240;
    ASSERT_TRUE(Decode(back, host, Encode(ws.db)));
    EXPECT_EQ(back.BitCheckBoxController, value == 240);
  }
}

TEST(DcfReader, RemoteKeyboardDropsItsPowerReaction) {
  Workspace ws;
  ScriptedHost host;
  ASSERT_TRUE(CreateNewDB(ws.db, host));
  Node& relay = AddBusDeviceNode(ws.db, 5, 1);
  TOutput* out = AddOutputNode(ws.db, relay, 1).As<TOutput>();
  // Devices of types 3 and 9 both get the same power reaction; after reading, only type 9 keeps
  // it.
  for (byte type : {byte{3}, byte{9}})
    std::get<TAdapter>(*AddBusDeviceNode(ws.db, type, type).Data).ReactionPower = out;
  Workspace back;
  ASSERT_TRUE(Decode(back, host, Encode(ws.db)));
  for (auto& device : back.db.Rs485Node->Children) {
    const TAdapter* a = device->As<TAdapter>();
    if (a->DeviceType == 3 || a->DeviceType == 9) {
      EXPECT_EQ(a->ReactionPower != nullptr, a->DeviceType == 9);
    }
  }
}

// 547 table entries are written; one more element is refused, and the
// reader refuses a file of more than 546 records.
TEST(DcfLimits, ElementTableTakes547Entries) {
  TempDir dir;
  Workspace ws;
  ScriptedHost host;
  ASSERT_TRUE(CreateNewDB(ws.db, host));
  auto addUser = [&] { AddNode(ws.db.Rooms, ws.db.RoomsNode, "user", MakeElement<TUser>()); };
  // A new database writes three records, so 544 users make 547, the most the writer takes.
  for (int i = 0; i < 544; ++i) addUser();
  ASSERT_TRUE(DBConvertToFile(ws.db, host, dir / "full"));
  const Bytes full = ReadAll(dir / "full.dcf");
  EXPECT_EQ(Split(full).size(), 547u);

  addUser();
  // The 548th element makes the writer refuse with a write error, and the earlier file stays byte
  // for byte.
  EXPECT_FALSE(DBConvertToFile(ws.db, host, dir / "full"));
  ASSERT_EQ(host.messages().size(), 1u);
  EXPECT_EQ(host.messages()[0].text, "Ошибка записи файла"_w);
  EXPECT_EQ(ReadAll(dir / "full.dcf"), full);

  Workspace back;
  ScriptedHost readHost;
  // The reader takes at most 546 records, so the 547-record file the writer accepted cannot be
  // read back.
  EXPECT_FALSE(DBConvertFromFile(back.db, readHost, dir / "full.dcf", back.BitCheckBoxController));
  ExpectReadError(readHost, back);
}

TEST(DcfFiles, UnreadableOrOversizeFilesAreReadErrors) {
  TempDir dir;
  {
    std::ofstream big(dir / "big.dcf", std::ios::binary);
    // One byte more than kDcfMaxFileSize, the largest file the reader accepts.
    big << std::string(kDcfMaxFileSize + 1, '\0');
  }
  // A missing file, a folder and an oversize file each give a read error, and the database created
  // before the read is gone afterwards.
  for (const std::string& path : {dir / "missing.dcf", dir.path(), dir / "big.dcf"}) {
    SCOPED_TRACE(path);
    Workspace ws;
    ScriptedHost host;
    ASSERT_TRUE(CreateNewDB(ws.db, host));
    EXPECT_FALSE(DBConvertFromFile(ws.db, host, path, ws.BitCheckBoxController));
    ExpectReadError(host, ws);
  }
}

TEST(DcfFiles, FileNameRule) {
  struct Case {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"Obj.DCF", "obj.dcf"},
      {"obj", "obj.dcf"},
      {"obj.dcf", "obj.dcf"},
      {"a.dcf.bak", "a.dcf.bak.dcf"},
      {"x.dcf.dcf", "x.dcf.dcf.dcf"},
      {"Site.Dcf", "site.dcf"},
      {"/Data/Sites/Office.DCF", "/Data/Sites/office.dcf"},
      {"\xCE\xF4\xE8\xF1.DCF", "\xCE\xF4\xE8\xF1.dcf"},  // Cyrillic letters stay
  };
  // Each chosen name maps to the name that is saved. As the cases show, folders keep their case
  // and non-ASCII bytes are not lowered.
  for (const Case& c : cases) EXPECT_EQ(DcfFileName(c.chosen), c.saved) << c.chosen;
}

TEST(DcfFiles, FailedSaveKeepsThePreviousFile) {
  TempDir dir;
  Workspace ws;
  ScriptedHost host;
  ASSERT_TRUE(examples::MakeExample(examples::ExampleDatabases().at(0), ws.db, host));
  ASSERT_TRUE(DBConvertToFile(ws.db, host, dir / "site.dcf"));
  const Bytes before = ReadAll(dir / "site.dcf");

  // Let the disk "fill up" after a few bytes.
  struct rlimit old {};
  // RLIMIT_FSIZE makes writes past 1000 bytes fail, and ignoring SIGXFSZ turns that into a write
  // error instead of a killed process. Both are restored before any assert that could end the test
  // early.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit tight = old;
  tight.rlim_cur = 1000;
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  ws.db.Panel()->Name = "Другое имя"_w;
  const bool saved = DBConvertToFile(ws.db, host, dir / "site.dcf");
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved);
  ASSERT_EQ(host.messages().size(), 1u);
  EXPECT_EQ(host.messages()[0].text, "Ошибка записи файла"_w);
  // The earlier file must be unchanged, and no other file may be left in the folder after the
  // failed save.
  EXPECT_EQ(ReadAll(dir / "site.dcf"), before);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace velkor
