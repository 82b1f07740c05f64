/*
 * Builds the shipped example databases in code through the model's node-adding helpers. Each Build
 * function starts from a database made by CreateNewDB, sets the panel, adds modules and bus
 * devices, then groups, outputs, zones, SET and TM inputs and users, and wires reactions as
 * pointers into TOutput, TGroup and TAdapter records of nodes it made earlier, so outputs must
 * exist before the zones and groups that point at them. BuildLarge lays out both maximal sites
 * from a table of bus runs, spreading zones, inputs and users over the groups by modulo.
 * MakeExample wraps a builder with erasing, creating, processing, caption refresh and sorting.
 */
#include "example_databases.h"

#include <cstdio>

#include "model/captions.h"
#include "model/compose.h"
#include "model/new_db.h"
#include "text/cp1251.h"
#include "text/format.h"

namespace velkor::examples {

namespace {

template <class T>
T& Of(Node& node) {
  // std::get throws std::bad_variant_access when the node holds another alternative, so a
  // mismatched Of<> fails instead of reading the wrong record.
  return std::get<T>(*node.Data);
}

// A bus device's serial number: the first and the second five-digit half.
dword Serial(dword first, dword second) { return (first << 16) | second; }

// Type and net go to AddBusDeviceNode; only the location text and the packed serial are then set
// on the new node's adapter record.
Node& Device(Database& db, byte type, byte net, std::string_view location, dword serial) {
  Node& node = AddBusDeviceNode(db, type, net);
  TAdapter& a = Of<TAdapter>(node);
  a.Location = location;
  a.SerialNumber = serial;
  return node;
}

Node& Group(Database& db, byte number, std::string_view name, std::string_view room) {
  Node& node = GroupNode(db, number);
  TGroup& g = Of<TGroup>(node);
  g.Name = name;
  g.RoomNumber = room;
  return node;
}

Node& Output(Database& db, Node& device, byte number, std::string_view name, std::string_view location, byte kind,
             byte time) {
  // Only name, location, reaction kind and time are set here; the group, fire and alarm flags and
  // ReactionWait are left to callers, who change them afterwards for lamps, vents, locks and the
  // fire reset.
  Node& node = AddOutputNode(db, device, number);
  TOutput& o = Of<TOutput>(node);
  o.Name = name;
  o.Location = location;
  o.ReactionKind = kind;
  o.ReactionTime = time;
  return node;
}

// What the output card sets when its fire box is ticked; an image tells a
// fire-reset output only by these values.
void MakeFireReset(TOutput& o) {
  o.ForFire = 1;
  o.ReactionKind = 8;
  o.ReactionTime = 1;
  o.ReactionWait = 0;
  // The chained assignment clears all three flags, so the result does not depend on the kind, time
  // or flags the output was created with.
  o.AlarmToOpen = o.AlarmToNorma = o.ForGroups = 0;
}

TZone& Zone(Database& db, Node& device, byte number, Node& group, byte inGroup, std::string_view name, byte type) {
  // Returns the zone record rather than its node, since callers only go on to set reactions;
  // device, number, group and place in the group all go to AddZoneNode.
  TZone& z = Of<TZone>(AddZoneNode(db, device, number, group, inGroup));
  z.Name = name;
  z.ZoneType = type;
  return z;
}

TUser& User(Database& db, byte number, std::string_view fio, std::string_view post, std::string_view pin,
            std::string_view identifier) {
  TUser& u = Of<TUser>(AddUserNode(db, number));
  u.Fio = fio;
  u.Post = post;
  u.PinCode = pin;
  u.Identifier = identifier;
  return u;
}

// For text assembled at run time, where a _w literal cannot be used; characters outside CP1251
// turn into '?' instead of failing.
std::string Text(const char* utf8) { return Utf8ToCp1251Lossy(utf8); }

}  // namespace

void BuildSmallOffice(Database& db) {
  // Dereferences db.Panel(), BaseModuleNode and KeyboardModuleNode, so the database must already
  // hold them when this runs.
  TPPK& panel = *db.Panel();
  panel.Name = "ТОВ «Світанок», офіс на вул. Січових Стрільців, 12"_w;
  panel.ControlCanalTime = 4;
  panel.PcoDbNumber = 217;
  panel.NetNumber = 3;

  Node& base = *db.BaseModuleNode;
  Of<TAdapter>(base).ZonesControlTime = 1;
  TAdapter& keypadModule = Of<TAdapter>(*db.KeyboardModuleNode);

  // Serial(10417, 20001) packs to 10417 × 65536 + 20001 = 682708513; every second half here stays
  // below 65536, so the two halves never overlap.
  Node& shv3 = Device(db, 0, 1, "Вхід, праворуч від дверей"_w, Serial(10417, 20001));
  Node& shv8 = Device(db, 1, 2, "Склад, щиток біля воріт"_w, Serial(10417, 21002));
  Node& iv4 = Device(db, 5, 3, "Щиток сигнализации, 1-й этаж"_w, Serial(10418, 23003));
  Node& ir4 = Device(db, 6, 4, "Серверная, стойка 2"_w, Serial(10418, 24004));
  Node& tm = Device(db, 7, 5, "Коридор, у лестницы"_w, Serial(10420, 25005));
  Node& pu8 = Device(db, 2, 6, "Приёмная, у стола секретаря"_w, Serial(10421, 40006));

  Node& reception = Group(db, 1, "Приёмная и коридор"_w, "101");
  Node& accounts = Group(db, 2, "Бухгалтерия"_w, "102");
  Node& store = Group(db, 3, "Склад"_w, "103");
  Node& servers = Group(db, 4, "Серверна"_w, "104");

  // Output numbers count from 1 on each device: iv4 carries outputs 1 to 4, the base module and
  // shv3 one each.
  TOutput& siren = Of<TOutput>(Output(db, base, 1, "Сирена внутренняя"_w, "Коридор, над входом"_w, 15, 3));
  TOutput& strobe = Of<TOutput>(Output(db, shv3, 1, "Світлозвуковий оповіщувач"_w, "Фасад, над входом"_w, 1, 2));
  TOutput& armedLamp = Of<TOutput>(Output(db, iv4, 1, "Табло «Охрана»"_w, "Приёмная"_w, 15, 0));
  // ForGroups marks the two lamps that the group loop below assigns to every group as ReactionSet
  // and ReactionOpen.
  armedLamp.ForGroups = 1;
  TOutput& openLamp = Of<TOutput>(Output(db, iv4, 2, "Лампа «Снято»"_w, "Приёмная"_w, 4, 1));
  openLamp.ForGroups = 1;
  TOutput& fireReset = Of<TOutput>(Output(db, iv4, 3, "Сброс пожарных извещателей"_w, "Склад"_w, 15, 1));
  MakeFireReset(fireReset);
  TOutput& vent = Of<TOutput>(Output(db, iv4, 4, "Вентиляция склада"_w, "Склад, венткамера"_w, 15, 0));
  vent.AlarmToNorma = 1;

  // One row per zone, so that a single loop applies the same reaction rules to all seventeen
  // zones.
  struct ZoneRow {
    Node* device;
    byte number;
    Node* group;
    byte inGroup;
    std::string_view name;
    byte type;
  };
  const ZoneRow zones[] = {
      {&base, 1, &reception, 1, "Входная дверь"_w, 7},
      {&base, 2, &reception, 2, "Коридор, объёмный датчик"_w, 5},
      {&base, 3, &reception, 3, "Окна приёмной"_w, 1},
      {&base, 4, &reception, 4, "Тревожная кнопка секретаря"_w, 10},
      {&base, 5, &accounts, 1, "Дверь бухгалтерии"_w, 3},
      {&base, 6, &accounts, 2, "Окна бухгалтерии"_w, 1},
      {&base, 7, &accounts, 3, "Сейф"_w, 2},
      {&base, 8, &accounts, 4, "Объём бухгалтерии"_w, 1},
      {&shv3, 1, &servers, 1, "Двері серверної"_w, 7},
      {&shv3, 2, &servers, 2, "Корпус стійки"_w, 14},
      {&shv3, 3, &servers, 3, "Датчик затоплення"_w, 2},
      {&shv8, 1, &store, 1, "Ворота складу"_w, 7},
      {&shv8, 2, &store, 2, "Двері запасного виходу"_w, 1},
      {&shv8, 3, &store, 3, "Вікна складу"_w, 1},
      {&shv8, 4, &store, 4, "Об'єм складу"_w, 5},
      {&shv8, 5, &store, 5, "Пожежні сповіщувачі, стелаж 1-4"_w, 11},
      {&shv8, 6, &store, 6, "Пожежні сповіщувачі, стелаж 5-8"_w, 12},
  };
  for (const ZoneRow& row : zones) {
    TZone& z = Zone(db, *row.device, row.number, *row.group, row.inGroup, row.name, row.type);
    z.Reaction1 = &siren;
    // Every zone sounds the siren; types 7 and 10 also get the strobe, and types 11 and 12 get the
    // vent and the fire reset as their third and fourth reactions, so the last two store rows
    // carry four reactions.
    if (row.type == 7 || row.type == 10) z.Reaction2 = &strobe;
    if (row.type == 11 || row.type == 12) {
      z.Reaction3 = &vent;
      z.Reaction4 = &fireReset;
    }
  }

  // SET inputs are numbered per device: ir4 gets inputs 1 and 2, each tied to a different group.
  AddSetInputNode(db, base, 1, reception);
  AddSetInputNode(db, ir4, 1, servers);
  AddSetInputNode(db, ir4, 2, store);
  // TM reader inputs are tied to a group by pointer; the third one below passes nullptr.
  AddIDReaderNode(db, tm, 1, &accounts);
  AddIDReaderNode(db, tm, 2, &store);
  AddIDReaderNode(db, tm, 3, nullptr);  // common to all groups

  TAdapter& keypad = Of<TAdapter>(pu8);
  TAdapter& entryKeypad = Of<TAdapter>(shv3);
  // All four groups share the delays, keyboard access through the same three keyboards, and the
  // two lamp outputs.
  for (Node* node : {&reception, &accounts, &store, &servers}) {
    TGroup& g = Of<TGroup>(*node);
    g.WaitToSet = 30;
    g.WaitToOpen = 20;
    g.KeyboardAccess = 1;
    g.Keyboards[0] = &keypadModule;
    g.Keyboards[1] = &keypad;
    g.Keyboards[2] = &entryKeypad;
    g.ReactionSet = &armedLamp;
    g.ReactionOpen = &openLamp;
  }
  // The store group alone departs from the shared settings just applied.
  TGroup& storeGroup = Of<TGroup>(store);
  storeGroup.AndMode = 1;
  storeGroup.LongGuard = 1;
  storeGroup.LongGuardNote = "На время инвентаризации"_w;
  storeGroup.AlarmDelaySec = 30;
  // DayOff has seven entries; only the last two are set, for the server group alone.
  Of<TGroup>(servers).DayOff = {0, 0, 0, 0, 0, 1, 1};

  // One output may answer several events: the strobe serves both ReactionPower and Reaction220V,
  // and the siren both tamper and capture.
  panel.ReactionPower = &strobe;
  panel.ReactionTamper = &siren;
  panel.Reaction220V = &strobe;
  panel.ReactionCapture = &siren;
  TAdapter& store8 = Of<TAdapter>(shv8);
  store8.ReactionTamper = &siren;
  store8.ReactionConnect = &strobe;

  // all[] is in group-number order, so Groups[i] = all[i] gives users 1 and 5 every group in that
  // order.
  TGroup* all[] = {&Of<TGroup>(reception), &Of<TGroup>(accounts), &storeGroup, &Of<TGroup>(servers)};
  TUser& admin = User(db, 1, "Коваленко Олег Петрович"_w, "Директор"_w, "583014", "01000012A4C3F9B2");
  for (std::size_t i = 0; i < 4; ++i) admin.Groups[i] = all[i];
  // Groups are filled from index 0; users 2 and 3 hold one group each, and user 3 is given an
  // empty identifier.
  User(db, 2, "Шевчук Ганна Іванівна"_w, "Головний бухгалтер"_w, "4821", "0000003C5A71E2D4").Groups[0] = all[1];
  User(db, 3, "Бондаренко Євген Миколайович"_w, "Комірник"_w, "7390", "").Groups[0] = all[2];
  TUser& it = User(db, 4, "Ильин Сергей Викторович"_w, "Системный администратор"_w, "905517", "01000015B7E2C46A");
  it.Groups[0] = all[0];
  it.Groups[1] = all[3];
  TUser& guard = User(db, 5, "Гнатюк Ґеорґій Степанович"_w, "Охоронець"_w, "1268", "0000004F19D3A807");
  for (std::size_t i = 0; i < 4; ++i) guard.Groups[i] = all[i];
}

namespace {

// A large site: the base module in 16-zone mode, an output module and the
// keyboard module in the enclosure, and runs of bus devices of one type.
struct BusRun {
  // Device type handed to AddBusDeviceNode for every device of the run.
  byte type;
  // Devices in the run; nets are numbered across all runs together, so the counts add up to the
  // bus size.
  int count;
  dword serialPrefix;  // the first two digits of the second serial half
};

struct LargeSite {
  std::string_view panelName;
  std::vector<BusRun> bus;
  // Number of groups created, and the modulus for spreading zones, SET inputs, TM inputs and users
  // over them.
  int groups;
};

// Expects the outputs to yield at least one group lamp and at least four plain outputs, which the
// modulo lookups and the panel reactions at the end index into.
void BuildLarge(Database& db, const LargeSite& site) {
  TPPK& panel = *db.Panel();
  panel.Name = site.panelName;

  Node& base = *db.BaseModuleNode;
  // The base module's 16 zones are picked up later through ZonesTotal by the zone loop.
  Of<TAdapter>(base).ZonesTotal = 16;
  Node& outputModule = AddModuleNode(db, 3);
  TAdapter& keypadModule = Of<TAdapter>(*db.KeyboardModuleNode);

  // devices keeps build order: base, the output module, then the bus in run order; every later
  // round robin follows this order.
  std::vector<Node*> devices{&base, &outputModule};
  byte net = 1;
  for (const BusRun& run : site.bus) {
    // net runs 1, 2, … over all runs; net 13, for instance, gets the second wing letter and floor
    // 1 + (13 - 1) % 10 = 3.
    for (int i = 0; i < run.count; ++i, ++net) {
      std::string location = Text("Корпус ") +
                             (net <= 10   ? Text("А")
                              : net <= 20 ? Text("Б")
                                          : Text("В")) +
                             Text(", этаж ") + std::to_string(1 + (net - 1) % 10) + Text(", щиток");
      // Both serial halves come from the net: run prefix 21 and net 1 give halves 20001 and 21001.
      devices.push_back(&Device(db, run.type, net, location, Serial(20000u + net, run.serialPrefix * 1000 + net)));
    }
  }
  // Keeps the devices whose byte capacity field, chosen by pointer to member, is nonzero, in
  // devices order.
  auto having = [&](byte TAdapter::*capacity) {
    std::vector<Node*> out;
    for (Node* device : devices)
      if (Of<TAdapter>(*device).*capacity > 0) out.push_back(device);
    return out;
  };
  const std::vector<Node*> zoneDevices = having(&TAdapter::ZonesTotal);
  const std::vector<Node*> tmDevices = having(&TAdapter::ReadersTotal);
  const std::vector<Node*> setDevices = having(&TAdapter::SetInputsTotal);
  const std::vector<Node*> outputDevices = having(&TAdapter::OutputsTotal);
  const auto groupCount = static_cast<std::size_t>(site.groups);

  // Outputs: every slot used; the relay devices carry the group lamps and the
  // fire reset.
  std::vector<TOutput*> plain;
  std::vector<TOutput*> forGroups;
  TOutput* fireReset = nullptr;
  for (Node* device : outputDevices) {
    const TAdapter& a = Of<TAdapter>(*device);
    // Every slot from 1 to OutputsTotal gets an output; n = 1 gives kind 1 + 1 % 14 = 2 and time
    // 1, n = 14 gives kind 1 and time 14 % 8 = 6.
    for (byte n = 1; n <= a.OutputsTotal; ++n) {
      Node& node =
          Output(db, *device, n, Text("Оповещатель ") + Fmt2(static_cast<int>(plain.size() + forGroups.size() + 1)),
                 a.Location, static_cast<byte>(1 + n % 14), static_cast<byte>(n % 8));
      TOutput& o = Of<TOutput>(node);
      // Only output 4 of the first device with Placement 1 becomes the fire reset; that device's
      // other outputs and all outputs of later Placement-1 devices become group lamps, and the
      // rest plain outputs.
      if (a.Placement == 1 && n == 4 && !fireReset) {
        MakeFireReset(o);
        o.Name = "Сброс пожарных извещателей"_w;
        fireReset = &o;
      } else if (a.Placement == 1) {
        o.ForGroups = 1;
        forGroups.push_back(&o);
      } else {
        plain.push_back(&o);
      }
    }
  }

  // One zone in each group, SET and TM inputs spread over them.
  std::vector<Node*> groups;
  for (int g = 1; g <= site.groups; ++g) {
    Node& node = Group(db, static_cast<byte>(g), Text("Офис ") + Fmt3(g), std::to_string(100 + g));
    TGroup& group = Of<TGroup>(node);
    group.KeyboardAccess = 1;
    group.Keyboards[0] = &keypadModule;
    // Set and open lamps are taken one apart: with six lamps, group 1 uses lamps 1 and 2, group 6
    // uses lamps 0 and 1.
    group.ReactionSet = forGroups[static_cast<std::size_t>(g) % forGroups.size()];
    group.ReactionOpen = forGroups[static_cast<std::size_t>(g + 1) % forGroups.size()];
    groups.push_back(&node);
  }
  std::size_t zoneIndex = 0;
  for (Node* device : zoneDevices) {
    const TAdapter& a = Of<TAdapter>(*device);
    for (byte n = 1; n <= a.ZonesTotal; ++n, ++zoneIndex) {
      // Every sixteenth zone (index 15, 31, …) is type 11 with the fire reset as Reaction4; the
      // others cycle types 1 to 8, so index 9 gets 1 + 9 % 8 = 2.
      const bool fire = zoneIndex % 16 == 15;
      // Zone i goes to group i % groups as place 1, so each group holds a single zone only while
      // the zones do not outnumber the groups.
      TZone& z = Zone(db, *device, n, *groups[zoneIndex % groupCount], 1,
                      Text("Датчик ") + Fmt3(static_cast<int>(zoneIndex + 1)),
                      fire ? 11 : static_cast<byte>(1 + zoneIndex % 8));
      // Plain outputs are used in turn as first reactions, wrapping when zones outnumber them.
      z.Reaction1 = plain[zoneIndex % plain.size()];
      if (fire) z.Reaction4 = fireReset;
    }
  }
  std::size_t setIndex = 0;
  for (Node* device : setDevices)
    for (byte n = 1; n <= Of<TAdapter>(*device).SetInputsTotal; ++n, ++setIndex)
      AddSetInputNode(db, *device, n, *groups[setIndex % groupCount]);
  std::size_t tmIndex = 0;
  for (Node* device : tmDevices)
    for (byte n = 1; n <= Of<TAdapter>(*device).ReadersTotal; ++n, ++tmIndex)
      AddIDReaderNode(db, *device, n, tmIndex < 31 ? groups[(tmIndex + 20) % groupCount] : nullptr);

  // 128 users: distinct PINs all ending in 5, so that no PIN is another's
  // duress PIN; TM keys and RFID cards by turns.
  const char* surnames[] = {"Коваленко", "Шевчук",   "Бондаренко", "Ткаченко", "Кравченко", "Олійник",
                            "Иванов",    "Смирнова", "Кузнецов",   "Попова",   "Лысенко",   "Мельник"};
  const char* names[] = {"Олег", "Ганна", "Євген", "Сергей", "Ірина", "Дмитро", "Ольга", "Ґеорґій"};
  for (int u = 1; u <= 128; ++u) {
    char pin[16];
    // 373 and 10000 share no factor, so u * 373 % 10000 differs for every u up to 128; user 2 gets
    // 07465, and user 1 a leading 9: 903735.
    std::snprintf(pin, sizeof pin, "%s%04d5", u == 1 ? "9" : "", (u * 373) % 10000);
    char identifier[20];
    // The product masked to 48 bits prints as at most 12 hex digits; every fourth user gets 0000
    // plus the code, the others 01, the code and a byte from u * 37, so every identifier is 16
    // characters.
    const unsigned long long code = (static_cast<unsigned long long>(u) * 0x9E3779B1ull) & 0xFFFFFFFFFFFFull;
    if (u % 4 == 0)
      std::snprintf(identifier, sizeof identifier, "0000%012llX", code);
    else
      std::snprintf(identifier, sizeof identifier, "01%012llX%02X", code, (u * 37) & 0xFF);
    // Surnames and first names cycle with periods 12 and 8, so their pairs repeat every 24 users;
    // the Fmt3(u) suffix follows them.
    const std::string fio = Text(surnames[u % 12]) + " " + Text(names[u % 8]) + " " + Fmt3(u);
    TUser& user = User(db, static_cast<byte>(u), fio, u == 1 ? Text("Администратор системы") : Text("Арендатор"), pin,
                       identifier);
    if (u == 1) {
      // User 1 gets every group; user u gets groups (u - 1) % groups and u % groups, so with 83
      // groups user 128 holds indices 44 and 45.
      for (std::size_t g = 0; g < groupCount; ++g) user.Groups[g] = &Of<TGroup>(*groups[g]);
    } else {
      user.Groups[0] = &Of<TGroup>(*groups[static_cast<std::size_t>(u - 1) % groupCount]);
      user.Groups[1] = &Of<TGroup>(*groups[static_cast<std::size_t>(u) % groupCount]);
    }
  }

  // The first four plain outputs answer the panel's own events.
  panel.ReactionTamper = plain[0];
  panel.Reaction220V = plain[1];
  panel.ReactionPower = plain[2];
  panel.ReactionCapture = plain[3];
}

}  // namespace

// 31 bus devices: 14 zone adapters (16 + 14 x 8 = 128 zone slots), 10 TM
// readers of three inputs and 2 of one (32 TM slots), 3 SET devices and 2
// relay devices.
void BuildMaximal(Database& db) {
  // Runs are {type, count, serial prefix}; the counts 14 + 10 + 2 + 3 + 2 give 31 bus devices on
  // nets 1 to 31.
  BuildLarge(db, {"Бизнес-центр «Меридиан», корпуса А, Б и В"_w,
                  {{1, 14, 21}, {7, 10, 25}, {8, 2, 26}, {6, 3, 24}, {5, 2, 23}},
                  128});
}

// 31 bus devices: 14 four-relay and 1 two-relay devices and a keyboard with
// one relay (1 + 4 + 56 + 2 + 1 = 64 output slots), 7 SET devices (29 SET
// inputs, the most the devices allow) and 8 zone adapters (83 zones).
void BuildMaximalOutputs(Database& db) {
  // The counts 14 + 1 + 1 + 7 + 8 again give 31 devices; the 83 groups match the 83 zones stated
  // above.
  BuildLarge(db, {"Торговый центр «Полтава», корпуса А, Б и В"_w,
                  {{5, 14, 23}, {4, 1, 22}, {0, 1, 20}, {6, 7, 24}, {1, 8, 21}},
                  83});
}

void BuildLegacySite(Database& db) {
  TPPK& panel = *db.Panel();
  // ExampleDatabases pairs this builder with Variant::Legacy, so the database it fills is the
  // legacy program's.
  panel.Name = "Магазин «Колосок», с. Великі Сорочинці, вул. Миргородська, 3"_w;
  // The radio channel, with two retranslation routes and the channel
  // checked every four hours.
  panel.Protocol = 10;
  // The first and last of the four retranslation entries repeat the PCO radio address.
  panel.RadioAddressPco = "12";
  panel.RadioAddressPpk = "301";
  panel.RetranslationAddress[0] = "12";
  panel.RetranslationAddress[1] = "40";
  panel.RetranslationAddress[2] = "41";
  panel.RetranslationAddress[3] = "12";
  panel.ControlCanalTime = 5;

  Node& base = *db.BaseModuleNode;
  TAdapter& keypadModule = Of<TAdapter>(*db.KeyboardModuleNode);
  // The module added with type 2 carries the two group lamps as its outputs 1 and 2.
  Node& relayModule = AddModuleNode(db, 2);

  Node& shv2 = Device(db, 0, 1, "Вход, справа от двери"_w, Serial(3011, 20011));
  Node& shv8 = Device(db, 1, 2, "Склад, щиток у ворот"_w, Serial(3011, 21012));
  Node& pu8 = Device(db, 2, 3, "Кабинет директора, у стола"_w, Serial(3012, 40013));
  Node& ir4 = Device(db, 6, 4, "Склад, у входа"_w, Serial(3012, 24014));
  Node& cht0 = Device(db, 7, 5, "Коридор, у служебного входа"_w, Serial(3013, 25015));
  Node& iv4 = Device(db, 5, 6, "Щиток сигнализации"_w, Serial(3013, 23016));

  Node& hall = Group(db, 1, "Торговий зал"_w, "1");
  Node& store = Group(db, 2, "Склад"_w, "2");
  Node& office = Group(db, 3, "Кабинет директора"_w, "3");
  Node& utility = Group(db, 4, "Підсобка"_w, "4");

  TOutput& siren = Of<TOutput>(Output(db, base, 1, "Сирена"_w, "Торговый зал, над входом"_w, 15, 3));
  TOutput& strobe = Of<TOutput>(Output(db, shv2, 1, "Світлозвуковий оповіщувач"_w, "Фасад"_w, 1, 2));
  TOutput& armedLamp = Of<TOutput>(Output(db, relayModule, 1, "Табло «Охрана»"_w, "Вход"_w, 15, 0));
  armedLamp.ForGroups = 1;
  TOutput& openLamp = Of<TOutput>(Output(db, relayModule, 2, "Лампа «Снято»"_w, "Вход"_w, 4, 1));
  openLamp.ForGroups = 1;
  TOutput& fireReset = Of<TOutput>(Output(db, iv4, 1, "Сброс пожарных извещателей"_w, "Склад"_w, 15, 1));
  MakeFireReset(fireReset);
  TOutput& vent = Of<TOutput>(Output(db, iv4, 2, "Вентиляция склада"_w, "Склад"_w, 15, 0));
  vent.AlarmToNorma = 1;
  // The lock output alone sets AlarmToOpen and a nonzero ReactionWait.
  TOutput& door = Of<TOutput>(Output(db, iv4, 3, "Замок служебного входа"_w, "Коридор"_w, 15, 0));
  door.AlarmToOpen = 1;
  door.ReactionWait = 10;

  struct ZoneRow {
    Node* device;
    byte number;
    Node* group;
    byte inGroup;
    std::string_view name;
    byte type;
  };
  const ZoneRow zones[] = {
      {&base, 1, &hall, 1, "Входная дверь"_w, 7},
      {&base, 2, &hall, 2, "Витрина"_w, 1},
      {&base, 3, &hall, 3, "Объём зала"_w, 5},
      {&base, 4, &hall, 4, "Тревожная кнопка кассира"_w, 10},
      {&base, 5, &office, 1, "Дверь кабинета"_w, 3},
      {&base, 6, &office, 2, "Сейф"_w, 2},
      {&base, 7, &utility, 1, "Двері підсобки"_w, 1},
      {&base, 8, &utility, 2, "Лінія пожежних сповіщувачів"_w, 13},
      {&shv2, 1, &hall, 5, "Служебный вход"_w, 7},
      {&shv2, 2, &hall, 6, "Окно служебного входа"_w, 1},
      {&shv8, 1, &store, 1, "Ворота склада"_w, 7},
      {&shv8, 2, &store, 2, "Окна склада"_w, 1},
      {&shv8, 3, &store, 3, "Объём склада"_w, 5},
      {&shv8, 4, &store, 4, "Пожарные извещатели, стеллажи 1-4"_w, 11},
      {&shv8, 5, &store, 5, "Пожарные извещатели, стеллажи 5-8"_w, 12},
      {&shv8, 6, &store, 16, "Датчик затопления"_w, 2},
  };
  // The reaction rules match the small office: siren always, strobe for types 7 and 10, vent and
  // fire reset for 11 and 12.
  for (const ZoneRow& row : zones) {
    TZone& z = Zone(db, *row.device, row.number, *row.group, row.inGroup, row.name, row.type);
    z.Reaction1 = &siren;
    if (row.type == 7 || row.type == 10) z.Reaction2 = &strobe;
    if (row.type == 11 || row.type == 12) {
      z.Reaction3 = &vent;
      z.Reaction4 = &fireReset;
    }
  }

  // Every TM input of the legacy program belongs to a group.
  AddSetInputNode(db, base, 1, hall);
  AddSetInputNode(db, ir4, 1, store);
  // Each of cht0's three TM inputs gets its own group; none is passed nullptr.
  AddIDReaderNode(db, cht0, 1, &hall);
  AddIDReaderNode(db, cht0, 2, &office);
  AddIDReaderNode(db, cht0, 3, &utility);

  // The shared keyboards here are the keyboard module, pu8 and shv2, the latter two read straight
  // from their nodes.
  for (Node* node : {&hall, &store, &office, &utility}) {
    TGroup& g = Of<TGroup>(*node);
    g.WaitToSet = 30;
    g.WaitToOpen = 15;
    g.KeyboardAccess = 1;
    g.Keyboards[0] = &keypadModule;
    g.Keyboards[1] = &Of<TAdapter>(pu8);
    g.Keyboards[2] = &Of<TAdapter>(shv2);
    g.ReactionSet = &armedLamp;
    g.ReactionOpen = &openLamp;
  }
  Of<TGroup>(hall).AndMode = 1;

  panel.ReactionPower = &strobe;
  panel.ReactionTamper = &siren;
  panel.Reaction220V = &strobe;
  TAdapter& store8 = Of<TAdapter>(shv8);
  store8.ReactionTamper = &siren;
  store8.ReactionConnect = &strobe;
  // cht0 also reports its connection events through the strobe.
  Of<TAdapter>(cht0).ReactionConnect = &strobe;

  // Users 2, 3 and 6 share their rights, so do 4 and 7; the watchman may arm
  // nothing: five access configurations for eight users.
  TGroup* all[] = {&Of<TGroup>(hall), &Of<TGroup>(store), &Of<TGroup>(office), &Of<TGroup>(utility)};
  TUser& owner = User(db, 1, "Гончаренко Петро Іванович"_w, "Власник"_w, "730516", "01000018C2D4E6F8");
  // The owner gets all four groups in all[] order.
  for (std::size_t i = 0; i < 4; ++i) owner.Groups[i] = all[i];
  const struct {
    byte number;
    std::string_view fio;
    const char* pin;
  } sellers[] = {
      {2, "Мирошниченко Оксана"_w, "4134"}, {3, "Ковальчук Ирина"_w, "4151"}, {6, "Савченко Леся"_w, "4202"}};
  // Each seller gets the hall and the store at the same indices, which makes the three sets of
  // rights identical.
  for (const auto& s : sellers) {
    TUser& seller = User(db, s.number, s.fio, "Продавець"_w, s.pin, "");
    seller.Groups[0] = all[0];
    seller.Groups[1] = all[1];
  }
  TUser& keeper = User(db, 4, "Лисенко Андрій"_w, "Комірник"_w, "5862", "0000002B7D19E4A3");
  keeper.Groups[0] = all[1];
  keeper.Groups[1] = all[3];
  // The same groups named the other way round: the same configuration.
  TUser& cleaner = User(db, 7, "Нестеренко Галина"_w, "Прибиральниця"_w, "2741", "");
  cleaner.Groups[0] = all[3];
  cleaner.Groups[1] = all[1];
  User(db, 5, "Поліщук Василь"_w, "Сторож"_w, "9305", "0000002B7D19E4B7");
  TUser& accountant = User(db, 8, "Ткаченко Людмила"_w, "Бухгалтер"_w, "6618", "");
  // The accountant holds only the office group.
  accountant.Groups[0] = all[2];
}

const std::vector<ExampleDatabase>& ExampleDatabases() {
  // A function-local static, built on the first call and shared afterwards; entries without a
  // third value take the default Variant::Current.
  static const std::vector<ExampleDatabase> examples = {
      {"small-office.dcf", BuildSmallOffice},
      {"maximal.dcf", BuildMaximal},
      {"maximal-outputs.dcf", BuildMaximalOutputs},
      {"legacy-site.dcf", BuildLegacySite, Variant::Legacy},
  };
  return examples;
}

bool MakeExample(const ExampleDatabase& example, Database& db, Host& host) {
  // The || short-circuits, so a failed erase skips CreateNewDB, and either failure returns before
  // the builder, which dereferences the panel and module nodes that must exist by then.
  if (!EraceDB(db, host) || !CreateNewDB(db, host)) return false;
  example.build(db);
  ProcessDataBase(db);
  RefreshModuleCaptions(db);
  // Both trees are sorted last, after processing and the caption refresh have run on the built
  // data.
  SortTree(db.Hardware);
  SortTree(db.Rooms);
  return true;
}

}  // namespace velkor::examples
