/*
 * Rebuilds a database tree from the panel image held in ws.DBReadArray. ImageReader::Run reads the
 * sections in a fixed order: the panel record, the modules and bus devices, the groups and the
 * users, then the zones, SET inputs, TM readers and outputs, which find their device and group
 * through registry entries made earlier. After that come users' rights, group keyboards and output
 * reactions, which turn record numbers into pointers. LoadDatabaseFromReadArray runs the reader on
 * a freshly created database and erases it on failure; ReadRomDatabase first fills the array from
 * a file.
 */
#include "image/image_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <vector>

#include "files/rom_file.h"
#include "layout/image_fields.h"
#include "model/captions.h"
#include "model/catalogues.h"
#include "model/new_db.h"
#include "text/cp1251.h"

namespace velkor {

namespace {

// Title of the non-fatal warnings; reading goes on after them.
constexpr std::string_view kWarningTitle = "Предупреждение"_w;

// Device type of each SA type code of a device on the RS-485 bus; -1 for a
// code that is not a bus device.
constexpr int BusDeviceTypeOf(Variant variant, int saType) {
  // The older panels know no SA type above 15.
  if (variant == Variant::Legacy && saType > 15) return -1;
  // A fixed table: for example, SA type 5 gives device type 6 and type 6 gives 5. Codes that
  // ReadAdapters takes as modules never reach it, except 18 on the legacy variant, which gets -1
  // here.
  switch (saType) {
    case 4: return 1;
    case 5: return 6;
    case 6: return 5;
    case 7: return 7;
    case 8: return 3;
    case 9: return 0;
    case 12: return 2;
    case 13: return 4;
    case 16: return 8;
    case 17: return 9;
    default: return -1;
  }
}

// Holds references to the workspace, its database, its registry and the host. DBConvertFromPPK
// makes one reader, runs it once and drops it.
class ImageReader {
 public:
  ImageReader(Workspace& ws, Host& host) : ws_(ws), db_(ws.db), reg_(ws.registry), host_(host) {}

  // Returns false on a missing base node, a cancel or a failed registration. Nodes already added
  // stay in the tree for the caller to erase, as LoadDatabaseFromReadArray does.
  bool Run() {
    // Record lookups during the run must see only this image's entries.
    reg_.Clear();
    if (!db_.Panel() || !db_.BaseModule() || !db_.Rs485Node || !db_.RoomsNode) return false;
    if (host_.ConvertCancelled()) return false;
    // ReadPanel cannot fail; an unknown protocol only produces a warning.
    ReadPanel();
    host_.ConvertPosition(8);
    // Adapters and groups are read first, because every later step looks them up by record number
    // in the registry.
    if (!ReadAdapters()) return false;
    host_.ConvertPosition(16);
    if (!ReadGroups()) return false;
    host_.ConvertPosition(24);
    if (!ReadUsers()) return false;
    host_.ConvertPosition(32);
    if (!ReadZones()) return false;
    host_.ConvertPosition(40);
    if (!ReadSetInputs()) return false;
    host_.ConvertPosition(48);
    if (!ReadIDReaders()) return false;
    host_.ConvertPosition(56);
    if (!ReadOutputs()) return false;
    host_.ConvertPosition(64);
    // Rights, keyboards and reactions only resolve record numbers into pointers, so they need
    // every element already created.
    if (!ReadUserRights()) return false;
    host_.ConvertPosition(72);
    if (!ReadGroupKeyboards()) return false;
    host_.ConvertPosition(80);
    if (!ReadReactions()) return false;
    // Empty groups are removed only after the rights are set, and the removal clears users'
    // references to them.
    DeleteEmptyGroups();
    host_.ConvertPosition(88);
    SortTree(db_.Hardware);
    SortTree(db_.Rooms);
    // The tables served only this run; the entries of deleted groups would
    // point at freed elements.
    reg_.Clear();
    host_.ConvertPosition(100);
    host_.Pause(100);
    return true;
  }

 private:
  // Byte `at` of a field.
  std::uint8_t Byte(const ImageField& field, int record, int at = 0) const {
    // A negative offset is read as 0 rather than used to index the array.
    const int offset = FieldOffset(ws_.variant, field, record, at);
    return offset < 0 ? 0 : ws_.DBReadArray[static_cast<std::size_t>(offset)];
  }
  // The whole field as a little-endian number.
  std::uint32_t Value(const ImageField& field, int record) const {
    std::uint32_t value = 0;
    // Bytes are assembled from the highest index down, so byte 0 is the least significant: bytes
    // 0x34 then 0x12 give 0x1234.
    for (int i = field.Size - 1; i >= 0; --i) value = (value << 8) | Byte(field, record, i);
    return value;
  }
  bool legacy() const { return ws_.variant == Variant::Legacy; }

  // A text field of the panel record: empty when every byte is 0xFF (a panel
  // that never had it written; the older panels leave zeros), otherwise
  // every byte, zeros included.
  std::string PanelText(const ImageField& field) const {
    // An entirely unwritten field reads as empty, but a partly written field keeps its padding.
    // For example, three digits followed by 0xFF bytes keep those 0xFF bytes in the text.
    const std::uint8_t unwritten = legacy() ? 0x00 : 0xFF;
    std::string out;
    bool erased = true;
    for (int i = 0; i < field.Size; ++i) {
      const std::uint8_t b = Byte(field, 0, i);
      if (b != unwritten) erased = false;
      out.push_back(static_cast<char>(b));
    }
    return erased ? std::string() : out;
  }

  // Links the node and its element to the record number within the section, so later steps find
  // them with FindByNumber or walk them with Entries.
  bool Register(int section, Node& node, int record) { return reg_.DBRegister(section, &node, node.Data, record); }

  void ReadPanel() {
    TPPK& p = *db_.Panel();
    const Catalogues& cat = CataloguesFor(ws_.variant);
    // With protection enabled the reduced list applies, so a protocol found only in the full list
    // is treated as unsupported.
    const auto& protocols = ws_.ProtectionEnabled ? cat.ProtocolsReduced : cat.ProtocolsFull;
    const std::uint8_t protocol = Byte(PanelField::ProtocolType, 0);
    if (ProtocolRowOf(protocols, protocol) >= 0) {
      p.Protocol = protocol;
    } else {
      // An unlisted protocol is replaced by protocol 4 after a warning, and the rest of the record
      // is still read.
      p.Protocol = 4;
      host_.Message(MessageIcon::Warning, kWarningTitle,
                    std::string("В структуре указан неподдерживаемый конвертером протокол связи ППК.\r"
                                "При конвертации использован протокол \"Ворсан - телефонная линия\""_w));
    }
    p.SrpNumber = PanelText(PanelField::SrpNumber);
    p.PcnMobileNumber = PanelText(PanelField::PcnMobileNumber);
    p.SmsCenterNumber = PanelText(PanelField::SmsCenterNumber);
    p.CardPinCode = PanelText(PanelField::CardPinCode);
    // Addresses are stored zero-based and shown one-based: byte 0 becomes "1".
    p.RadioAddressPco = std::to_string(Byte(PanelField::PcoAddress, 0) + 1);
    p.RadioAddressPpk = std::to_string(Value(PanelField::PpkAddress, 0) + 1);
    const std::span<const ControlCanalCode> canal = ControlCanalCodes(ws_.variant);
    const std::uint8_t time = Byte(PanelField::ControlCanalTime, 0);
    const std::uint8_t mask = Byte(PanelField::ControlCanalMask, 0);
    // Becomes the index of the table row whose time and mask both match. It stays 0 when no row
    // matches, and the last matching row wins when several match.
    p.ControlCanalTime = 0;
    for (std::size_t row = 0; row < canal.size(); ++row)
      if (canal[row].Time == time && canal[row].Mask == mask) p.ControlCanalTime = static_cast<byte>(row);
    // Four pairs of bytes, with k=1 reading bytes 0 and 1. A pair of equal bytes leaves both
    // addresses empty; otherwise each is shown one-based, so bytes 2 and 5 give "3" and "6".
    for (int k = 1; k <= 4; ++k) {
      const std::uint8_t first = Byte(PanelField::Retranslation, 0, 2 * k - 2);
      const std::uint8_t second = Byte(PanelField::Retranslation, 0, 2 * k - 1);
      auto& pair1 = p.RetranslationAddress[static_cast<std::size_t>(2 * k - 2)];
      auto& pair2 = p.RetranslationAddress[static_cast<std::size_t>(2 * k - 1)];
      if (first != second) {
        pair1 = std::to_string(first + 1);
        pair2 = std::to_string(second + 1);
      } else {
        pair1 = std::string_view();
        pair2 = std::string_view();
      }
    }
    if (legacy()) return;  // bytes 66..74 are unused there
    // These values are zero-based in the image and one-based on the card, so a stored 0 reads as
    // 1.
    p.PcoDbNumber = static_cast<word>(Value(PanelField::PcoDbNumber, 0) + 1);
    p.NetNumber = static_cast<byte>(Byte(PanelField::NetNumber, 0) + 1);
    p.ConnectReasons = Byte(PanelField::ConnectReasons, 0);
    const std::uint8_t timeOut = Byte(PanelField::ConnectTimeOut, 0);
    // Stored values below the card's limits are replaced: a timeout under 5 reads as 20, and a
    // wait under 2 reads as 2.
    p.ConnectTimeOut = timeOut < 5 ? 20 : timeOut;
    const std::uint32_t wait = Value(PanelField::RadioWaitTime, 0);
    p.RadioWaitTime = static_cast<word>(wait < 2 ? 2 : wait);
    p.RadioNetNumber = static_cast<byte>(Byte(PanelField::RadioNetNumber, 0) + 1);
  }

  // Adds a module of the given type directly under the panel node, with its hardware caption.
  Node& AddModule(byte type) {
    auto element = MakeElement<TAdapter>(0, type, ws_.variant);
    std::string caption = HardwareCaption(ws_.variant, *element);
    return AddNode(db_.Hardware, db_.PanelNode, std::move(caption), std::move(element));
  }

  bool ReadAdapters() {
    // Only the first record of SA type 3, 14 or 15 makes a module. Later ones are skipped without
    // registration, so zones, inputs or outputs that name those records are dropped.
    bool thirdModuleMade = false;
    // The unknown-type warning is shown at most once per read, however many records carry such
    // types.
    bool unknownWarned = false;
    const int records = SectionOf(ws_.variant, SectionAdapters)->Records;
    for (int r = 0; r < records; ++r) {
      if (host_.ConvertCancelled()) return false;
      const std::uint8_t saType = Byte(AdapterField::SaType, r);
      // A record is used only when bit 0 of its flags is set and its SA type is non-zero.
      if (!(Byte(AdapterField::Flags, r) & 1) || saType == 0) continue;
      Node* node = nullptr;
      // SA types 1 and 2 describe the existing base module instead of adding one: type 1 gives 8
      // zones and type 2 gives 16.
      if (saType == 1 || saType == 2) {
        TAdapter& base = *db_.BaseModule();
        base.ZonesTotal = saType == 1 ? 8 : 16;
        base.ZonesControlTime = Byte(AdapterField::ZonesControlTime, r);
        node = db_.BaseModuleNode;
      } else if (saType == 3 || saType == 14 || saType == 15) {
        if (thirdModuleMade) continue;
        thirdModuleMade = true;
        // SA type 3 makes module type 4, type 14 makes type 2 and type 15 makes type 3. Only for
        // type 3 does the control time byte set BitCheckBoxController, which is true when that
        // byte equals 240.
        node = &AddModule(saType == 3 ? 4 : saType == 14 ? 2 : 3);
        if (saType == 3) ws_.BitCheckBoxController = Byte(AdapterField::ZonesControlTime, r) == 240;
      } else if (saType == 10 || saType == 11 || (saType == 18 && !legacy())) {
        // SA types 10 and 11 make module type 1, and type 18 (current variant only) makes type 6.
        // Each such record adds a module, and the last one added becomes the keyboard module node.
        node = &AddModule(saType == 18 ? 6 : 1);
        db_.KeyboardModuleNode = node;
      } else if (const int type = BusDeviceTypeOf(ws_.variant, saType); type >= 0) {
        // Bus devices go under the RS-485 node with their net and serial numbers; only device
        // types 0 and 1 take a zone control time.
        auto element = MakeElement<TAdapter>(1, static_cast<byte>(type), ws_.variant);
        auto& a = std::get<TAdapter>(*element);
        a.NetNumber = Byte(AdapterField::NetNumber, r);
        a.SerialNumber = Value(AdapterField::SerialNumber, r);
        if (type == 0 || type == 1) a.ZonesControlTime = Byte(AdapterField::ZonesControlTime, r);
        std::string caption = HardwareCaption(ws_.variant, *element);
        node = &AddNode(db_.Hardware, db_.Rs485Node, std::move(caption), std::move(element));
      } else {
        if (!unknownWarned) host_.Message(MessageIcon::Warning, kWarningTitle, "В структуре имеется неизвестный СА"_w);
        unknownWarned = true;
        continue;
      }
      // The base module's node is registered too, so zones on it are found by its adapter record.
      if (!Register(SectionAdapters, *node, r)) return false;
    }
    return true;
  }

  bool ReadGroups() {
    // A group record counts only when both bit 0 and bit 7 of its flags are set, as in 0x81 or
    // 0x95; a record with 0x01 is skipped.
    for (int r = 0; r < 128; ++r) {
      if (host_.ConvertCancelled()) return false;
      const std::uint8_t flags = Byte(GroupField::Flags, r);
      if ((flags & 0x81) != 0x81) continue;
      auto element = MakeElement<TGroup>();
      auto& g = std::get<TGroup>(*element);
      g.Number = static_cast<byte>(r + 1);
      g.RoomNumber = std::to_string(Value(GroupField::RoomNumber, r));
      g.WaitToSet = Byte(GroupField::WaitToSet, r);
      g.WaitToOpen = Byte(GroupField::WaitToOpen, r);
      // Bit 4 of the flags gives keyboard access and bit 2 gives the AND mode.
      g.KeyboardAccess = (flags >> 4) & 1;
      g.AndMode = (flags >> 2) & 1;
      std::string caption = RoomsCaption(*element);
      Node& node = AddNode(db_.Rooms, db_.RoomsNode, std::move(caption), std::move(element));
      if (!Register(SectionGroups, node, r)) return false;
    }
    return true;
  }

  // Each byte holds two digits, high nibble first, and a nibble of 10 or more is skipped as
  // padding, so bytes 0x12 and 0x3F read as "123". A field of 0xFF bytes only reads as no PIN.
  std::string PinCode(int r) const {
    bool erased = true;
    for (int i = 0; i < UserField::PinCode.Size; ++i)
      if (Byte(UserField::PinCode, r, i) != 0xFF) erased = false;
    std::string pin;
    if (erased) return pin;
    for (int i = 0; i < UserField::PinCode.Size; ++i) {
      const std::uint8_t b = Byte(UserField::PinCode, r, i);
      for (int half : {b >> 4, b & 0x0F})
        if (half < 10) pin.push_back(static_cast<char>('0' + half));
    }
    return pin;
  }

  // Written in hex from the last byte to the first, so a two-byte field of 0x01 then 0xAB reads as
  // "AB01". A field of 0xFF bytes only reads as no identifier.
  std::string Identifier(int r) const {
    bool erased = true;
    for (int i = 0; i < UserField::Identifier.Size; ++i)
      if (Byte(UserField::Identifier, r, i) != 0xFF) erased = false;
    std::string id;
    if (erased) return id;
    for (int i = UserField::Identifier.Size - 1; i >= 0; --i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", Byte(UserField::Identifier, r, i));
      id += hex;
    }
    return id;
  }

  bool ReadUsers() {
    for (int r = 0; r < 128; ++r) {
      if (host_.ConvertCancelled()) return false;
      // The legacy layout marks a user by bit 7 of its flags and the current layout by bit 0.
      if (!(Byte(UserField::Flags, r) & (legacy() ? 0x80 : 0x01))) continue;
      auto element = MakeElement<TUser>();
      auto& u = std::get<TUser>(*element);
      u.Number = static_cast<byte>(r + 1);
      u.PinCode = PinCode(r);
      u.Identifier = Identifier(r);
      std::string caption = RoomsCaption(*element);
      Node& node = AddNode(db_.Rooms, db_.RoomsNode, std::move(caption), std::move(element));
      if (!Register(SectionUsers, node, r)) return false;
    }
    return true;
  }

  // Null when that record made no element, and every caller then skips whatever names it.
  const RegistryEntry* AdapterOfRecord(int record) const { return reg_.FindByNumber(SectionAdapters, record); }
  const RegistryEntry* GroupOfRecord(int record) const { return reg_.FindByNumber(SectionGroups, record); }
  static TAdapter& AdapterOf(const RegistryEntry& e) { return std::get<TAdapter>(*e.element); }
  static TGroup& GroupOf(const RegistryEntry& e) { return std::get<TGroup>(*e.element); }

  // The slot of a record on its device: how far the record lies past the
  // device's first record of that kind.
  int SlotOf(int record, const RegistryEntry& adapter, const ImageField& first) const {
    // For example, a device whose first zone record is 16 puts zone record 19 in slot 3, which
    // becomes number 4 on the device. A record before the device's first gives a negative slot.
    return record - Byte(first, adapter.number);
  }

  // Puts an element under its device, and under its group when it has one.
  Node& Place(std::unique_ptr<Element> element, const RegistryEntry& adapter, const RegistryEntry* group) {
    std::string caption = HardwareCaption(ws_.variant, *element);
    Node& node = AddNode(db_.Hardware, adapter.node, std::move(caption), std::move(element));
    // The rooms tree gets a mirror node that shares the same element data, so one element appears
    // under both its device and its group.
    if (group) AddMirrorNode(db_.Rooms, group->node, RoomsCaption(*node.Data), node.Data);
    return node;
  }

  bool ReadZones() {
    // Zones made so far. A later record that claims the same device slot or the same place in a
    // group is dropped, so the first record wins.
    std::vector<const TZone*> restored;
    for (int r = 0; r < 128; ++r) {
      if (host_.ConvertCancelled()) return false;
      const std::uint8_t type = Byte(ZoneField::ZoneType, r);
      // Zone type 0 marks an unused record.
      if (type == 0) continue;
      const RegistryEntry* ae = AdapterOfRecord(Byte(ZoneField::SaNumber, r));
      const RegistryEntry* ge = GroupOfRecord(Byte(ZoneField::GroupNumber, r));
      const std::uint8_t inGroup = Byte(ZoneField::InGroupNumber, r);
      // A zone with an unknown device or group, or a group position of 128 or more, is dropped
      // without a message.
      if (!ae || !ge || inGroup >= 128) continue;
      TAdapter& a = AdapterOf(*ae);
      TGroup& g = GroupOf(*ge);
      const int s = SlotOf(r, *ae, AdapterField::FirstZone);
      // Slots outside the device's zone count are dropped; a base module with 8 zones drops slot 8
      // and above.
      if (s < 0 || s >= a.ZonesTotal) continue;
      const bool taken = std::any_of(restored.begin(), restored.end(), [&](const TZone* z) {
        return (z->Adapter == &a && z->NumberInAdapter == s + 1) || (z->Group == &g && z->NumberInGroup == inGroup + 1);
      });
      if (taken) continue;
      auto element = MakeElement<TZone>();
      auto& z = std::get<TZone>(*element);
      z.Adapter = &a;
      z.Group = &g;
      z.ZoneType = type;
      z.NumberInAdapter = static_cast<byte>(s + 1);
      z.NumberInGroup = static_cast<byte>(inGroup + 1);
      // The pointer stays valid after the element moves into Place, because moving the unique_ptr
      // does not move the object it owns.
      restored.push_back(&z);
      Node& node = Place(std::move(element), *ae, ge);
      if (!Register(SectionZones, node, r)) return false;
    }
    return true;
  }

  bool ReadSetInputs() {
    std::vector<const TSetInput*> restored;
    for (int r = 0; r < 32; ++r) {
      if (host_.ConvertCancelled()) return false;
      if (!(Byte(SetInputField::Flags, r) & 1)) continue;
      const RegistryEntry* ae = AdapterOfRecord(Byte(SetInputField::SaNumber, r));
      const RegistryEntry* ge = GroupOfRecord(Byte(SetInputField::GroupNumber, r));
      if (!ae || !ge) continue;
      TAdapter& a = AdapterOf(*ae);
      TGroup& g = GroupOf(*ge);
      const int s = SlotOf(r, *ae, AdapterField::FirstSetInput);
      if (s < 0 || s >= a.SetInputsTotal) continue;
      const bool taken = std::any_of(restored.begin(), restored.end(), [&](const TSetInput* i) {
        // A group takes at most one SET input: a second record for the same group is dropped even
        // when it sits on another device.
        return (i->Adapter == &a && i->Number == s + 1) || i->Group == &g;
      });
      if (taken) continue;
      auto element = MakeElement<TSetInput>();
      auto& input = std::get<TSetInput>(*element);
      input.Adapter = &a;
      input.Group = &g;
      input.Number = static_cast<byte>(s + 1);
      restored.push_back(&input);
      Node& node = Place(std::move(element), *ae, ge);
      if (!Register(SectionSetInputs, node, r)) return false;
    }
    return true;
  }

  bool ReadIDReaders() {
    std::vector<const TIDReader*> restored;
    for (int r = 0; r < 32; ++r) {
      if (host_.ConvertCancelled()) return false;
      if (!(Byte(IDReaderField::Flags, r) & 1)) continue;
      const RegistryEntry* ae = AdapterOfRecord(Byte(IDReaderField::SaNumber, r));
      if (!ae) continue;
      // 255 serves all groups; so does a group that was not restored.
      const std::uint8_t groupRecord = Byte(IDReaderField::GroupNumber, r);
      // With a null group the reader gets no mirror node under a group, and it never clashes with
      // another reader by group.
      const RegistryEntry* ge = groupRecord == 255 ? nullptr : GroupOfRecord(groupRecord);
      TAdapter& a = AdapterOf(*ae);
      TGroup* g = ge ? &GroupOf(*ge) : nullptr;
      const int s = SlotOf(r, *ae, AdapterField::FirstIDReader);
      if (s < 0 || s >= a.ReadersTotal) continue;
      const bool taken = std::any_of(restored.begin(), restored.end(), [&](const TIDReader* i) {
        return (i->Adapter == &a && i->Number == s + 1) || (g && i->Group == g);
      });
      if (taken) continue;
      auto element = MakeElement<TIDReader>();
      auto& input = std::get<TIDReader>(*element);
      input.Adapter = &a;
      input.Group = g;
      input.Number = static_cast<byte>(s + 1);
      restored.push_back(&input);
      Node& node = Place(std::move(element), *ae, ge);
      if (!Register(SectionIDReaders, node, r)) return false;
    }
    return true;
  }

  bool ReadOutputs() {
    std::vector<const TOutput*> restored;
    for (int r = 0; r < 64; ++r) {
      if (host_.ConvertCancelled()) return false;
      const std::uint8_t flags = Byte(OutputField::Flags, r);
      if (!(flags & 1)) continue;
      const RegistryEntry* ae = AdapterOfRecord(Byte(OutputField::SaNumber, r));
      if (!ae) continue;
      TAdapter& a = AdapterOf(*ae);
      const int s = SlotOf(r, *ae, AdapterField::FirstOutput);
      if (s < 0 || s >= a.OutputsTotal) continue;
      const bool taken = std::any_of(restored.begin(), restored.end(),
                                     [&](const TOutput* o) { return o->Adapter == &a && o->Number == s + 1; });
      if (taken) continue;
      auto element = MakeElement<TOutput>();
      auto& o = std::get<TOutput>(*element);
      o.Adapter = &a;
      o.Number = static_cast<byte>(s + 1);
      const std::uint8_t reaction = Byte(OutputField::ReactionType, r);
      // The reaction byte holds the kind in bits 0..3 and the time in bits 4..6; 0x18 gives kind 8
      // and time 1.
      o.ReactionKind = reaction & 0x0F;
      o.ReactionTime = (reaction >> 4) & 7;
      o.ReactionWait = Byte(OutputField::WaitToReaction, r);
      if (!legacy()) o.Inverse = (flags >> 1) & 1;  // the older outputs cannot be inverted
      o.AlarmToOpen = (flags >> 5) & 1;
      o.AlarmToNorma = (flags >> 6) & 1;
      // Bit 7 makes an output serve groups, and such an output never keeps alarm to norma.
      if (flags & 0x80) {
        o.ForGroups = 1;
        o.AlarmToNorma = 0;
      }
      restored.push_back(&o);
      // Outputs hang only under their device; groups and other elements reach them through
      // reactions.
      Node& node = Place(std::move(element), *ae, nullptr);
      if (!Register(SectionOutputs, node, r)) return false;
    }
    return true;
  }

  // Rights fill the user's group slots in the order of the group entries. Slot j gets group entry
  // j when the bit for that group's record is set; for example, record 10 is bit 2 of byte 1.
  bool ReadUserRights() {
    const auto& groups = reg_.Entries(SectionGroups);
    for (const RegistryEntry& ue : reg_.Entries(SectionUsers)) {
      if (host_.ConvertCancelled()) return false;
      TUser& u = std::get<TUser>(*ue.element);
      // The older panels keep each distinct mask once, in section 10, and
      // name it in bits 0..6 of the user's flags.
      const ImageField& rights = legacy() ? AccessField::Rights : UserField::Rights;
      // In the legacy layout the rights come from the access record numbered by bits 0..6 of the
      // user's flags; a current user's own record holds them.
      const int record = legacy() ? Byte(UserField::Flags, ue.number) & 0x7F : ue.number;
      for (std::size_t j = 0; j < groups.size() && j < u.Groups.size(); ++j) {
        const int g = groups[j].number;
        if (Byte(rights, record, g / 8) & (1 << (g % 8))) u.Groups[j] = &GroupOf(groups[j]);
      }
    }
    return true;
  }

  bool ReadGroupKeyboards() {
    for (const RegistryEntry& ge : reg_.Entries(SectionGroups)) {
      if (host_.ConvertCancelled()) return false;
      TGroup& g = GroupOf(ge);
      // Bit i of the mask counts only when keyboard record i is also in use. That keyboard's
      // device record is matched against the adapters, and matching keyboards fill the group's
      // list from the front until it is full.
      const std::uint32_t mask = Value(GroupField::Keyboards, ge.number);
      std::size_t next = 0;
      for (int i = 0; i < 32; ++i) {
        if (!((mask >> i) & 1) || !(Byte(KeyboardField::Flags, i) & 1)) continue;
        const int device = Byte(KeyboardField::SaNumber, i);
        for (const RegistryEntry& ae : reg_.Entries(SectionAdapters)) {
          TAdapter& a = AdapterOf(ae);
          if (ae.number == device && a.IsKeyboard == 1 && next < g.Keyboards.size()) g.Keyboards[next++] = &a;
        }
      }
    }
    return true;
  }

  bool ReadReactions() {
    TPPK& panel = *db_.Panel();
    const auto& outputs = reg_.Entries(SectionOutputs);
    std::vector<bool> used(outputs.size(), false);
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      if (host_.ConvertCancelled()) return false;
      TOutput& o = std::get<TOutput>(*outputs[k].element);
      // Reaction bytes store the output record plus one, so output record 0 is matched by the
      // value 1.
      const int match = outputs[k].number + 1;
      auto take = [&](TOutput*& field) {
        field = &o;
        used[k] = true;
      };
      // A group output is matched only against the groups' set and open reactions, never against
      // panel, device or zone reactions.
      if (o.ForGroups) {
        for (const RegistryEntry& ge : reg_.Entries(SectionGroups)) {
          if (Byte(GroupField::ReactionSet, ge.number) == match) take(GroupOf(ge).ReactionSet);
          if (Byte(GroupField::ReactionOpen, ge.number) == match) take(GroupOf(ge).ReactionOpen);
        }
        continue;
      }
      if (Byte(PanelField::TamperReaction, 0) == match) take(panel.ReactionTamper);
      if (Byte(PanelField::Off220VReaction, 0) == match) take(panel.Reaction220V);
      if (!legacy() && Byte(PanelField::CaptureReaction, 0) == match) take(panel.ReactionCapture);
      for (const RegistryEntry& ae : reg_.Entries(SectionAdapters)) {
        TAdapter& a = AdapterOf(ae);
        const int rec = ae.number;
        // An adapter with placement 0 supplies only the panel's power reaction; a device with
        // placement 1 carries its own tamper, connect and power reactions.
        if (a.Placement == 0) {
          if (Byte(AdapterField::PowerReaction, rec) == match) take(panel.ReactionPower);
        } else if (a.Placement == 1) {
          if (Byte(AdapterField::TamperReaction, rec) == match) take(a.ReactionTamper);
          if (Byte(AdapterField::ConnectReaction, rec) == match) take(a.ReactionConnect);
          // Device types 2, 3 and 9 take no power reaction even when the byte names this output.
          const bool keyboardOnly = a.DeviceType == 2 || a.DeviceType == 3 || a.DeviceType == 9;
          if (Byte(AdapterField::PowerReaction, rec) == match && !keyboardOnly) take(a.ReactionPower);
        }
      }
      for (const RegistryEntry& ze : reg_.Entries(SectionZones)) {
        TZone& z = std::get<TZone>(*ze.element);
        // A zone takes the output in the first of its three reaction fields that names it, and the
        // else chain stops there.
        if (Byte(ZoneField::Reaction1, ze.number) == match)
          take(z.Reaction1);
        else if (Byte(ZoneField::Reaction2, ze.number) == match)
          take(z.Reaction2);
        else if (Byte(ZoneField::Reaction3, ze.number) == match)
          take(z.Reaction3);
      }
    }
    // A fire detector reset is an otherwise unused output with the one
    // pattern the builder gives it: 4 s on, 60 s off, for one minute.
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      TOutput& o = std::get<TOutput>(*outputs[k].element);
      // The test applies only to outputs that no reaction above took.
      if (used[k] || o.ForGroups || o.ReactionKind != 8 || o.ReactionTime != 1 || o.ReactionWait != 0 ||
          o.AlarmToOpen || o.AlarmToNorma)
        continue;
      o.ForFire = 1;
      const int match = outputs[k].number + 1;
      // The zones' fourth reaction is resolved only here, so it can point only at such outputs.
      for (const RegistryEntry& ze : reg_.Entries(SectionZones))
        if (Byte(ZoneField::Reaction4, ze.number) == match) std::get<TZone>(*ze.element).Reaction4 = &o;
    }
    return true;
  }

  // A group without zones or inputs cannot exist in a panel; the image may
  // still name it in users' rights.
  void DeleteEmptyGroups() {
    // Detaching changes the children list being iterated, so each deletion leaves the loop, and
    // scanning restarts until a pass deletes nothing.
    bool deleted = true;
    while (deleted) {
      deleted = false;
      for (const auto& child : db_.RoomsNode->Children) {
        const TGroup* g = child->As<TGroup>();
        // A group is empty when its node has no children; the mirror nodes of its zones, inputs
        // and readers count as children.
        if (!g || !child->Children.empty()) continue;
        for (const auto& other : db_.RoomsNode->Children)
          if (TUser* u = other->As<TUser>())
            for (TGroup*& right : u->Groups)
              if (right == g) right = nullptr;
        DetachNode(db_.Rooms, *child);
        deleted = true;
        break;
      }
    }
  }

  Workspace& ws_;
  Database& db_;
  ElementRegistry& reg_;
  Host& host_;
};

}  // namespace

// Reads into whatever database the workspace holds; LoadDatabaseFromReadArray prepares that
// database first.
bool DBConvertFromPPK(Workspace& ws, Host& host) { return ImageReader(ws, host).Run(); }

bool LoadDatabaseFromReadArray(Workspace& ws, Host& host) {
  host.ConvertBegin();
  // The tree is erased and recreated first, so a read never mixes with old elements.
  bool ok = EraceDB(ws.db, host) && CreateNewDB(ws.db, host);
  if (ok && ws.db.KeyboardModuleNode) {
    // The image tells whether the panel has a keyboard module.
    DetachNode(ws.db.Hardware, *ws.db.KeyboardModuleNode);
    ws.db.KeyboardModuleNode = nullptr;
  }
  // Skipped when preparation failed; ConvertBegin and ConvertEnd bracket the whole attempt either
  // way.
  ok = ok && DBConvertFromPPK(ws, host);
  host.ConvertEnd();
  if (!ok) {
    // The erase reports its own failure.
    (void)EraceDB(ws.db, host);
    return false;
  }
  // Derived values and module captions are computed only after a successful read.
  ProcessDataBase(ws.db);
  RefreshModuleCaptions(ws.db);
  return true;
}

bool ReadRomDatabase(Workspace& ws, Host& host, const std::string& path) {
  // A failure either in reading the file or in converting it shows the same warning.
  if (!ReadRomFile(host, path, ws.DBReadArray) || !LoadDatabaseFromReadArray(ws, host)) {
    ShowWarning(host, "База данных из файла не загружена"_w);
    return false;
  }
  return true;
}

}  // namespace velkor
