/*
 * Builds the panel's text image together with the structure listing and the configuration bytes of
 * the elements it numbers. TextBuilder::Run drives fixed stages: listing header, clearing the
 * registry and store array, blanking the text records, database checks, module records, then
 * adapters, users, groups and zones. Each stage moves the conversion window on. A stage returning
 * false stops the build at once and leaves the image and store partly written.
 */
#include "image/text_image.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "export/listing.h"
#include "image/builder.h"
#include "image/image_checks.h"
#include "layout/image_fields.h"
#include "model/catalogues.h"
#include "model/database.h"

namespace velkor {

// Works byte by byte on Windows-1251 text. ASCII a..z lose bit 0x20, so 0x61 becomes 0x41. Bytes
// from 0xE0 up, the lowercase Cyrillic block, lose it too. The later lines fold the letters the
// header names onto one letter each. The length never changes.
std::string PanelText(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x61 && c <= 0x7A) c &= 0xDF;
    if (c >= 0xE0) c &= 0xDF;
    if (c == 0xB8 || c == 0xA8) c = 0xC5;
    if (c == 0xB3 || c == 0xB2) c = 0x49;
    if (c == 0xBF) c = 0xAF;
    if (c == 0xBA) c = 0xAA;
    ch = static_cast<char>(c);
  }
  return out;
}

namespace {

std::string N(long long v) { return std::to_string(v); }

// "Номер помещения" as the panel takes it: decimal digits only, 1..65535.
std::optional<long> RoomNumberOf(std::string_view text) {
  // The five-digit cap keeps v at or below 99999 before the range test. For example, "300" gives
  // 300, while "0", "65536", "-1" and " 5" are rejected.
  if (text.empty() || text.size() > 5) return std::nullopt;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return std::nullopt;
  return v;
}

// Holds one build's state: the workspace pieces it writes, plus what early stages leave for later
// ones (the checked users and groups, and hasThird_).
class TextBuilder {
 public:
  TextBuilder(Workspace& ws, Host& host, TextImageArray& image, bool fullConvert, const ListingStamp& stamp)
      : ws_(ws), db_(ws.db), host_(host), image_(image), fullConvert_(fullConvert), stamp_(stamp) {}

  bool Run() {
    Header();
    // Both are cleared so that numbers and bytes from an earlier build do not remain in this one.
    ws_.registry.Clear();
    std::fill(ws_.DBStoreArray.begin(), ws_.DBStoreArray.begin() + static_cast<long>(kRomSize), 0);
    BlankImage();
    host_.ConvertStep("Проверка конфигурации..."_w);
    // Checks must run first because it fills users_ and groups_. ModuleRecords must precede
    // Devices because it sets hasThird_.
    if (Cancelled() || !Checks() || !ModuleRecords()) return false;
    // Devices must precede Zones, since Zones takes its slots from the adapter entries Devices
    // registered.
    if (!Devices() || !Users() || !Groups() || !Zones()) return false;
    host_.ConvertPosition(90);
    host_.ConvertStep("");
    host_.ConvertElement("");
    ListingEnd(ws_.exportLog);
    host_.ConvertPosition(100);
    host_.Pause(100);
    return true;
  }

 private:
  bool Cancelled() { return host_.ConvertCancelled(); }
  bool Fail(std::string_view text) {
    ShowConversionError(host_, text);
    return false;
  }
  // Store keeps only the low byte of each value, so multi-byte values go in one byte at a time
  // through `at`. A false from FlashStore aborts the calling stage.
  bool Store(const ImageField& field, int record, unsigned value, int at = 0) {
    return FlashStore(host_, ws_.DBStoreArray, ws_.variant, field, record, static_cast<std::uint8_t>(value), at);
  }

  void Header() {
    ExportLog& log = ws_.exportLog;
    ExportLogClear(log);
    ExportLogAddLine(log, std::string("Дата:  "_w) + stamp_.Date);
    ExportLogAddLine(log, std::string("Время:  "_w) + stamp_.Time);
    ExportLogAddLine(log, std::string("Версия программы:  "_w) + stamp_.Version);
    ExportLogAddLine(log, "");
    ExportLogAddLine(log, "Запись текстовой информации из базы данных ППК по категориям элементов"_w);
    ExportLogAddLine(log, std::string(110, '-'));
    ExportLogAddLine(log, "");
  }

  // Every record of the four categories gets its category code in byte 0, its own index in byte 1,
  // zeros in bytes 2–3 and spaces from byte 4 on. An element the database lacks therefore still
  // leaves a blank record.
  void BlankImage() {
    image_.fill(0);
    for (const TextCategory& c : {kTextUsers, kTextGroups, kTextZones, kTextDevices})
      for (int r = 0; r < c.Records; ++r) {
        std::uint8_t* rec = Record(c, r);
        rec[0] = static_cast<std::uint8_t>(c.Code);
        rec[1] = static_cast<std::uint8_t>(r);
        std::fill(rec + 4, rec + kTextRecordSize, 0x20);
      }
  }

  std::uint8_t* Record(const TextCategory& c, int index) {
    return image_.data() + c.Offset + static_cast<long>(index) * static_cast<long>(kTextRecordSize);
  }

  // Fills a record; an index outside the category (a database the editor
  // would not let one make) writes nothing.
  void Fill(const TextCategory& c, int index, unsigned first, unsigned second, std::string_view converted) {
    if (index < 0 || index >= c.Records) return;
    std::uint8_t* rec = Record(c, index);
    rec[2] = static_cast<std::uint8_t>(first);
    rec[3] = static_cast<std::uint8_t>(second);
    // Names longer than kTextNameSize are cut. Shorter ones keep the spaces BlankImage wrote after
    // them.
    const std::size_t n = std::min(converted.size(), kTextNameSize);
    std::copy(converted.begin(), converted.begin() + static_cast<long>(n), rec + 4);
  }

  bool Checks() {
    std::optional<CheckedDatabase> checked = CheckDatabase(db_, host_);
    if (!checked) return false;
    users_ = std::move(checked->Users);
    groups_ = std::move(checked->Groups);
    UseDefaultCardPinCode(*checked->Panel, ws_.variant);
    return true;
  }

  // Writes Flags 1, the BE type, then the serial number low byte first; for example, 0x00012345 is
  // stored as 45 23 01 00. A zero serial refuses the whole build with a message naming the
  // module's type.
  bool ModuleRecord(int record, int beType, const TAdapter& module) {
    if (module.SerialNumber == 0)
      return Fail(Cat("Ошибка серийного номера модуля "_w,
                      CatalogueLabel(CataloguesFor(ws_.variant).Modules, module.DeviceType)));
    if (!Store(ModuleField::Flags, record, 1) || !Store(ModuleField::BeType, record, static_cast<unsigned>(beType)))
      return false;
    for (int i = 0; i < ModuleField::SerialNumber.Size; ++i)
      if (!Store(ModuleField::SerialNumber, record, (module.SerialNumber >> (8 * i)) & 0xFFu, i)) return false;
    return true;
  }

  bool ModuleRecords() {
    // The base module takes record 0 with type 1, and a keyboard module, if present, takes record
    // 1 with type 2. Each other module under the panel goes to record 2, with type 3 when its
    // DeviceType is 4 and 4 otherwise.
    const TAdapter* base = db_.BaseModule();
    const TAdapter* second = db_.KeyboardModuleNode ? db_.KeyboardModuleNode->As<TAdapter>() : nullptr;
    if (!ModuleRecord(0, 1, *base)) return false;
    if (second != nullptr && !ModuleRecord(1, 2, *second)) return false;
    for (const auto& [node, module] : ChildrenOf<TAdapter>(db_.PanelNode)) {
      if (module == base || module == second) continue;
      hasThird_ = true;
      if (!ModuleRecord(2, module->DeviceType == 4 ? 3 : 4, *module)) return false;
    }
    return true;
  }

  bool Devices() {
    host_.ConvertPosition(20);
    host_.ConvertStep("Создание структур адаптеров..."_w);
    ListingCategory category(ws_.exportLog, kHeadingDevices, ws_.variant);
    const std::vector<Node*> nodes = NodesInIndexOrder(db_.Hardware);
    int next = 0;
    // Adapters are walked in index order once per pass: two passes, or three when hasThird_ is
    // set. A negative record number from AdapterRecordInPass skips the adapter in that pass.
    for (int walk = 0; walk < (hasThird_ ? 3 : 2); ++walk) {
      for (Node* node : nodes) {
        TAdapter* a = node->As<TAdapter>();
        if (a == nullptr) continue;
        if (Cancelled()) return false;
        const int sa = SaTypeCode(*a, db_.Module16Zones);
        if (sa == 0) return Fail("Присутствует неподдерживаемый конвертером тип СА"_w);
        const int number = AdapterRecordInPass(walk, sa, next);
        if (number < 0) continue;
        if (!ws_.registry.DBRegister(SectionAdapters, node, node->Data, number)) return false;
        // Only adapters with Placement 1 get a text record. It goes at index NetNumber − 1, with
        // that index and the SA type code in bytes 2 and 3; for example, net address 5 fills
        // record 4.
        if (a->Placement == 1) {
          const std::string location = PanelText(a->Location);
          Fill(kTextDevices, a->NetNumber - 1, a->NetNumber - 1u, static_cast<unsigned>(sa), location);
          category.Add(Cat("Сетевой адрес "_w, FormatElementPath(db_, 1, 4, 0, a), " - ", location));
        }
        host_.ConvertElement(Cat("элемент "_w, N(number + 1)));
      }
    }
    category.Close();
    return true;
  }

  bool Users() {
    host_.ConvertPosition(40);
    host_.ConvertStep("Создание структур пользователей..."_w);
    ListingCategory category(ws_.exportLog, kHeadingUsers, ws_.variant);
    for (const auto& [node, user] : users_) {
      if (Cancelled()) return false;
      // Number is 1-based, so user 1 takes record 0 in the text image, the store and the registry.
      const int record = user->Number - 1;
      const std::string fio = PanelText(user->Fio);
      Fill(kTextUsers, record, 0, 0, fio);
      std::string line = Cat("Пользователь "_w, N(user->Number), " - ");
      if (!fio.empty()) line += Cat(" ", fio);
      if (user->Number == 1) line += " (администратор)"_w;
      category.Add(std::move(line));
      // A user's rights are not part of the texts: zero, as in a fresh image.
      for (int b = 0; b < UserField::Rights.Size; ++b)
        if (!Store(UserField::Rights, record, 0, b)) return false;
      if (!ws_.registry.DBRegister(SectionUsers, node, node->Data, record)) return false;
      host_.ConvertElement(Cat("элемент "_w, N(user->Number)));
    }
    category.Close();
    return true;
  }

  bool Groups() {
    host_.ConvertPosition(60);
    host_.ConvertStep("Создание структур групп..."_w);
    ListingCategory category(ws_.exportLog, kHeadingGroups, ws_.variant);
    for (const auto& [node, group] : groups_) {
      if (Cancelled()) return false;
      const std::string number = N(group->Number);
      const std::optional<long> room = RoomNumberOf(group->RoomNumber);
      if (!room) return Fail(Cat("Неправильно указан номер помещения в группе "_w, number));
      // With full checking on, the build is refused if another group's room text is the same
      // string.
      if (fullConvert_)
        for (const auto& [otherNode, other] : groups_)
          if (other != group && std::string_view(other->RoomNumber) == std::string_view(group->RoomNumber))
            return Fail(Cat("Номер помещения, указанный в группе "_w, number, " уже задействован"_w));
      const int record = group->Number - 1;
      const std::string name = PanelText(group->Name);
      // The room goes low byte first into bytes 2 and 3. For example, room 300 gives 0x2C then
      // 0x01; GroupRecord stores it the same way.
      Fill(kTextGroups, record, static_cast<unsigned>(*room) & 0xFFu, static_cast<unsigned>(*room) >> 8, name);
      std::string line = Cat("Группа "_w, number, ", номер помещения "_w, N(*room), " - ");
      if (!name.empty()) line += Cat(" ", name);
      category.Add(std::move(line));
      if (!GroupRecord(*node, *group, record, static_cast<unsigned>(*room))) return false;
      if (!ws_.registry.DBRegister(SectionGroups, node, node->Data, record)) return false;
      host_.ConvertElement(Cat("элемент "_w, number));
    }
    category.Close();
    return true;
  }

  // The group's record in the configuration image as far as the text build
  // knows it; keyboards are not numbered here, so their mask stays zero.
  bool GroupRecord(const Node& node, const TGroup& g, int record, unsigned room) {
    // Only direct children are looked at. The flags start at 0x81; an ID reader adds 0x08,
    // keyboard access 0x10 and a set input 0x20. A reader together with either of the others adds
    // 0x04 or 0x02 by AndMode. For example, a reader plus a set input without AndMode gives 0xAB.
    bool set = false, reader = false;
    for (const auto& child : node.Children) {
      set = set || child->As<TSetInput>() != nullptr;
      reader = reader || child->As<TIDReader>() != nullptr;
    }
    unsigned flags = 0x81;
    if (reader) flags |= 0x08;
    if (g.KeyboardAccess) flags |= 0x10;
    if (set) flags |= 0x20;
    if (reader && (set || g.KeyboardAccess)) flags |= g.AndMode ? 0x04 : 0x02;
    return Store(GroupField::Flags, record, flags) && Store(GroupField::WaitToSet, record, g.WaitToSet) &&
           Store(GroupField::WaitToOpen, record, g.WaitToOpen) && Store(GroupField::RoomNumber, record, room & 0xFFu) &&
           Store(GroupField::RoomNumber, record, room >> 8, 1);
  }

  bool Zones() {
    host_.ConvertPosition(80);
    host_.ConvertStep("Создание структур шлейфов..."_w);
    ListingCategory category(ws_.exportLog, kHeadingZones, ws_.variant);
    // Slots run on across adapters in the order Entries returns them, and each adapter takes
    // ZonesTotal slots. For example, adapters with 4 and 2 zones take slots 0..3 and 4..5.
    int slot = 0;
    const std::vector<RegistryEntry> devices = ws_.registry.Entries(SectionAdapters);
    for (const RegistryEntry& entry : devices) {
      const TAdapter* device = entry.node->As<TAdapter>();
      if (device == nullptr) continue;
      for (int k = 1; k <= device->ZonesTotal; ++k) {
        if (Cancelled()) return false;
        std::string line = Cat(ListingElement(slot + 1), FormatElementPath(db_, 1, 1, k, device));
        // Every slot is attached to its adapter and given its SA number even when no zone uses it.
        // Such a slot still gets a listing line but keeps a blank text record.
        if (!AdapterAttachZone(host_, ws_.DBStoreArray, entry.number, slot)) return false;
        if (!Store(ZoneField::SaNumber, slot, static_cast<unsigned>(entry.number))) return false;
        for (const auto& [zoneNode, zone] : ChildrenOf<TZone>(entry.node)) {
          // Only the first zone with this in-adapter number and a group is used. Its group and
          // in-group numbers are stored 0-based.
          if (zone->NumberInAdapter != k || zone->Group == nullptr) continue;
          const std::string name = PanelText(zone->Name);
          Fill(kTextZones, slot, zone->Group->Number - 1u, zone->NumberInGroup - 1u, name);
          line += Cat(", группа "_w, N(zone->Group->Number), ", индикатор "_w, N(zone->NumberInGroup), " - ");
          if (!name.empty()) line += Cat(" ", name);
          if (!Store(ZoneField::GroupNumber, slot, zone->Group->Number - 1u) ||
              !Store(ZoneField::InGroupNumber, slot, zone->NumberInGroup - 1u) ||
              !Store(ZoneField::ZoneType, slot, zone->ZoneType))
            return false;
          if (!ws_.registry.DBRegister(SectionZones, zoneNode, zoneNode->Data, slot)) return false;
          break;
        }
        category.Add(std::move(line));
        ++slot;
        host_.ConvertElement(Cat("элемент "_w, N(slot)));
      }
    }
    category.Close();
    return true;
  }

  Workspace& ws_;
  Database& db_;
  Host& host_;
  TextImageArray& image_;
  bool fullConvert_;
  const ListingStamp& stamp_;
  // Filled by Checks and then read by Users and Groups.
  std::vector<std::pair<Node*, TUser*>> users_;
  std::vector<std::pair<Node*, TGroup*>> groups_;
  bool hasThird_ = false;
};

}  // namespace

// A fresh builder per call, so the checked lists and hasThird_ never carry over between builds.
bool DBConvertText(Workspace& ws, Host& host, TextImageArray& TextImage, bool fullConvert, const ListingStamp& stamp) {
  return TextBuilder(ws, host, TextImage, fullConvert, stamp).Run();
}

}  // namespace velkor
