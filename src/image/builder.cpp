/*
 * Turns the editor's database into the panel's memory image, together with the listing, the
 * keyboard programming sheet, the INI lines and the registry of which element went into which
 * record. DBConvertToPPK builds a Builder over the parts of `out` and runs Steps, which clears
 * them, checks the database and then writes the panel, module, adapter, user, keyboard, group,
 * zone, SET input, reader and output records in that order. Later steps find their elements
 * through the registry entries that earlier steps filed, and the reactions come last. Each step
 * returns false after its own message or on cancel, and the run stops there.
 */
#include "image/builder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "export/listing.h"
#include "image/image_checks.h"
#include "layout/image_fields.h"
#include "legacy/access_rights.h"
#include "model/captions.h"
#include "model/catalogues.h"
#include "text/format.h"

namespace velkor {

namespace {

// Decimal text of a number, for INI values, listings and messages.
Dec N(long long value) { return Dec(value); }

// The value of a text made only of decimal digits; nullopt for any other
// text (empty, signs, blanks, letters) or a value beyond `max`.
std::optional<long> DecimalValue(std::string_view text, long max) {
  // At most nine digits, so the value stays below a billion and cannot overflow before the `max`
  // test; with max 256, "256" gives 256 and "257" gives nothing.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Upper- and lower-case hex digits are both accepted; an empty text gives 0. Callers pass eight
// digits at a time.
std::optional<dword> HexValue(std::string_view text) {
  dword value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    value = (value << 4) | static_cast<dword>(digit);
  }
  return value;
}

// The PIN that a user enters under duress: the last digit one higher, "9"
// wrapping to "0".
std::string DuressPin(std::string pin) {
  // "1234" gives "1235" and "1239" gives "1230"; an empty PIN stays empty.
  if (!pin.empty()) {
    char& last = pin.back();
    last = last == '9' ? '0' : static_cast<char>(last + 1);
  }
  return pin;
}

// The first two positions at which each text occurs: enough to find, for
// any position, the first other position with the same text.
class FirstTwo {
 public:
  void Add(std::string_view text, int position) {
    // try_emplace creates the pair as (-1, -1) the first time a text is seen; a third and later
    // position is dropped, since Other never needs it. The keys are string_views, so the texts
    // must live as long as the table.
    auto& [a, b] = at_.try_emplace(text, -1, -1).first->second;
    if (a < 0)
      a = position;
    else if (b < 0)
      b = position;
  }
  // The first position other than `self` holding `text`, or -1.
  int Other(std::string_view text, int self) const {
    auto it = at_.find(text);
    if (it == at_.end()) return -1;
    // For a text at positions 2 and 5, Other(text, 2) gives 5, Other(text, 5) gives 2 and
    // Other(text, 7) gives 2.
    return it->second.first != self ? it->second.first : it->second.second;
  }

 private:
  std::unordered_map<std::string_view, std::pair<int, int>> at_;
};

// The number of the slot an element of a device sits in.
template <class T>
int SlotOf(const T& element) {
  // Zones are placed by their number within the adapter, every other element by its own Number.
  if constexpr (std::is_same_v<T, TZone>)
    return element.NumberInAdapter;
  else
    return element.Number;
}

// The child of a device node of class T that sits in slot `slot`.
template <class T>
Node* SlotChild(const Node* device, int slot) {
  // Returns the first child in that slot; EachInASlotOfItsOwn has already ruled out a second one.
  for (const auto& child : device->Children)
    if (const T* element = child->As<T>(); element && SlotOf(*element) == slot) return child.get();
  return nullptr;
}

// The two leading digits of a bus device's serial number, by device type.
// The legacy program knows types 0..7 and no single-reader variants of 7.
bool SerialPrefixOk(Variant variant, byte deviceType, std::string_view digits, bool& singleReader) {
  // Indexed by device type; the legacy program uses only the first eight entries.
  static constexpr std::array<std::string_view, 10> kPrefix = {"20", "21", "40", "41", "22",
                                                               "23", "24", "25", "26", "42"};
  const bool legacy = variant == Variant::Legacy;
  singleReader = false;
  // A type beyond the table fails the serial check.
  if (deviceType >= (legacy ? 8u : kPrefix.size())) return false;
  const std::string_view head = digits.substr(0, 2);
  // In the current program a type 7 device whose serial starts with 27 or 28 is a single-reader
  // variant, and the caller then sets its ReadersTotal to 1.
  if (!legacy && deviceType == 7 && (head == "27" || head == "28")) {
    singleReader = true;
    return true;
  }
  return head == kPrefix[deviceType];
}

// The SA codes that pass 1 places in adapter record 32 and pass 2 in record 33.
constexpr bool IsSecondModuleType(int sa) { return sa == 10 || sa == 11 || sa == 18; }
constexpr bool IsThirdModuleType(int sa) { return sa == 3 || sa == 14 || sa == 15; }

class Builder {
 public:
  // Every output reference points into `out`, so the builder fills the caller's BuiltImage in
  // place.
  Builder(Database& db, Host& host, const BuildSettings& settings, const ListingStamp& stamp, BuiltImage& out)
      : db_(db),
        variant_(db.variant),
        host_(host),
        settings_(settings),
        stamp_(stamp),
        image_(out.Image),
        ini_(out.Ini),
        iniOn_(settings.IniExport),
        log_(out.Listing),
        sheet_(out.Sheet),
        reg_(out.Registry) {}

  bool Run() {
    const bool ok = Steps();
    // Cuts away INI strings left from an earlier, longer build, also when a step failed.
    ini_.resize(iniUsed_);
    return ok;
  }

 private:
  bool legacy() const { return variant_ == Variant::Legacy; }

  bool Steps() {
    // Everything is reset first, so an earlier build into the same BuiltImage leaves nothing
    // behind; the image is cleared up to kRomSize.
    ExportLogClear(log_);
    ListingHeader(log_, stamp_);
    reg_.Clear();
    std::fill(image_.begin(), image_.begin() + kRomSize, std::uint8_t{0});
    marks_.fill(0);
    commonReader_ = false;

    host_.ConvertStep("Проверка конфигурации..."_w);
    // The checks fill ppk_, base_, second_, the user and group lists and the group marks, which
    // every later step reads.
    if (!Checks()) return false;
    ListingProtocol(log_, settings_.ProtocolText);
    // The INI header counts the elements before any section is written.
    if (iniOn_) IniHeader();

    host_.ConvertStep("Создание структуры ППК..."_w);
    if (!PanelRecord()) return false;
    Ini("ProtocolType=", N(ppk_->Protocol));
    Ini("Location=", ppk_->Name.str());
    host_.ConvertPosition(9);
    if (!ModuleRecords()) return false;

    // The legacy listing has no modules category.
    if (!legacy()) {
      host_.ConvertPosition(18);
      host_.ConvertStep("Создание структур модулей..."_w);
      ModulesListing();
    }

    host_.ConvertPosition(20);
    host_.ConvertStep("Создание структур адаптеров..."_w);
    if (!Adapters()) return false;

    host_.ConvertPosition(27);
    host_.ConvertStep("Создание структур пользователей..."_w);
    if (!Users()) return false;
    // After the users, asks about each group marked as having no arming device; a No stops the
    // build.
    if (!WarnUnarmable([](byte mark) { return mark == 1; })) return false;

    host_.ConvertPosition(36);
    host_.ConvertStep("Создание структур клавиатур..."_w);
    if (!Keyboards()) return false;

    host_.ConvertPosition(45);
    host_.ConvertStep("Создание структур групп..."_w);
    if (!Groups()) return false;

    host_.ConvertPosition(54);
    host_.ConvertStep("Создание структур шлейфов..."_w);
    if (!Zones()) return false;

    host_.ConvertPosition(63);
    host_.ConvertStep("Создание структур входов SET..."_w);
    if (!SetInputs()) return false;

    host_.ConvertPosition(72);
    host_.ConvertStep("Создание структур ID считывателей..."_w);
    if (!Readers()) return false;
    // Unless some reader serves all groups, the question is asked again for every group with any
    // mark.
    if (!commonReader_ && !WarnUnarmable([](byte mark) { return mark != 0; })) return false;

    host_.ConvertPosition(81);
    host_.ConvertStep("Создание структур управляемых выходов..."_w);
    if (!Outputs()) return false;

    // The progress positions differ between the variants; the legacy run keeps room for the rights
    // step.
    host_.ConvertPosition(legacy() ? 88 : 90);
    host_.ConvertStep("Расстановка реакций..."_w);
    if (!Reactions()) return false;

    if (legacy()) {
      host_.ConvertStep("Расстановка прав пользователей..."_w);
      if (!UserRights()) return false;
    }

    host_.ConvertPosition(legacy() ? 96 : 95);
    // An empty step text is passed once all structures are written.
    host_.ConvertStep("");
    ListingEnd(log_);
    // The legacy program makes no keyboard programming sheet.
    if (legacy())
      sheet_.Lines.clear();
    else
      BuildPrgSheet(sheet_, host_, image_, variant_);

    host_.ConvertPosition(100);
    // The closing pause of 100 ms before the run reports success.
    host_.Pause(100);
    return true;
  }

  // ---- helpers -------------------------------------------------------------

  bool Fail(std::string_view message) {
    ShowConversionError(host_, message);
    return false;
  }

  // Byte `at` of a field.
  bool Store(const ImageField& field, int record, unsigned value, int at = 0) {
    // Only the low byte of `value` is written; the result is FlashStore's.
    return FlashStore(host_, image_, variant_, field, record, static_cast<std::uint8_t>(value & 0xFF), at);
  }
  // `count` bytes of a field from byte `at` on, little-endian.
  bool StoreValue(const ImageField& field, int record, dword value, int at = 0, int count = 0) {
    // A count of 0 means up to the end of the field: from byte 1 of a 4-byte field, 3 bytes. Low
    // byte first, so 0x1234 in two bytes goes in as 0x34, 0x12.
    if (count == 0) count = field.Size - at;
    for (int i = 0; i < count; ++i)
      if (!Store(field, record, (value >> (8 * i)) & 0xFFu, at + i)) return false;
    return true;
  }

  // One INI line made of its parts.
  template <class... Parts>
  void Ini(const Parts&... parts) {
    // With the INI export off nothing is written, iniUsed_ stays 0 and Run empties ini_.
    if (!iniOn_) return;
    // The strings of an earlier build are refilled rather than reallocated.
    std::string& line = iniUsed_ < ini_.size() ? ini_[iniUsed_] : ini_.emplace_back();
    ++iniUsed_;
    line.clear();
    (line.append(std::string_view(parts)), ...);
  }

  // Shows the element just handled and lets the host cancel the run.
  bool Handled(int& ordinal) {
    // `ordinal` is the caller's own counter, so each step numbers its elements from 1.
    line_.assign("элемент "_w).append(N(++ordinal));
    host_.ConvertElement(line_);
    // Every handled element polls for cancel; a cancel ends the build with false and no message.
    return !host_.ConvertCancelled();
  }

  std::string Path(int kind, int number, const TAdapter* device) const {
    return FormatElementPath(db_, 0, kind, number, device);
  }

  // Group numbers 1..128 become records 0..127.
  static int GroupIndex(const TGroup* g) { return g->Number - 1; }
  byte* Mark(const TGroup* g) {
    const int index = GroupIndex(g);
    // Numbers outside 1..128 give no mark, and callers skip them.
    return index >= 0 && index < 128 ? &marks_[static_cast<std::size_t>(index)] : nullptr;
  }

  // ---- checks --------------------------------------------------------------

  bool Checks() {
    // An empty result stops the build with no message here.
    std::optional<CheckedDatabase> checked = CheckDatabase(db_, host_);
    if (!checked) return false;
    ppk_ = checked->Panel;
    base_ = checked->BaseModule;
    second_ = checked->KeyboardModule;
    users_ = std::move(checked->Users);
    groups_ = std::move(checked->Groups);
    // NoArmingDevice runs parallel to groups_, index for index.
    for (std::size_t i = 0; i < groups_.size(); ++i)
      if (checked->NoArmingDevice[i])
        if (byte* mark = Mark(groups_[i].second)) *mark |= 1;
    UseDefaultCardPinCode(*ppk_, variant_);
    return true;
  }

  void IniHeader() {
    // Counts every zone, device, user and group node in the trees, whether or not it ends up in
    // the image.
    int zones = 0, devices = 0, users = 0, groups = 0;
    ForEachNode(db_.Hardware, [&](Node& n) {
      if (n.As<TZone>()) ++zones;
      if (n.As<TAdapter>()) ++devices;
    });
    ForEachNode(db_.Rooms, [&](Node& n) {
      if (n.As<TUser>()) ++users;
      if (n.As<TGroup>()) ++groups;
    });
    Ini("[PPK]");
    Ini("VersionNumber=", stamp_.VersionNumber);
    Ini("ZonesCount=", N(zones));
    Ini("UsersCount=", N(users));
    Ini("GroupsCount=", N(groups));
    Ini("DevicesCount=", N(devices));
  }

  // ---- panel and modules ---------------------------------------------------

  bool PanelRecord() {
    const TPPK& c = *ppk_;
    const byte p = c.Protocol;
    if (!Store(PanelField::ProtocolType, 0, p)) return false;
    // Positions past the end of a text read as 0, so a shorter number is padded with zero bytes up
    // to the field.
    auto at = [](std::string_view text, int i) -> unsigned {
      return static_cast<std::size_t>(i) < text.size() ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)])
                                                       : 0u;
    };
    // The older panels take the radio modem's number with protocol 7.
    const byte srpProtocol = legacy() ? 7 : 11;
    // Fourteen positions for the phone numbers; the card PIN code is written only up to its own
    // field size.
    for (int i = 0; i < 14; ++i) {
      if (p == 8) {
        if (!Store(PanelField::PcnMobileNumber, 0, at(c.PcnMobileNumber, i), i) ||
            !Store(PanelField::SmsCenterNumber, 0, at(c.SmsCenterNumber, i), i))
          return false;
        if (i < PanelField::CardPinCode.Size && !Store(PanelField::CardPinCode, 0, at(c.CardPinCode, i), i))
          return false;
      }
      if (p == srpProtocol && !Store(PanelField::SrpNumber, 0, at(c.SrpNumber, i), i)) return false;
    }
    // The radio addresses are entered from 1 and stored from 0: a PCO address "1" is stored as 0
    // and "256" as 255; the panel's own address may reach 512 and is stored across its field by
    // StoreValue.
    if (p == 10) {
      auto pco = DecimalValue(c.RadioAddressPco, 256);
      if (!pco || *pco < 1) return Fail("Ошибка адреса ПЦО в карточке ППК"_w);
      if (!Store(PanelField::PcoAddress, 0, static_cast<unsigned>(*pco - 1))) return false;
      auto own = DecimalValue(c.RadioAddressPpk, 512);
      if (!own || *own < 1) return Fail("Ошибка адреса ППК в карточке ППК"_w);
      if (!StoreValue(PanelField::PpkAddress, 0, static_cast<dword>(*own - 1))) return false;
      const auto canal = ControlCanalCodes(variant_);
      // Row 0 or a row past the table stores nothing, leaving both bytes 0 from the clearing.
      if (c.ControlCanalTime > 0 && c.ControlCanalTime < canal.size()) {
        const ControlCanalCode& cc = canal[c.ControlCanalTime];
        if (!Store(PanelField::ControlCanalTime, 0, cc.Time) || !Store(PanelField::ControlCanalMask, 0, cc.Mask))
          return false;
      }
      // RetranslationAddress holds four pairs, entries 0..7; a pair left wholly empty is skipped,
      // a half-filled one fails.
      for (int k = 1; k <= 4; ++k) {
        const std::string_view first = c.RetranslationAddress[static_cast<std::size_t>(2 * k - 2)];
        const std::string_view second = c.RetranslationAddress[static_cast<std::size_t>(2 * k - 1)];
        if (first.empty() && second.empty()) continue;
        auto a = DecimalValue(first, 256), b = DecimalValue(second, 256);
        // Compared as numbers: "07" and "7" are one address.
        if (!a || *a < 1 || !b || *b < 1 || *a == *b)
          return Fail(Cat("Ошибка адреса ретрансляции телеграммы "_w, N(k), " в карточке ППК"_w));
        if (!Store(PanelField::Retranslation, 0, static_cast<unsigned>(*a - 1), 2 * k - 2) ||
            !Store(PanelField::Retranslation, 0, static_cast<unsigned>(*b - 1), 2 * k - 1))
          return false;
      }
    }
    // The older panels have no field from the capture reaction on.
    if (legacy()) return true;
    // Each number entered from 1 is stored less one.
    return StoreValue(PanelField::PcoDbNumber, 0, c.PcoDbNumber - 1u) &&
           Store(PanelField::NetNumber, 0, c.NetNumber - 1u) &&
           Store(PanelField::ConnectReasons, 0, c.ConnectReasons) &&
           Store(PanelField::ConnectTimeOut, 0, c.ConnectTimeOut) &&
           StoreValue(PanelField::RadioWaitTime, 0, c.RadioWaitTime) &&
           Store(PanelField::RadioNetNumber, 0, c.RadioNetNumber - 1u);
  }

  bool ModuleRecord(int record, int beType, const TAdapter& module, byte labelType) {
    // A serial of 0 fails, naming the module by the catalogue label of `labelType`.
    if (module.SerialNumber == 0)
      return Fail(Cat("Ошибка серийного номера модуля "_w, CatalogueLabel(CataloguesFor(variant_).Modules, labelType)));
    return Store(ModuleField::Flags, record, 1) && Store(ModuleField::BeType, record, static_cast<unsigned>(beType)) &&
           StoreValue(ModuleField::SerialNumber, record, module.SerialNumber);
  }

  bool ModuleRecords() {
    // Record 0 takes the base module with BE type 1, record 1 the keyboard module with BE type 2.
    if (!ModuleRecord(0, 1, *base_, 0)) return false;
    if (second_ && !ModuleRecord(1, 2, *second_, 1)) return false;
    // Any other module of the panel goes to record 2: device type 4 as BE type 3, the rest as BE
    // type 4.
    for (const auto& [node, module] : ChildrenOf<TAdapter>(db_.PanelNode)) {
      if (module == base_ || module == second_) continue;
      // hasThird_ sets how many adapter passes Adapters makes.
      hasThird_ = true;
      if (!ModuleRecord(2, module->DeviceType == 4 ? 3 : 4, *module, module->DeviceType)) return false;
    }
    return true;
  }

  void ModulesListing() {
    ListingCategory category(log_, kHeadingModules, variant_);
    for (const auto& [node, module] : ChildrenOf<TAdapter>(db_.PanelNode)) category.Add(Path(4, 0, module));
    category.Close();
  }

  // ---- adapters ------------------------------------------------------------

  bool SerialOk(TAdapter& a) {
    // Only the low 16 bits of the serial are checked, as Fmt5 writes them: the first two digits
    // must match the type's prefix and the rest must not be "000".
    const std::string digits = Fmt5(a.SerialNumber & 0xFFFFu);
    bool singleReader = false;
    if (a.SerialNumber == 0 || !SerialPrefixOk(variant_, a.DeviceType, digits, singleReader) ||
        digits.substr(2) == "000")
      return Fail(Cat("Ошибка серийного номера адаптера "_w, Fmt2(a.NetNumber), " > ", AdapterLabel(variant_, a)));
    if (singleReader) a.ReadersTotal = 1;
    return true;
  }

  bool Adapters() {
    ListingCategory devices(log_, kHeadingDevices, variant_);
    Ini("[DEVICES]");
    const std::vector<Node*> nodes = NodesInIndexOrder(db_.Hardware);
    // One pass for the base module alone, two with a keyboard module, three with a third module.
    const int passes = hasThird_ ? 3 : second_ ? 2 : 1;
    int nextRecord = 0;
    int ordinal = 0;
    for (int pass = 0; pass < passes; ++pass) {
      for (Node* node : nodes) {
        TAdapter* a = node->As<TAdapter>();
        if (!a) continue;
        // Code 0 means the device has no SA code in this variant, which stops the build.
        const int sa = SaTypeCode(*a, db_.Module16Zones, variant_);
        if (sa == 0) return Fail("Присутствует неподдерживаемый конвертером тип СА"_w);
        // Pass 0 numbers every other device from 0 in index order; pass 1 places second-module
        // types at 32 and pass 2 third-module types at 33; any other pass and type pair skips the
        // device.
        const int record = AdapterRecordInPass(pass, sa, nextRecord);
        if (record < 0) continue;

        if (!BEAttachAdapter(host_, image_, pass, record)) return false;
        // Only bus devices, Placement 1, have their serial checked and are listed.
        if (a->Placement == 1 && !SerialOk(*a)) return false;
        if (!Store(AdapterField::Flags, record, 1) ||
            !Store(AdapterField::BeNumber, record, static_cast<unsigned>(pass)) ||
            !Store(AdapterField::NetNumber, record, a->NetNumber) ||
            !Store(AdapterField::ZonesControlTime, record, a->ZonesControlTime) ||
            !Store(AdapterField::SaType, record, static_cast<unsigned>(sa)))
          return false;
        // With the controller setting, SA code 3 has its control time overwritten with 240.
        if (sa == 3 && settings_.Controller && !Store(AdapterField::ZonesControlTime, record, 240)) return false;
        if (!StoreValue(AdapterField::SerialNumber, record, a->SerialNumber)) return false;
        if (a->Placement == 1) devices.Add(ListingDeviceLine(record, Path(4, 0, a), a->NetNumber, a->SerialNumber));
        // Later steps find the adapters only through these entries, in record order.
        if (!reg_.DBRegister(SectionAdapters, node, node->Data, record)) return false;
        const std::string key = Cat("Device_", N(record));
        Ini(key, "_Type=", N(sa));
        Ini(key, "_NetNumber=", N(a->NetNumber));
        Ini(key, "_Zones=", N(a->ZonesUsed));
        Ini(key, "_Location=", a->Location.str());
        if (!Handled(ordinal)) return false;
      }
    }
    devices.Close();
    return true;
  }

  // ---- users ---------------------------------------------------------------

  bool PinFormatOk(const TUser& u) const {
    // The administrator, user 1, needs 6 to 8 digits, every other user 4 to 8.
    const std::size_t low = u.Number == 1 ? 6 : 4;
    return u.PinCode.size() >= low && u.PinCode.size() <= 8 && AllDigits(u.PinCode);
  }

  bool Users() {
    ListingCategory category(log_, kHeadingUsers, variant_);
    Ini("[USERS]");
    // Every other user is compared in tree order; the tables give the first
    // one that matches without comparing every pair.
    std::vector<std::string> duressPins(users_.size());
    // The tables are filled for all users first, so each duplicate check below is a lookup by
    // position in users_.
    FirstTwo pins, duress, identifiers;
    for (std::size_t i = 0; i < users_.size(); ++i) {
      const TUser& u = *users_[i].second;
      const int at = static_cast<int>(i);
      if (!u.PinCode.empty()) {
        // The duress PINs are kept in a vector because the table keeps only views of them.
        duressPins[i] = DuressPin(u.PinCode.str());
        pins.Add(u.PinCode, at);
        duress.Add(duressPins[i], at);
      }
      if (!u.Identifier.empty()) identifiers.Add(u.Identifier, at);
    }
    int ordinal = 0;
    for (std::size_t i = 0; i < users_.size(); ++i) {
      auto [node, user] = users_[i];
      const TUser& u = *user;
      const int self = static_cast<int>(i);
      const bool admin = u.Number == 1;
      // An empty PIN passes and is stored as all-0xF nibbles.
      if (!u.PinCode.empty() && !PinFormatOk(u))
        return Fail(admin ? std::string("Неправильно указан PIN-код администратора"_w)
                          : Cat("Неправильно указан PIN-код пользователя "_w, N(u.Number)));
      // Duplicates are checked only with FullConvert.
      if (settings_.FullConvert && legacy()) {
        // The older program knows no duress PIN and words the clash its own way.
        if (const int same = pins.Other(u.PinCode, self); same >= 0)
          return Fail(Cat("PIN - код пользователя "_w, N(users_[static_cast<std::size_t>(same)].second->Number),
                          " уже задействован"_w));
      } else if (settings_.FullConvert) {
        const int same = pins.Other(u.PinCode, self);
        const int underDuress = duress.Other(u.PinCode, self);
        // The clash reported is with whichever other user comes first in users_: if the user at 4
        // shares the PIN of the user at 2 and the duress PIN of the user at 1, the duress clash
        // with the user at 1 is reported.
        if (same >= 0 && (underDuress < 0 || same < underDuress))
          return Fail(Cat("PIN-код пользователя "_w, N(u.Number), "\r", "совпадает с PIN-кодом пользоватея "_w,
                          N(users_[static_cast<std::size_t>(same)].second->Number)));
        if (underDuress >= 0)
          return Fail(Cat("PIN-код пользователя "_w, N(u.Number), "\r",
                          "совпадает с PIN-кодом \"по принуждению\" пользоватея "_w,
                          N(users_[static_cast<std::size_t>(underDuress)].second->Number)));
      }

      // User numbers from 1 become records from 0.
      const int record = u.Number - 1;
      // The legacy flags say "in use" in bit 7; the access configuration's
      // index joins them once the rights are placed.
      if (!Store(UserField::Flags, record, legacy() ? 0x80 : 1)) return false;
      const std::string_view pin = u.PinCode;
      // Two PIN digits per byte, the first in the high nibble; missing digits are 0xF, so "1234"
      // becomes 0x12, 0x34, 0xFF, 0xFF.
      auto half = [&](std::size_t at) -> unsigned {
        return at < pin.size() ? static_cast<unsigned>(pin[at] - 48) & 0x0F : 0x0F;
      };
      for (int j = 0; j < 4; ++j) {
        const auto at = static_cast<std::size_t>(2 * j);
        if (!Store(UserField::PinCode, record, (half(at) << 4) | half(at + 1), j)) return false;
      }
      // The identifier bytes start as 0xFF and stay so for a user without an identifier.
      for (int b = 0; b < UserField::Identifier.Size; ++b)
        if (!Store(UserField::Identifier, record, 0xFF, b)) return false;

      if (!u.Identifier.empty()) {
        auto badIdentifier = [&] {
          return Fail(admin ? std::string("Неправильно указан код идентификатора администратора"_w)
                            : Cat("Неправильно указан код идентификатора пользователя "_w, N(u.Number)));
        };
        if (u.Identifier.size() != 16) return badIdentifier();
        if (settings_.FullConvert)
          if (const int other = identifiers.Other(u.Identifier, self); other >= 0)
            return Fail(Cat("Идентификатор пользователя "_w, N(users_[static_cast<std::size_t>(other)].second->Number),
                            " уже задействован"_w));
        const std::string_view id = u.Identifier;
        // The first eight digits fill bytes 4..7 and the last eight bytes 0..3, each low byte
        // first: "0000000100000002" gives 02 00 00 00 01 00 00 00.
        auto high = HexValue(id.substr(0, 8)), low = HexValue(id.substr(8, 8));
        if (!high || !low) return badIdentifier();
        if (!StoreValue(UserField::Identifier, record, *low, 0, 4) ||
            !StoreValue(UserField::Identifier, record, *high, 4, 4))
          return false;
      }

      // A group already marked gets bit 1 for each user with an identifier who has it among his
      // groups.
      if (!u.Identifier.empty())
        for (const TGroup* g : u.Groups)
          if (byte* mark = g ? Mark(g) : nullptr; mark && *mark != 0) *mark |= 2;
      // The legacy user record has no rights: they become access
      // configurations after the reactions.
      if (!legacy()) {
        // The current user record holds the rights mask, written byte by byte.
        const GroupMask rights = GroupMaskOf(u);
        for (int b = 0; b < UserField::Rights.Size; ++b)
          if (!Store(UserField::Rights, record, rights[static_cast<std::size_t>(b)], b)) return false;
      }

      category.Add(ListingUserLine(u, variant_));
      if (!reg_.DBRegister(SectionUsers, node, node->Data, record)) return false;
      const std::string key = Cat("User_", N(record));
      Ini(key, "_Name=", u.Fio.str());
      Ini(key, "_Post=", u.Post.str());
      std::string groups;
      for (const TGroup* g : u.Groups) {
        if (!g) continue;
        if (!groups.empty()) groups += ',';
        // Rights are listed as group indexes from 0: groups 1 and 3 give "0,2".
        groups += std::string_view(N(GroupIndex(g)));
      }
      if (!groups.empty()) Ini(key, "_Rights=", groups);
      if (!Handled(ordinal)) return false;
    }
    category.Close();
    return true;
  }

  // For each of the 128 marks that `warned` picks, asks whether to go on; the first No ends the
  // build with false and no further message.
  template <class Pred>
  bool WarnUnarmable(Pred warned) {
    for (int g = 0; g < 128; ++g) {
      if (!warned(marks_[static_cast<std::size_t>(g)])) continue;
      if (!host_.Ask(MessageIcon::Warning, "Предупреждение при конвертировании базы данных"_w,
                     Cat("Группа "_w, N(g + 1), " не содержит устройства взятия/снятия"_w, "\r",
                         "Продолжить конвертирование?"_w)))
        return false;
    }
    return true;
  }

  // ---- keyboards and groups ------------------------------------------------

  bool Keyboards() {
    ListingCategory category(log_, kHeadingKeyboards, variant_);
    int keyboard = 0;
    int ordinal = 0;
    const std::vector<RegistryEntry> adapters = reg_.Entries(SectionAdapters);
    for (const RegistryEntry& entry : adapters) {
      const TAdapter& a = std::get<TAdapter>(*entry.element);
      // A built-in device of type 1 or 6 restarts the keyboard numbering at 31, for itself if it
      // is a keyboard and for the keyboards after it.
      if (a.Placement == 0 && (a.DeviceType == 1 || a.DeviceType == 6)) keyboard = 31;
      // Only adapters flagged IsKeyboard get a keyboard record.
      if (a.IsKeyboard != 1) continue;
      if (!AdapterAttachKeyboard(host_, image_, entry.number, keyboard)) return false;
      if (!Store(KeyboardField::Flags, keyboard, 1) ||
          !Store(KeyboardField::SaNumber, keyboard, static_cast<unsigned>(entry.number)) ||
          !Store(KeyboardField::KeyboardType, keyboard, static_cast<unsigned>(KeyboardTypeCode(a, db_.Module16Zones))))
        return false;
      category.Add(Cat(ListingElement(keyboard + 1), Path(4, 0, &a)));
      if (!reg_.DBRegister(SectionKeyboards, entry.node, entry.element, keyboard)) return false;
      ++keyboard;
      if (!Handled(ordinal)) return false;
    }
    category.Close();
    return true;
  }

  bool Groups() {
    ListingCategory category(log_, kHeadingGroups, variant_);
    Ini("[GROUPS]");
    FirstTwo rooms;
    // Rooms are compared as texts here, so "07" and "7" count as different rooms.
    for (std::size_t i = 0; i < groups_.size(); ++i) rooms.Add(groups_[i].second->RoomNumber, static_cast<int>(i));
    int ordinal = 0;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
      auto [node, group] = groups_[i];
      const TGroup& g = *group;
      // The room must be a plain number from 1 to 65535.
      auto room = DecimalValue(g.RoomNumber, 65535);
      if (!room || *room < 1) return Fail(Cat("Неправильно указан номер помещения в группе "_w, N(g.Number)));
      if (settings_.FullConvert)
        if (const int other = rooms.Other(g.RoomNumber, static_cast<int>(i)); other >= 0)
          return Fail(Cat("Номер помещения, указанный в группе "_w,
                          N(groups_[static_cast<std::size_t>(other)].second->Number), " уже задействован"_w));

      // 0x81 always; 0x20 with a SET input, 0x08 with a reader, 0x10 for keyboard access without a
      // SET input; a reader together with either adds 0x04 for AndMode 1, else 0x02. A reader plus
      // keyboard access with AndMode 1 gives 0x9D.
      unsigned flags = 0x81;
      for (const auto& child : node->Children) {
        if (child->As<TSetInput>()) flags |= 0x20;
        if (child->As<TIDReader>()) flags |= 0x08;
      }
      if (!(flags & 0x20) && g.KeyboardAccess == 1) flags |= 0x10;
      if ((flags & 0x08) && (flags & 0x30)) flags |= g.AndMode == 1 ? 0x04 : 0x02;
      // One bit per keyboard record: the keyboard in record 2 sets bit 2, 0x4.
      dword keyboards = 0;
      for (const TAdapter* k : g.Keyboards) {
        if (!k || k->IsKeyboard != 1) continue;
        for (const RegistryEntry& e : reg_.Entries(SectionKeyboards))
          if (ElementObject(*e.element) == k) keyboards |= dword{1} << e.number;
      }
      const int record = GroupIndex(group);
      if (!Store(GroupField::Flags, record, flags) || !Store(GroupField::WaitToSet, record, g.WaitToSet) ||
          !Store(GroupField::WaitToOpen, record, g.WaitToOpen) ||
          !StoreValue(GroupField::Keyboards, record, keyboards) ||
          !StoreValue(GroupField::RoomNumber, record, static_cast<dword>(*room)))
        return false;

      category.Add(Cat(ListingElement(g.Number), "Группа "_w, N(g.Number), ", номер помещения "_w, g.RoomNumber.str()));
      if (!reg_.DBRegister(SectionGroups, node, node->Data, record)) return false;
      const std::string key = Cat("Group_", N(record));
      Ini(key, "_Number=", N(*room));
      Ini(key, "_Name=", g.Name.str());
      // Schedule keys are written only by the current program.
      if (!legacy()) GroupScheduleIni(key, g);
      if (!Handled(ordinal)) return false;
    }
    category.Close();
    return true;
  }

  // The keys that serve the monitoring centre's database only; the legacy
  // groups have no such fields.
  void GroupScheduleIni(const std::string& key, const TGroup& g) {
    // The key carries the day and a 1 for the start or a 2 for the end: day 1 of record 0 gives
    // "Group_0_Time11=" and "Group_0_Time12=".
    for (int day = 0; day < 7; ++day)
      Ini(key, "_Time", N(day + 1), "1=", g.GuardFrom[static_cast<std::size_t>(day)].str());
    for (int day = 0; day < 7; ++day)
      Ini(key, "_Time", N(day + 1), "2=", g.GuardTo[static_cast<std::size_t>(day)].str());
    for (int day = 0; day < 7; ++day) Ini(key, "_Day", N(day + 1), "=", N(g.DayOff[static_cast<std::size_t>(day)]));
    Ini(key, "_Long=", N(g.LongGuard));
    Ini(key, "_Lock=", N(g.GuardLock));
    Ini(key, "_Part=", N(g.PartialSet));
    Ini(key, "_Auto=", N(g.AutoAlarm));
    Ini(key, "_Text=", g.LongGuardNote.str());
    Ini(key, "_AlarmMin=", N(g.AlarmDelayMin));
    Ini(key, "_AlarmSec=", N(g.AlarmDelaySec));
  }

  // ---- slots ---------------------------------------------------------------

  // Every element of class T on the device sits in a slot of its own among
  // the device's `total`: the slots are numbered from the device's
  // capacity, so an element outside them, or sharing one, would be missing
  // from the image without a word. `kind` as FormatElementPath takes it.
  template <class T>
  bool EachInASlotOfItsOwn(const RegistryEntry& device, int total, int kind) {
    // One entry more than `total`, so slots 1..total index it directly.
    std::vector<bool> taken(static_cast<std::size_t>(total) + 1);
    const TAdapter& a = std::get<TAdapter>(*device.element);
    for (const auto& child : device.node->Children) {
      const T* element = child->As<T>();
      if (!element) continue;
      const int slot = SlotOf(*element);
      if (slot < 1 || slot > total)
        return Fail(Cat("Неправильный номер "_w, N(slot), " у элемента "_w, Path(kind, slot, &a)));
      if (taken[static_cast<std::size_t>(slot)])
        return Fail(Cat("Повторяющийся номер "_w, N(slot), " у элемента "_w, Path(kind, slot, &a)));
      taken[static_cast<std::size_t>(slot)] = true;
    }
    return true;
  }

  bool Zones() {
    ListingCategory category(log_, kHeadingZones, variant_);
    Ini("[ZONES]");
    int z = 0;
    int ordinal = 0;
    const std::vector<RegistryEntry> adapters = reg_.Entries(SectionAdapters);
    for (const RegistryEntry& entry : adapters) {
      const TAdapter& a = std::get<TAdapter>(*entry.element);
      if (!EachInASlotOfItsOwn<TZone>(entry, a.ZonesTotal, 1)) return false;
      // z runs on across adapters, and every slot gets a zone record, used or not: adapters with 4
      // and 8 zones take records 0..3 and 4..11.
      for (int slot = 1; slot <= a.ZonesTotal; ++slot, ++z) {
        if (!AdapterAttachZone(host_, image_, entry.number, z)) return false;
        if (!Store(ZoneField::SaNumber, z, static_cast<unsigned>(entry.number))) return false;
        std::string line = Cat(ListingElement(z + 1), Path(1, slot, &a));
        Node* child = SlotChild<TZone>(entry.node, slot);
        const TZone* zone = child ? child->As<TZone>() : nullptr;
        // Only a zone with a group is written as in use; an empty slot keeps just its adapter
        // number.
        if (zone && zone->Group) {
          // Type 0 marks a slot without a zone: the panel would not see this one.
          if (zone->ZoneType == 0) return Fail(Cat("Не указан тип элемента "_w, Path(1, slot, &a)));
          const int gi = GroupIndex(zone->Group);
          // The number in the group is entered from 1 and stored from 0.
          if (!Store(ZoneField::GroupNumber, z, static_cast<unsigned>(gi)) ||
              !Store(ZoneField::InGroupNumber, z, zone->NumberInGroup - 1u) ||
              !Store(ZoneField::ZoneType, z, zone->ZoneType))
            return false;
          if (!reg_.DBRegister(SectionZones, child, child->Data, z)) return false;
          line += Cat(", задействован, группа "_w, N(zone->Group->Number), ", индикатор "_w, N(zone->NumberInGroup));
          const std::string key = Cat("Zone_", N(z));
          Ini(key, "_Type=", N(zone->ZoneType));
          Ini(key, "_Device=", N(entry.number));
          Ini(key, "_InDevice=", N(zone->NumberInAdapter - 1));
          Ini(key, "_Group=", N(gi));
          Ini(key, "_InGroup=", N(zone->NumberInGroup - 1));
          Ini(key, "_Name=", zone->Name.str());
        }
        category.Add(std::move(line));
        if (!Handled(ordinal)) return false;
      }
    }
    category.Close();
    return true;
  }

  bool SetInputs() {
    ListingCategory category(log_, kHeadingSetInputs, variant_);
    int i = 0;
    int ordinal = 0;
    const std::vector<RegistryEntry> adapters = reg_.Entries(SectionAdapters);
    for (const RegistryEntry& entry : adapters) {
      const TAdapter& a = std::get<TAdapter>(*entry.element);
      if (!EachInASlotOfItsOwn<TSetInput>(entry, a.SetInputsTotal, 5)) return false;
      // SET input records run on across adapters, one per slot, as the zone records do.
      for (int slot = 1; slot <= a.SetInputsTotal; ++slot, ++i) {
        if (!AdapterAttachSetInput(host_, image_, entry.number, i)) return false;
        if (!Store(SetInputField::SaNumber, i, static_cast<unsigned>(entry.number))) return false;
        std::string line = Cat(ListingElement(i + 1), Path(5, slot, &a));
        Node* child = SlotChild<TSetInput>(entry.node, slot);
        const TSetInput* input = child ? child->As<TSetInput>() : nullptr;
        if (input && input->Group) {
          const int gi = GroupIndex(input->Group);
          if (!Store(SetInputField::Flags, i, 1) || !Store(SetInputField::GroupNumber, i, static_cast<unsigned>(gi)) ||
              !Store(GroupField::SetInputNumber, gi, static_cast<unsigned>(i)))
            return false;
          if (!reg_.DBRegister(SectionSetInputs, child, child->Data, i)) return false;
          line += Cat(", задействован, группа "_w, N(input->Group->Number));
        }
        category.Add(std::move(line));
        if (!Handled(ordinal)) return false;
      }
    }
    category.Close();
    return true;
  }

  bool Readers() {
    ListingCategory category(log_, kHeadingReaders, variant_);
    int t = 0;
    int ordinal = 0;
    const std::vector<RegistryEntry> adapters = reg_.Entries(SectionAdapters);
    for (const RegistryEntry& entry : adapters) {
      const TAdapter& a = std::get<TAdapter>(*entry.element);
      if (!EachInASlotOfItsOwn<TIDReader>(entry, a.ReadersTotal, 7)) return false;
      for (int slot = 1; slot <= a.ReadersTotal; ++slot, ++t) {
        if (!AdapterAttachIDReader(host_, image_, entry.number, t)) return false;
        if (!Store(IDReaderField::SaNumber, t, static_cast<unsigned>(entry.number))) return false;
        std::string line = Cat(ListingElement(t + 1), Path(7, slot, &a));
        Node* child = SlotChild<TIDReader>(entry.node, slot);
        if (const TIDReader* reader = child ? child->As<TIDReader>() : nullptr) {
          // A reader without a group keeps 255 here and is listed as common to all groups.
          if (!Store(IDReaderField::Flags, t, 1) || !Store(IDReaderField::GroupNumber, t, 255)) return false;
          if (reader->Group) {
            const int gi = GroupIndex(reader->Group);
            if (!Store(IDReaderField::GroupNumber, t, static_cast<unsigned>(gi)) ||
                !Store(GroupField::IDReaderNumber, gi, static_cast<unsigned>(t)))
              return false;
            line += Cat(", задействован, группа "_w, N(reader->Group->Number));
          } else {
            // A common reader lets Steps skip the second arming warning.
            commonReader_ = true;
            line += ", задействован, общий"_w;
          }
          if (!reg_.DBRegister(SectionIDReaders, child, child->Data, t)) return false;
        }
        category.Add(std::move(line));
        if (!Handled(ordinal)) return false;
      }
    }
    category.Close();
    return true;
  }

  bool Outputs() {
    ListingCategory category(log_, kHeadingOutputs, variant_);
    // The legacy INI file describes no outputs.
    const bool outputsIni = !legacy();
    if (outputsIni) Ini("[OUTPUTS]");
    // Output record 0 belongs to slot 1 of the base module and is not attached; every other slot
    // takes the next record from 1 in registry order.
    int next = 1;
    int ordinal = 0;
    const std::vector<RegistryEntry> adapters = reg_.Entries(SectionAdapters);
    for (const RegistryEntry& entry : adapters) {
      const TAdapter& a = std::get<TAdapter>(*entry.element);
      if (!EachInASlotOfItsOwn<TOutput>(entry, a.OutputsTotal, 3)) return false;
      for (int slot = 1; slot <= a.OutputsTotal; ++slot) {
        int n;
        if (&a == base_ && slot == 1) {
          n = 0;
        } else {
          n = next++;
          if (!AdapterAttachOutput(host_, image_, entry.number, n)) return false;
        }
        if (!Store(OutputField::SaNumber, n, static_cast<unsigned>(entry.number))) return false;
        std::string line = Cat(ListingElement(n + 1), Path(3, slot, &a));
        Node* child = SlotChild<TOutput>(entry.node, slot);
        if (const TOutput* o = child ? child->As<TOutput>() : nullptr) {
          unsigned flags = 1;
          if (n == 0 && o->Inverse == 1 && !legacy()) flags |= 0x02;  // no inversion in the older panels
          if (o->AlarmToOpen) flags |= 0x20;
          if (o->AlarmToNorma) flags |= 0x40;
          if (o->ForGroups) flags |= 0x80;
          if (!Store(OutputField::Flags, n, flags) ||
              !Store(OutputField::ReactionType, n, (o->ReactionKind & 0x0Fu) | ((o->ReactionTime & 7u) * 16)) ||
              !Store(OutputField::WaitToReaction, n, o->ReactionWait))
            return false;
          if (!reg_.DBRegister(SectionOutputs, child, child->Data, n)) return false;
          line += ", задействован"_w;
          if (outputsIni) {
            const std::string key = Cat("Output_", N(n));
            Ini(key, "_Device=", N(entry.number));
            Ini(key, "_InDevice=", N(o->Number - 1));
            Ini(key, "_Name=", o->Name.str());
            Ini(key, "_Location=", o->Location.str());
          }
        }
        category.Add(std::move(line));
        if (!Handled(ordinal)) return false;
      }
    }
    category.Close();
    return true;
  }

  // ---- reactions -----------------------------------------------------------

  // Later outputs overwrite earlier ones, so where two references share a
  // byte the output with the higher record wins.
  bool Reactions() {
    // Every reference of the panel, adapters, groups and zones is compared with every output.
    for (const RegistryEntry& out : reg_.Entries(SectionOutputs)) {
      const void* o = ElementObject(*out.element);
      // A match stores the output's record plus one, so output record 0 is stored as 1; a field
      // that no output matches stays 0 from the clearing.
      const unsigned value = static_cast<unsigned>(out.number) + 1;
      auto put = [&](const TOutput* ref, const ImageField& field, int record) {
        // A reference to some other output, or to none, passes without writing; the test compares
        // addresses.
        return ref != o || Store(field, record, value);
      };
      // The panel's power reaction goes into the base module's record.
      if (!put(ppk_->ReactionPower, AdapterField::PowerReaction, 0) ||
          !put(ppk_->ReactionTamper, PanelField::TamperReaction, 0) ||
          !put(ppk_->Reaction220V, PanelField::Off220VReaction, 0) ||
          (!legacy() && !put(ppk_->ReactionCapture, PanelField::CaptureReaction, 0)))
        return false;
      for (const RegistryEntry& e : reg_.Entries(SectionAdapters)) {
        const TAdapter& a = std::get<TAdapter>(*e.element);
        if (!put(a.ReactionTamper, AdapterField::TamperReaction, e.number) ||
            !put(a.ReactionConnect, AdapterField::ConnectReaction, e.number) ||
            !put(a.ReactionPower, AdapterField::PowerReaction, e.number))
          return false;
      }
      for (const RegistryEntry& e : reg_.Entries(SectionGroups)) {
        const TGroup& g = std::get<TGroup>(*e.element);
        if (!put(g.ReactionSet, GroupField::ReactionSet, e.number) ||
            !put(g.ReactionOpen, GroupField::ReactionOpen, e.number))
          return false;
      }
      for (const RegistryEntry& e : reg_.Entries(SectionZones)) {
        const TZone& z = std::get<TZone>(*e.element);
        if (!put(z.Reaction1, ZoneField::Reaction1, e.number) || !put(z.Reaction2, ZoneField::Reaction2, e.number) ||
            !put(z.Reaction3, ZoneField::Reaction3, e.number) || !put(z.Reaction4, ZoneField::Reaction4, e.number))
          return false;
      }
      // Cancel is polled once per output.
      if (host_.ConvertCancelled()) return false;
    }
    return true;
  }

  // ---- access configurations (legacy) ---------------------------------------

  // Every user, in the order of the users' numbering, gets the configuration
  // of his groups; then the listing shows who shares which.
  bool UserRights() {
    AccessConfigurations configurations;
    std::vector<std::vector<int>> sharing;  // by configuration: its users' numbers
    ListingCategory access(log_, kHeadingUserAccess, variant_);
    int ordinal = 0;
    for (const RegistryEntry& e : reg_.Entries(SectionUsers)) {
      const TUser& u = std::get<TUser>(*e.element);
      const GroupMask mask = GroupMaskOf(u);
      // A negative configuration index stops the build.
      const int k = AddRights(host_, image_, configurations, e.number, mask);
      if (k < 0) return false;
      // sharing grows to reach index k; any entries between stay empty.
      if (static_cast<std::size_t>(k) >= sharing.size()) sharing.resize(static_cast<std::size_t>(k) + 1);
      sharing[static_cast<std::size_t>(k)].push_back(u.Number);
      access.Add(ListingUserAccessLine(u, k, GroupNumbersOf(mask)));
      if (!Handled(ordinal)) return false;
    }
    access.Close();
    // Without any configuration no configuration list is written.
    if (configurations.Masks.empty()) return true;
    ListingCategory list(log_, kHeadingConfigurations, variant_);
    for (std::size_t k = 0; k < configurations.Masks.size(); ++k)
      list.Add(ListingConfigurationLine(static_cast<int>(k), sharing[k], GroupNumbersOf(configurations.Masks[k])));
    list.Close();
    return true;
  }

  Database& db_;
  Variant variant_;
  Host& host_;
  const BuildSettings& settings_;
  const ListingStamp& stamp_;
  ImageArray& image_;
  std::vector<std::string>& ini_;
  bool iniOn_;
  ExportLog& log_;
  PrgSheet& sheet_;
  ElementRegistry& reg_;

  // Set by Checks and read by every later step.
  TPPK* ppk_ = nullptr;
  const TAdapter* base_ = nullptr;
  const TAdapter* second_ = nullptr;
  bool hasThird_ = false;
  std::vector<std::pair<Node*, TUser*>> users_;
  std::vector<std::pair<Node*, TGroup*>> groups_;
  std::size_t iniUsed_ = 0;        // INI lines written by this build
  std::string line_;               // scratch for element texts
  std::array<byte, 128> marks_{};  // bit 0: no arming device; bit 1: a user with an identifier
  bool commonReader_ = false;      // a TM input serves all groups
};

}  // namespace

int AdapterRecordInPass(int pass, int sa, int& nextBusRecord) {
  // SA code 10 gives -1 in pass 0 and 32 in pass 1; only pass 0 advances nextBusRecord.
  if (pass == 0 && !IsSecondModuleType(sa) && !IsThirdModuleType(sa)) return nextBusRecord++;
  if (pass == 1 && IsSecondModuleType(sa)) return 32;
  if (pass == 2 && IsThirdModuleType(sa)) return 33;
  return -1;
}

int SaTypeCode(const TAdapter& a, bool module16Zones, Variant variant) {
  // The older panels know the codes up to 15 only.
  if (variant == Variant::Legacy) {
    // The current code is computed first, and any code above 15 becomes 0, which Adapters reports
    // as unsupported.
    const int code = SaTypeCode(a, module16Zones, Variant::Current);
    return code > 15 ? 0 : code;
  }
  if (a.Placement == 0) {
    switch (a.DeviceType) {
      // Built-in devices by type; module16Zones picks the 16-zone code for types 0 and 1.
      case 0: return module16Zones ? 2 : 1;
      case 1: return module16Zones ? 11 : 10;
      case 2: return 14;
      case 3: return 15;
      case 4: return 3;
      case 6: return 18;
      default: return 0;
    }
  }
  if (a.Placement == 1) {
    static constexpr std::array<int, 10> kBus = {9, 4, 12, 8, 13, 6, 5, 7, 16, 17};
    // Bus devices by type through kBus; a type past the table gives 0.
    return a.DeviceType < kBus.size() ? kBus[a.DeviceType] : 0;
  }
  return 0;
}

int KeyboardTypeCode(const TAdapter& a, bool module16Zones) {
  if (a.Placement == 0 && a.DeviceType == 1) return module16Zones ? 4 : 5;
  if (a.Placement == 0 && a.DeviceType == 6) return 7;
  if (a.Placement == 1 && a.DeviceType == 0) return 6;
  // The switch serves both placements by device type alone: a bus type 9 gives 3 and a built-in
  // type 2 gives 1.
  switch (a.DeviceType) {
    case 2: return 1;
    case 3: return 2;
    case 9: return 3;
    default: return 5;
  }
}

std::string SelectedProtocolText(const Workspace& ws) {
  const TPPK* ppk = ws.db.Panel();
  if (!ppk) return {};
  const Catalogues& c = CataloguesFor(ws.variant);
  // The label comes from the reduced protocol list when protection is on; no panel, or a protocol
  // missing from the list, gives an empty text.
  const auto& list = ws.ProtectionEnabled ? c.ProtocolsReduced : c.ProtocolsFull;
  const int row = ProtocolRowOf(list, ppk->Protocol);
  return row < 0 ? std::string() : std::string(list[static_cast<std::size_t>(row)].Label);
}

BuildSettings SettingsFromEditor(const Workspace& ws) {
  BuildSettings s;
  // Only Controller and ProtocolText come from the editor; every other setting keeps its
  // BuildSettings default.
  s.Controller = ws.BitCheckBoxController;
  s.ProtocolText = SelectedProtocolText(ws);
  return s;
}

bool DBConvertToPPK(Database& db, Host& host, const BuildSettings& settings, const ListingStamp& stamp,
                    BuiltImage& out) {
  // The Builder exists only for this call; everything it makes stays in `out`.
  return Builder(db, host, settings, stamp, out).Run();
}

}  // namespace velkor
