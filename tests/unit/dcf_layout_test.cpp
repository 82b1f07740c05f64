// The database file's record layout, pinned by a file built by hand from the
// record tables: every field sits at its own offset and holds a value that
// no other field of its record holds, so a field read from the wrong place,
// two fields swapped or a number read in the wrong byte order all show.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "files/dcf.h"
#include "host/scripted_host.h"
#include "model/database.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes U8(unsigned v) { return {static_cast<std::uint8_t>(v)}; }
Bytes U16(unsigned v) { return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)}; }
Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// A text field of capacity n: its length, its characters, zeros up to n.
Bytes Text(std::size_t n, std::string_view text) {
  Bytes out(n + 1, 0);
  out[0] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size() && i < n; ++i) out[i + 1] = static_cast<std::uint8_t>(text[i]);
  return out;
}

struct Field {
  std::size_t offset;
  Bytes bytes;
};

// One record: tag, then a body of `size` bytes with each field at its
// offset. Fields that overlap or run past the body are a mistake of the
// fixture itself.
void Record(Bytes& file, std::uint8_t tag, std::size_t size, std::initializer_list<Field> fields) {
  Bytes body(size, 0);
  std::vector<bool> taken(size, false);
  for (const Field& f : fields) {
    ASSERT_LE(f.offset + f.bytes.size(), size) << "tag " << int(tag) << " offset " << f.offset;
    for (std::size_t i = 0; i < f.bytes.size(); ++i) {
      ASSERT_FALSE(taken[f.offset + i]) << "tag " << int(tag) << " offset " << f.offset;
      taken[f.offset + i] = true;
      body[f.offset + i] = f.bytes[i];
    }
  }
  file.push_back(tag);
  file.insert(file.end(), body.begin(), body.end());
}

// Sixteen records in the order the writer puts them: the hardware tree top
// to bottom, then users and groups. Record numbers (1-based) are what the
// reference fields hold.
// The records laid out as their fields lie.
// clang-format off
Bytes HandBuiltFile() {
  Bytes f;
  // 1: the panel. Reactions: power 7, tamper 8, mains 9, duress 10.
  Record(f, 30, 313,
         {{0, Text(200, "Склад на Литейной, 7"_w)},
          {201, U8(11)},  // Protocol
          {202, Text(14, "12345678901234")},  // SrpNumber
          {217, Text(14, "+79001112233")},    // PcnMobileNumber
          {232, Text(14, "+7900")},           // SmsCenterNumber
          {247, Text(8, "24680")},            // CardPinCode
          {256, Text(3, "A1")},               // RadioAddressPco
          {260, Text(3, "B22")},              // RadioAddressPpk
          {264, U8(33)},                      // ControlCanalTime
          {265, Text(3, "R1")},
          {269, Text(3, "R2")},
          {273, Text(3, "R3")},
          {277, Text(3, "R4")},
          {281, Text(3, "R5")},
          {285, Text(3, "R6")},
          {289, Text(3, "R7")},
          {293, Text(3, "R8")},
          {297, U8(44)},       // ConnectReasons
          {298, U8(55)},       // ConnectTimeOut
          {299, U16(999)},     // PcoDbNumber
          {301, U8(66)},       // NetNumber
          {302, U16(60000)},   // RadioWaitTime
          {304, U8(77)},       // RadioNetNumber
          {305, U16(7)},
          {307, U16(8)},
          {309, U16(9)},
          {311, U16(10)}});
  // 2: the base module. Reactions: power 10, tamper 7, connection 8.
  Record(f, 1, 220,
         {{0, U8(0)}, {1, U8(0)}, {2, U8(0)}, {3, U8(88)},  // IsKeyboard, Placement, DeviceType, NetNumber
          {4, Text(200, "Щит 1"_w)},
          {205, U8(8)}, {206, U8(1)}, {207, U8(1)}, {208, U8(0)},  // zones, outputs, SET, TM inputs
          {209, U32(0x12345678)},                                 // SerialNumber
          {213, U8(99)},                                          // ZonesControlTime
          {214, U16(10)}, {216, U16(7)}, {218, U16(8)}});
  // 3: zone 5 of the base module, indicator 19 of group 9 (record 16);
  // reactions 10, 9, 8, 7.
  Record(f, 2, 216,
         {{0, Text(200, "Окно склада"_w)},
          {201, U8(6)},  // ZoneType
          {202, U16(16)}, {204, U16(2)},
          {206, U8(19)}, {207, U8(5)},
          {208, U16(10)}, {210, U16(9)}, {212, U16(8)}, {214, U16(7)}});
  // 4: the base module's SET input, for group 5 (record 15).
  Record(f, 4, 5, {{0, U16(15)}, {2, U16(2)}, {4, U8(1)}});
  // 5: the keyboard module.
  Record(f, 1, 220,
         {{0, U8(1)}, {1, U8(0)}, {2, U8(1)}, {3, U8(32)},
          {4, Text(200, "Расположен в корпусе ППК"_w)},
          {209, U32(0x00C0FFEE)}});
  // 6: a four-relay device at bus address 3. Reactions: power 9, none,
  // connection 7.
  Record(f, 1, 220,
         {{0, U8(0)}, {1, U8(1)}, {2, U8(5)}, {3, U8(3)},
          {4, Text(200, "Щит освещения"_w)},
          {206, U8(4)},
          {209, U32(0xA1B2C3D4)},
          {213, U8(240)},
          {214, U16(9)}, {218, U16(7)}});
  // 7 to 10: its relays 1 to 4; the first one with every flag set apart.
  Record(f, 13, 413,
         {{0, Text(200, "Сирена"_w)}, {201, Text(200, "Холл"_w)},
          {402, U16(6)},
          {404, U8(1)},     // Number
          {405, U8(0x12)},  // ReactionKind
          {406, U8(0x23)},  // ReactionTime
          {407, U8(0x34)},  // ReactionWait
          {408, U8(0x45)},  // Inverse
          {409, U8(0x56)},  // AlarmToOpen
          {410, U8(0x67)},  // AlarmToNorma
          {411, U8(0x78)},  // ForGroups
          {412, U8(0x89)}});  // ForFire
  Record(f, 13, 413, {{0, Text(200, "Табло"_w)}, {402, U16(6)}, {404, U8(2)}});
  Record(f, 13, 413, {{0, Text(200, "Замок"_w)}, {402, U16(6)}, {404, U8(3)}});
  Record(f, 13, 413, {{0, Text(200, "Свет"_w)}, {402, U16(6)}, {404, U8(4)}});
  // 11: a single-reader device at bus address 17.
  Record(f, 1, 220,
         {{1, U8(1)}, {2, U8(8)}, {3, U8(17)}, {4, Text(200, "Вход"_w)}, {208, U8(1)}});
  // 12: its TM input, for group 5.
  Record(f, 5, 5, {{0, U16(15)}, {2, U16(11)}, {4, U8(1)}});
  // 13: a display keyboard at bus address 26. Reactions: power 8, none,
  // connection 10.
  Record(f, 1, 220,
         {{0, U8(1)}, {1, U8(1)}, {2, U8(9)}, {3, U8(26)},
          {4, Text(200, "Пост охраны"_w)},
          {214, U16(8)}, {218, U16(10)}});
  // 14: the administrator, with rights in slot 3 (group 5) and slot 128
  // (group 9).
  Record(f, 6, 685,
         {{0, U8(1)},
          {1, Text(200, "Иванов И. И."_w)},
          {202, Text(200, "Инженер"_w)},
          {403, Text(8, "1357")},
          {412, Text(16, "0123456789ABCDEF")},
          {429 + 2 * 2, U16(15)},
          {429 + 2 * 127, U16(16)}});
  // 15: group 5, every field set apart. Reactions: set 8, open 10;
  // keyboards: slot 1 the keyboard module, slot 32 the display keyboard.
  Record(f, 17, 578,
         {{0, Text(200, "Склад"_w)},
          {201, U8(5)},    // Number
          {202, U8(30)},   // WaitToSet
          {203, U8(45)},   // WaitToOpen
          {204, Text(5, "12345")},
          {210, U8(1)},    // KeyboardAccess
          {211, U8(0)},    // AndMode
          {212, U16(8)}, {214, U16(10)},
          {216, U16(5)}, {216 + 2 * 31, U16(13)},
          {280, Text(5, "08:01")}, {286, Text(5, "08:02")}, {292, Text(5, "08:03")}, {298, Text(5, "08:04")},
          {304, Text(5, "08:05")}, {310, Text(5, "08:06")}, {316, Text(5, "08:07")},
          {322, Text(5, "19:01")}, {328, Text(5, "19:02")}, {334, Text(5, "19:03")}, {340, Text(5, "19:04")},
          {346, Text(5, "19:05")}, {352, Text(5, "19:06")}, {358, Text(5, "19:07")},
          {364, Bytes{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}},  // DayOff, Monday to Sunday
          {371, U8(0x41)},  // LongGuard
          {372, U8(0x42)},  // GuardLock
          {373, U8(0x43)},  // PartialSet
          {374, U8(0x44)},  // AutoAlarm
          {375, Text(200, "Ключ у охраны"_w)},
          {576, U8(12)},   // AlarmDelayMin
          {577, U8(34)}}); // AlarmDelaySec
  // 16: group 9 with the new group's schedule.
  Record(f, 17, 578,
         {{0, Text(200, "Офис"_w)}, {201, U8(9)}, {204, Text(5, "7")},
          {280, Text(5, "18:00")}, {286, Text(5, "18:00")}, {292, Text(5, "18:00")}, {298, Text(5, "18:00")},
          {304, Text(5, "18:00")}, {310, Text(5, "00:00")}, {316, Text(5, "00:00")},
          {322, Text(5, "09:00")}, {328, Text(5, "09:00")}, {334, Text(5, "09:00")}, {340, Text(5, "09:00")},
          {346, Text(5, "09:00")}, {352, Text(5, "23:59")}, {358, Text(5, "23:59")},
          {364, Bytes{0, 0, 0, 0, 0, 1, 1}}});
  return f;
}
// clang-format on

template <class T>
const T& At(const Node* node) {
  static const T none = [] {
    if constexpr (std::is_same_v<T, TAdapter>)
      return T(0, 0);
    else
      return T();
  }();
  if (node == nullptr || node->As<T>() == nullptr) {
    ADD_FAILURE() << "no element of the expected class";
    return none;
  }
  return *node->As<T>();
}

TEST(DcfLayout, HandBuiltFileReadsFieldByFieldAndWritesBackUnchanged) {
  const Bytes file = HandBuiltFile();
  ASSERT_EQ(file.size(), 314u + 221 + 217 + 6 + 221 + 221 + 4 * 414 + 221 + 6 + 221 + 686 + 2 * 579);
  Database db;
  ScriptedHost host;
  bool filter = false;
  ASSERT_TRUE(DecodeDcf(db, host, file, filter));
  EXPECT_TRUE(host.messages().empty());

  // Where each record's element has to be.
  const Node* panelNode = db.PanelNode;
  const Node* base = db.BaseModuleNode;
  const Node* keyboard = db.KeyboardModuleNode;
  ASSERT_TRUE(panelNode && base && keyboard && db.Rs485Node && db.RoomsNode);
  ASSERT_EQ(base->Children.size(), 2u);
  ASSERT_EQ(db.Rs485Node->Children.size(), 3u);
  const Node* relays = db.Rs485Node->Children[0].get();
  const Node* reader = db.Rs485Node->Children[1].get();
  const Node* display = db.Rs485Node->Children[2].get();
  ASSERT_EQ(relays->Children.size(), 4u);
  ASSERT_EQ(reader->Children.size(), 1u);
  ASSERT_EQ(db.RoomsNode->Children.size(), 3u);
  const TOutput* out[4];
  for (std::size_t i = 0; i < 4; ++i) out[i] = &At<TOutput>(relays->Children[i].get());
  const TAdapter& bm = At<TAdapter>(base);
  const TAdapter& kb = At<TAdapter>(keyboard);
  const TAdapter& relay = At<TAdapter>(relays);
  const TAdapter& rd = At<TAdapter>(reader);
  const TAdapter& disp = At<TAdapter>(display);
  const TUser& user = At<TUser>(db.RoomsNode->Children[0].get());
  const TGroup& g5 = At<TGroup>(db.RoomsNode->Children[1].get());
  const TGroup& g9 = At<TGroup>(db.RoomsNode->Children[2].get());

  const TPPK& p = At<TPPK>(panelNode);
  EXPECT_EQ(p.Name, "Склад на Литейной, 7"_w);
  EXPECT_EQ(p.Protocol, 11);
  EXPECT_EQ(p.SrpNumber, "12345678901234");
  EXPECT_EQ(p.PcnMobileNumber, "+79001112233");
  EXPECT_EQ(p.SmsCenterNumber, "+7900");
  EXPECT_EQ(p.CardPinCode, "24680");
  EXPECT_EQ(p.RadioAddressPco, "A1");
  EXPECT_EQ(p.RadioAddressPpk, "B22");
  EXPECT_EQ(p.ControlCanalTime, 33);
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(p.RetranslationAddress[i], (std::string{'R', static_cast<char>('1' + i)}));
  EXPECT_EQ(p.ConnectReasons, 44);
  EXPECT_EQ(p.ConnectTimeOut, 55);
  EXPECT_EQ(p.PcoDbNumber, 999);
  EXPECT_EQ(p.NetNumber, 66);
  EXPECT_EQ(p.RadioWaitTime, 60000);
  EXPECT_EQ(p.RadioNetNumber, 77);
  EXPECT_EQ(p.ReactionPower, out[0]);
  EXPECT_EQ(p.ReactionTamper, out[1]);
  EXPECT_EQ(p.Reaction220V, out[2]);
  EXPECT_EQ(p.ReactionCapture, out[3]);

  struct DeviceCase {
    const char* name;
    const TAdapter& a;
    int isKeyboard, placement, type, net;
    std::string_view location;
    int zones, outputs, setInputs, readers;
    std::uint32_t serial;
    int controlTime;
    const TOutput *power, *tamper, *connect;
  } devices[] = {
      {"base module", bm, 0, 0, 0, 88, "Щит 1"_w, 8, 1, 1, 0, 0x12345678, 99, out[3], out[0], out[1]},
      {"keyboard module", kb, 1, 0, 1, 32, "Расположен в корпусе ППК"_w, 0, 0, 0, 0, 0x00C0FFEE, 0, nullptr, nullptr,
       nullptr},
      {"relays", relay, 0, 1, 5, 3, "Щит освещения"_w, 0, 4, 0, 0, 0xA1B2C3D4, 240, out[2], nullptr, out[0]},
      {"reader", rd, 0, 1, 8, 17, "Вход"_w, 0, 0, 0, 1, 0, 0, nullptr, nullptr, nullptr},
      {"display keyboard", disp, 1, 1, 9, 26, "Пост охраны"_w, 0, 0, 0, 0, 0, 0, out[1], nullptr, out[3]},
  };
  for (const DeviceCase& d : devices) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.a.IsKeyboard, d.isKeyboard);
    EXPECT_EQ(d.a.Placement, d.placement);
    EXPECT_EQ(d.a.DeviceType, d.type);
    EXPECT_EQ(d.a.NetNumber, d.net);
    EXPECT_EQ(d.a.Location, d.location);
    EXPECT_EQ(d.a.ZonesTotal, d.zones);
    EXPECT_EQ(d.a.OutputsTotal, d.outputs);
    EXPECT_EQ(d.a.SetInputsTotal, d.setInputs);
    EXPECT_EQ(d.a.ReadersTotal, d.readers);
    EXPECT_EQ(d.a.SerialNumber, d.serial);
    EXPECT_EQ(d.a.ZonesControlTime, d.controlTime);
    EXPECT_EQ(d.a.ReactionPower, d.power);
    EXPECT_EQ(d.a.ReactionTamper, d.tamper);
    EXPECT_EQ(d.a.ReactionConnect, d.connect);
  }

  const TZone& z = At<TZone>(base->Children[0].get());
  EXPECT_EQ(z.Name, "Окно склада"_w);
  EXPECT_EQ(z.ZoneType, 6);
  EXPECT_EQ(z.Group, &g9);
  EXPECT_EQ(z.Adapter, &bm);
  EXPECT_EQ(z.NumberInGroup, 19);
  EXPECT_EQ(z.NumberInAdapter, 5);
  EXPECT_EQ(z.Reaction1, out[3]);
  EXPECT_EQ(z.Reaction2, out[2]);
  EXPECT_EQ(z.Reaction3, out[1]);
  EXPECT_EQ(z.Reaction4, out[0]);

  const TSetInput& set = At<TSetInput>(base->Children[1].get());
  EXPECT_EQ(set.Group, &g5);
  EXPECT_EQ(set.Adapter, &bm);
  EXPECT_EQ(set.Number, 1);
  const TIDReader& tm = At<TIDReader>(reader->Children[0].get());
  EXPECT_EQ(tm.Group, &g5);
  EXPECT_EQ(tm.Adapter, &rd);
  EXPECT_EQ(tm.Number, 1);

  const TOutput& o = *out[0];
  EXPECT_EQ(o.Name, "Сирена"_w);
  EXPECT_EQ(o.Location, "Холл"_w);
  EXPECT_EQ(o.Adapter, &relay);
  EXPECT_EQ(std::vector<int>({o.Number, o.ReactionKind, o.ReactionTime, o.ReactionWait, o.Inverse, o.AlarmToOpen,
                              o.AlarmToNorma, o.ForGroups, o.ForFire}),
            std::vector<int>({1, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0x78, 0x89}));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(out[i]->Number, i + 1);
    EXPECT_EQ(out[i]->Adapter, &relay);
  }

  EXPECT_EQ(user.Number, 1);
  EXPECT_EQ(user.Fio, "Иванов И. И."_w);
  EXPECT_EQ(user.Post, "Инженер"_w);
  EXPECT_EQ(user.PinCode, "1357");
  EXPECT_EQ(user.Identifier, "0123456789ABCDEF");
  for (std::size_t slot = 0; slot < 128; ++slot)
    EXPECT_EQ(user.Groups[slot], slot == 2 ? &g5 : slot == 127 ? &g9 : nullptr) << "slot " << slot + 1;

  EXPECT_EQ(g5.Name, "Склад"_w);
  EXPECT_EQ(g5.Number, 5);
  EXPECT_EQ(g5.WaitToSet, 30);
  EXPECT_EQ(g5.WaitToOpen, 45);
  EXPECT_EQ(g5.RoomNumber, "12345");
  EXPECT_EQ(g5.KeyboardAccess, 1);
  EXPECT_EQ(g5.AndMode, 0);
  EXPECT_EQ(g5.ReactionSet, out[1]);
  EXPECT_EQ(g5.ReactionOpen, out[3]);
  for (std::size_t slot = 0; slot < 32; ++slot)
    EXPECT_EQ(g5.Keyboards[slot], slot == 0 ? &kb : slot == 31 ? &disp : nullptr) << "slot " << slot + 1;
  for (std::size_t day = 0; day < 7; ++day) {
    EXPECT_EQ(g5.GuardFrom[day], "08:0" + std::to_string(day + 1));
    EXPECT_EQ(g5.GuardTo[day], "19:0" + std::to_string(day + 1));
    EXPECT_EQ(g5.DayOff[day], 0x31 + day);
  }
  EXPECT_EQ(std::vector<int>({g5.LongGuard, g5.GuardLock, g5.PartialSet, g5.AutoAlarm}),
            std::vector<int>({0x41, 0x42, 0x43, 0x44}));
  EXPECT_EQ(g5.LongGuardNote, "Ключ у охраны"_w);
  EXPECT_EQ(g5.AlarmDelayMin, 12);
  EXPECT_EQ(g5.AlarmDelaySec, 34);
  EXPECT_EQ(g9.Number, 9);
  EXPECT_EQ(g9.RoomNumber, "7");
  EXPECT_EQ(g9.GuardFrom, TGroup().GuardFrom);

  Bytes back;
  ASSERT_TRUE(EncodeDcf(db, host, back));
  EXPECT_EQ(back, file);
}

// The reader takes at most 546 records: a panel and 545 bus devices load,
// one device more is refused.
TEST(DcfLayout, FileOf546RecordsLoadsAnd547AreRefused) {
  auto file = [](int devices) {
    Bytes f;
    Record(f, 30, 313, {});
    for (int i = 0; i < devices; ++i) Record(f, 1, 220, {{1, U8(1)}, {2, U8(5)}, {3, U8(1 + i % 31)}, {206, U8(4)}});
    return f;
  };
  bool filter = false;
  {
    Database db;
    ScriptedHost host;
    ASSERT_TRUE(DecodeDcf(db, host, file(545), filter));
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(db.Rs485Node->Children.size(), 545u);
  }
  Database db;
  ScriptedHost host;
  EXPECT_FALSE(DecodeDcf(db, host, file(546), filter));
  ASSERT_EQ(host.messages().size(), 1u);
  EXPECT_EQ(host.messages()[0].text, "Ошибка чтения файла"_w);
  EXPECT_FALSE(db.Exists());
}

}  // namespace
}  // namespace velkor
