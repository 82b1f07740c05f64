/*
 * Builds the keypad programming sheet: text lines telling how to enter the built image's settings
 * step by step through the system keyboard, with values read byte by byte through FlashRead.
 * BuildPrgSheet recycles the old lines, writes the title, then the panel, adapter, zone, output,
 * group and user blocks. The net-number block follows only when an adapter is in use, and the
 * identifier block only when a user has an identifier. Each block is opened by
 * VorsanPrgFileOpenBlock, which sets Step to 2, filled by VorsanPrgFileCreateLine calls that
 * number their steps from there, and ended by VorsanPrgFileCloseBlock. A Subheading set before a
 * call is printed once, above that call's step line.
 */
#include "export/prg_sheet.h"

#include "export/listing.h"
#include "layout/image_fields.h"
#include "text/cp1251.h"

namespace velkor {

namespace {

// Wraps a number as a Dec, so Cat and append can take it as text.
Dec N(int value) { return Dec(value); }

// Reads the built image the way the sheet is specified: one byte at a time.
class ImageReader {
 public:
  ImageReader(Host& host, const ImageArray& store, Variant variant) : host_(host), store_(store), variant_(variant) {}
  // Byte `at` of a field.
  int operator()(const ImageField& field, int record, int at = 0) const {
    // `at` is the byte offset inside a multi-byte field; it defaults to the first byte.
    return FlashRead(host_, store_, variant_, field, record, at);
  }

 private:
  Host& host_;
  const ImageArray& store_;
  Variant variant_;
};

void PanelBlock(PrgSheet& s, const ImageReader& rd) {
  VorsanPrgFileOpenBlock(s, "Изменение параметров ППК:"_w);
  VorsanPrgFileCreateLine(s, 9, 1, 1, rd(PanelField::ProtocolType, 0), "протокол связи с ПЦН"_w);
  VorsanPrgFileCreateLine(s, 9, 1, 2, rd(PanelField::TamperReaction, 0), "реакция на взлом ППК"_w);
  VorsanPrgFileCreateLine(s, 9, 1, 3, rd(PanelField::Off220VReaction, 0), "реакция на отсутствие сети 220В"_w);
  // The panel's power reaction is read from adapter record 0, the same record as the module line
  // of AdapterBlock.
  VorsanPrgFileCreateLine(s, 9, 1, 4, rd(AdapterField::PowerReaction, 0), "реакция на аварию питания ППК"_w);
  VorsanPrgFileCloseBlock(s);
}

// Returns whether any adapter record 1..31 is in use.
bool AdapterBlock(PrgSheet& s, const ImageReader& rd) {
  VorsanPrgFileOpenBlock(s, "Изменение параметров сменных адаптеров:"_w);
  s.Subheading = " модуль БМ:"_w;
  // The module line from adapter record 0 is always written, whether or not any other adapter is
  // in use.
  VorsanPrgFileCreateLine(s, 4, 1, 4, rd(AdapterField::ZonesControlTime, 0), "время нарушения шлейфов"_w);
  bool anyUsed = false;
  for (int a = 1; a <= 31; ++a) {
    // A zero Flags byte marks an unused adapter. Records 1..31 become elements 2..32 on the sheet.
    if (rd(AdapterField::Flags, a) == 0) continue;
    anyUsed = true;
    s.Subheading = Cat(" адаптер с сетевым номером "_w, N(rd(AdapterField::NetNumber, a)), ":");
    VorsanPrgFileCreateLine(s, 4, a + 1, 1, 1, "присутствует в конфигурации"_w);
    VorsanPrgFileCreateLine(s, 4, a + 1, 2, rd(AdapterField::TamperReaction, a), "реакция на взлом"_w);
    VorsanPrgFileCreateLine(s, 4, a + 1, 3, rd(AdapterField::ConnectReaction, a), "реакция на отсутствие связи"_w);
    const int saType = rd(AdapterField::SaType, a);
    // Only the two SaType values tested here get parameter 4; other adapters skip it, leaving a
    // gap in their parameter numbers.
    if (saType == 4 || saType == 9)
      VorsanPrgFileCreateLine(s, 4, a + 1, 4, rd(AdapterField::ZonesControlTime, a), "время нарушения шлейфов"_w);
    VorsanPrgFileCreateLine(s, 4, a + 1, 5, rd(AdapterField::PowerReaction, a), "реакция на аварию питания"_w);
  }
  s.Subheading = " остальные адаптеры отсутствуют в конфигурации:"_w;
  // A second pass lists every unused adapter with value 0, after all the used ones.
  for (int a = 1; a <= 31; ++a)
    if (rd(AdapterField::Flags, a) == 0) VorsanPrgFileCreateLine(s, 4, a + 1, 1, 0, "отсутствует в конфигурации"_w);
  VorsanPrgFileCloseBlock(s);
  return anyUsed;
}

void ZoneBlock(PrgSheet& s, const ImageReader& rd) {
  VorsanPrgFileOpenBlock(s, "Изменение параметров шлейфов:"_w);
  for (int z = 0; z < 128; ++z) {
    // A zone type of 0 marks an unused zone. Elements are 1-based, and the group and in-group
    // numbers are stored 0-based, so they are shown plus one.
    if (rd(ZoneField::ZoneType, z) == 0) continue;
    const int e = z + 1;
    s.Subheading = Cat(" шлейф "_w, N(e), ":");
    VorsanPrgFileCreateLine(s, 1, e, 1, rd(ZoneField::GroupNumber, z) + 1, "номер группы, которой принадлежит шлейф"_w);
    VorsanPrgFileCreateLine(s, 1, e, 2, rd(ZoneField::InGroupNumber, z) + 1, "номер шлейфа в группе"_w);
    VorsanPrgFileCreateLine(s, 1, e, 3, rd(ZoneField::ZoneType, z), "тип шлейфа"_w);
    VorsanPrgFileCreateLine(s, 1, e, 4, rd(ZoneField::Reaction1, z), "реакция #1"_w);
    VorsanPrgFileCreateLine(s, 1, e, 5, rd(ZoneField::Reaction2, z), "реакция #2"_w);
    VorsanPrgFileCreateLine(s, 1, e, 6, rd(ZoneField::Reaction3, z), "реакция #3"_w);
    VorsanPrgFileCreateLine(s, 1, e, 7, rd(ZoneField::Reaction4, z), "реакция для сброса пожарных датчиков"_w);
  }
  s.Subheading = " остальные шлейфы отсутствуют в конфигурации:"_w;
  for (int z = 0; z < 128; ++z)
    if (rd(ZoneField::ZoneType, z) == 0)
      VorsanPrgFileCreateLine(s, 1, z + 1, 3, 0, Cat("шлейф "_w, N(z + 1), " отсутствует в конфигурации"_w));
  VorsanPrgFileCloseBlock(s);
}

void OutputBlock(PrgSheet& s, const ImageReader& rd) {
  VorsanPrgFileOpenBlock(s, "Изменение параметров управляемых выходов:"_w);
  for (int o = 0; o < 64; ++o) {
    const int flags = rd(OutputField::Flags, o);
    // Bit 0 of the flags marks an output in use; record 0 gets its own name.
    if ((flags & 1) == 0) continue;
    s.Subheading = o == 0 ? std::string(" выход UK"_w) : Cat(" управляемый выход "_w, N(o + 1), ":");
    VorsanPrgFileCreateLine(s, 3, o + 1, 1, flags, "флаги управляемого выхода"_w);
    VorsanPrgFileCreateLine(s, 3, o + 1, 2, rd(OutputField::ReactionType, o), "код реакции"_w);
    VorsanPrgFileCreateLine(s, 3, o + 1, 3, rd(OutputField::WaitToReaction, o), "задержка перед включением"_w);
  }
  s.Subheading = " остальные выходы отсутствуют в конфигурации:"_w;
  for (int o = 0; o < 64; ++o) {
    if (rd(OutputField::Flags, o) & 1) continue;
    // Record 0 has its own wording here too, though it is still entered as element 1.
    if (o == 0)
      VorsanPrgFileCreateLine(s, 3, 1, 1, 0, "выход UK отсутствует в конфигурации"_w);
    else
      VorsanPrgFileCreateLine(s, 3, o + 1, 1, 0, Cat("выход "_w, N(o + 1), " отсутствует в конфигурации"_w));
  }
  VorsanPrgFileCloseBlock(s);
}

void GroupBlock(PrgSheet& s, const ImageReader& rd) {
  VorsanPrgFileOpenBlock(s, "Изменение параметров групп:"_w);
  for (int g = 0; g < 128; ++g) {
    const int flags = rd(GroupField::Flags, g);
    if ((flags & 1) == 0) continue;
    const int e = g + 1;
    s.Subheading = Cat(" группа "_w, N(e), ":");
    // Only the low three flag bits are entered as parameter 1. Bits 0x20 and 0x08 decide whether
    // the SET and TM inputs are written as their number plus one or as 0.
    VorsanPrgFileCreateLine(s, 2, e, 1, flags & 7, "флаги группы"_w);
    VorsanPrgFileCreateLine(s, 2, e, 2, rd(GroupField::WaitToSet, g), "задержка на вход"_w);
    VorsanPrgFileCreateLine(s, 2, e, 3, rd(GroupField::WaitToOpen, g), "задержка на выход"_w);
    VorsanPrgFileCreateLine(s, 2, e, 4, (flags & 0x20) ? rd(GroupField::SetInputNumber, g) + 1 : 0,
                            "принадлежность входа SET"_w);
    VorsanPrgFileCreateLine(s, 2, e, 5, (flags & 0x08) ? rd(GroupField::IDReaderNumber, g) + 1 : 0,
                            "принадлежность входа ТМ"_w);
    VorsanPrgFileCreateLine(s, 2, e, 6, rd(GroupField::ReactionSet, g), "реакция на взятие"_w);
    VorsanPrgFileCreateLine(s, 2, e, 7, rd(GroupField::ReactionOpen, g), "реакция на снятие"_w);
    // Access from all keyboards is denied first; parameter 8 then allows each keyboard whose bit
    // is set in the first four Keyboards bytes. Byte 1, bit 2 is keyboard 11.
    VorsanPrgFileCreateLine(s, 2, e, 9, 0, "запретить доступ со всех клавиатур"_w);
    for (int k = 0; k < 32; ++k)
      if (rd(GroupField::Keyboards, g, k / 8) & (1 << (k % 8)))
        VorsanPrgFileCreateLine(s, 2, e, 8, k + 1, Cat("разрешить доступ с клавиатуры "_w, N(k + 1)));
    // The room number is two bytes, low byte first; bytes 0x34 and 0x12 give 4660.
    VorsanPrgFileCreateLine(s, 2, e, 10, rd(GroupField::RoomNumber, g) | (rd(GroupField::RoomNumber, g, 1) << 8),
                            "номер помещения для группы"_w);
  }
  s.Subheading = " остальные группы отсутствуют в конфигурации:"_w;
  for (int g = 0; g < 128; ++g)
    if ((rd(GroupField::Flags, g) & 1) == 0)
      VorsanPrgFileCreateLine(s, 2, g + 1, 1, 0, Cat("группа "_w, N(g + 1), " отсутствует в конфигурации"_w));
  VorsanPrgFileCloseBlock(s);
}

// Returns the numbers of the users whose identifier is set, in record order.
std::vector<int> UserBlock(PrgSheet& s, const ImageReader& rd) {
  std::vector<int> tmList;
  VorsanPrgFileOpenBlock(s, "Настройка пользователей:"_w);
  for (int u = 0; u < 128; ++u) {
    if ((rd(UserField::Flags, u) & 1) == 0) continue;
    const int e = u + 1;
    s.Subheading = u == 0 ? std::string(" пользователь 1 (администратор):"_w) : Cat(" пользователь "_w, N(e), ":");
    VorsanPrgFileCreateLine(s, 5, e, 1, 1, "пользователь присутствует в конфигурации"_w);
    // All groups are denied first; each set bit then allows group 8*b + bit + 1. Byte 2, bit 0 is
    // group 17.
    VorsanPrgFileCreateLine(s, 5, e, 3, 0, "запретить взятие/снятие всех групп"_w);
    for (int b = 0; b < UserField::Rights.Size; ++b) {
      const int bits = rd(UserField::Rights, u, b);
      for (int bit = 0; bit < 8; ++bit) {
        if ((bits & (1 << bit)) == 0) continue;
        const int n = 8 * b + bit + 1;
        VorsanPrgFileCreateLine(s, 5, e, 2, n, Cat("разрешить взятие/снятие группы "_w, N(n)));
      }
    }
    std::string pin;
    // Each PIN byte holds two decimal digits, high nibble first. A nibble of 10 or more is
    // dropped, so 0x12, 0x3F gives "123" and a field of all 0xFF gives no PIN.
    for (int b = 0; b < UserField::PinCode.Size; ++b) {
      const int v = rd(UserField::PinCode, u, b);
      if ((v >> 4) < 10) pin += static_cast<char>('0' + (v >> 4));
      if ((v & 0x0F) < 10) pin += static_cast<char>('0' + (v & 0x0F));
    }
    if (!pin.empty()) {
      if (u == 0) {
        // The PIN is entered as both parameter and value; changing the administrator's PIN adds a
        // warning line right after.
        VorsanPrgFileCreateLine(s, "6", "1", pin, pin, "установить PIN-код администратора"_w);
        NewPrgLine(s).assign("     Внимение! С этого момента PIN-код администратора изменен."_w);
      } else {
        VorsanPrgFileCreateLine(s, "6", N(e), pin, pin, "установить PIN-код пользователя"_w);
      }
    } else {
      // With no digits left, the PIN is deleted instead.
      VorsanPrgFileCreateLine(s, 7, e, 0, 0, "удалить PIN-код пользователя"_w);
    }
    bool hasIdentifier = false;
    for (int b = 0; b < UserField::Identifier.Size; ++b)
      if (rd(UserField::Identifier, u, b) != 0xFF) hasIdentifier = true;
    if (hasIdentifier)
      tmList.push_back(e);
    else
      VorsanPrgFileCreateLine(
          s, 8, e, 2, 0,
          std::string("удалить TM-код "_w) + std::string(u == 0 ? "администратора"_w : "пользователя"_w));
  }
  s.Subheading = " остальные пользователи отсутствуют в конфигурации:"_w;
  // Unused users are listed after all the used ones.
  for (int u = 0; u < 128; ++u)
    if ((rd(UserField::Flags, u) & 1) == 0)
      VorsanPrgFileCreateLine(s, 5, u + 1, 1, 0, Cat("пользователь "_w, N(u + 1), " отсутствует в конфигурации"_w));
  VorsanPrgFileCloseBlock(s);
  return tmList;
}

void NetNumberBlock(PrgSheet& s, const ImageReader& rd) {
  VorsanPrgFileOpenBlock(s, "Программирование сетевых номеров сменных адаптеров:"_w);
  // The second OpenBlock adds its instruction line and sets Step to 2 again, so the mode-entry
  // line follows both titles.
  VorsanPrgFileOpenBlock(s, "  !) установить перемычки на всех сменных адаптерах и клавиатурах;"_w);
  for (int a = 1; a <= 31; ++a) {
    if (rd(AdapterField::Flags, a) == 0) continue;
    // The four serial-number bytes are read low byte first and split into a high word (bytes 2 and
    // 3) and a low word (bytes 0 and 1).
    const int high = rd(AdapterField::SerialNumber, a, 2) | (rd(AdapterField::SerialNumber, a, 3) << 8);
    const int low = rd(AdapterField::SerialNumber, a) | (rd(AdapterField::SerialNumber, a, 1) << 8);
    VorsanPrgFileCreateLine(s, 12, a + 1, high, low,
                            Cat("записать сетевой номер "_w, N(rd(AdapterField::NetNumber, a))));
  }
  VorsanPrgFileCloseBlock(s);
  // After the block's final step come the power-off and jumper-removal lines and a blank line.
  NewPrgLine(s).assign("Отключить питание прибора, всех сменных адаптеров и клавиатур."_w);
  NewPrgLine(s).assign("Снять перемычки на всех сменных адаптерах и клавиатурах."_w);
  NewPrgLine(s);
}

void IdentifierBlock(PrgSheet& s, const std::vector<int>& tmList) {
  VorsanPrgFileOpenBlock(s, "Программирование ТМ-кодов пользователей:"_w);
  VorsanPrgFileOpenBlock(s, "  !) включить прибор, выждать 2 минуты до конца инициализации системы;"_w);
  // The fields here are texts, so the string overload of VorsanPrgFileCreateLine is used.
  for (int u : tmList) VorsanPrgFileCreateLine(s, "8", N(u), "1", "TM", Cat("установить TM-код пользователя "_w, N(u)));
  VorsanPrgFileCloseBlock(s);
}

}  // namespace

// Takes a spare string when one exists, keeping its storage; clear only empties it. The returned
// reference points into Lines and holds only until the next line is added.
std::string& NewPrgLine(PrgSheet& sheet) {
  if (sheet.Spare.empty()) return sheet.Lines.emplace_back();
  std::string& line = sheet.Lines.emplace_back(std::move(sheet.Spare.back()));
  sheet.Spare.pop_back();
  line.clear();
  return line;
}

void VorsanPrgFileOpenBlock(PrgSheet& sheet, std::string_view title) {
  NewPrgLine(sheet).assign(title);
  // Step 2 marks a block with no steps yet.
  sheet.Step = 2;
}

void VorsanPrgFileCreateLine(PrgSheet& sheet, std::string_view code, std::string_view element,
                             std::string_view parameter, std::string_view value, std::string_view description) {
  // The first step of a block is preceded by step 1, the entry into programming mode.
  if (sheet.Step == 2)
    NewPrgLine(sheet).assign("  1) [действующий код администратора] [#]   войти в режим программирования;"_w);
  // The subheading is printed once, above this step, and cleared at the end.
  if (!sheet.Subheading.empty()) NewPrgLine(sheet).assign(sheet.Subheading);
  std::string& line = NewPrgLine(sheet);
  // A line reads like "  2) [9] [#] [1] [#] [1] [#] [0] [#] ", padded to 44 bytes, then the
  // description and a semicolon.
  line.append("  ").append(N(sheet.Step)).append(") [");
  line.append(code).append("] [#] [").append(element).append("] [#] [");
  line.append(parameter).append("] [#] [").append(value).append("] [#] ");
  // Descriptions start at byte 44; a longer prefix pushes them right, since PadRight never
  // truncates.
  PadRight(line, 44);
  line.append(description).append(";");
  ++sheet.Step;
  sheet.Subheading.clear();
}

void VorsanPrgFileCreateLine(PrgSheet& sheet, int code, int element, int parameter, int value,
                             std::string_view description) {
  VorsanPrgFileCreateLine(sheet, N(code), N(element), N(parameter), N(value), description);
}

void VorsanPrgFileCloseBlock(PrgSheet& sheet) {
  // If Step is still 2, no step was written, so the block only says it has nothing to set.
  // Otherwise the save-and-restart step takes the next number: after steps 2 to 5, Step is 6.
  if (sheet.Step == 2)
    NewPrgLine(sheet).assign("  элементы для настройки отсутствуют."_w);
  else
    NewPrgLine(sheet).assign("  ").append(N(sheet.Step)).append(") [10] [#]   сохранение конфигурации и рестарт."_w);
  // A blank line separates blocks, and any unused subheading is dropped.
  NewPrgLine(sheet);
  sheet.Subheading.clear();
}

void BuildPrgSheet(PrgSheet& sheet, Host& host, const ImageArray& store, Variant variant) {
  // The old lines become spare storage, in reverse so that line i tends to
  // reuse the storage of an earlier line i.
  sheet.Spare.insert(sheet.Spare.end(), std::make_move_iterator(sheet.Lines.rbegin()),
                     std::make_move_iterator(sheet.Lines.rend()));
  // The recycled strings now sit in Spare; Lines, Step and Subheading start fresh for this build.
  sheet.Lines.clear();
  sheet.Step = 2;
  sheet.Subheading.clear();
  const ImageReader rd(host, store, variant);
  NewPrgLine(sheet).assign("Таблица изменения конфигурации ППК посредством системной клавиатуры"_w);
  NewPrgLine(sheet);
  PanelBlock(sheet, rd);
  // The adapter result and the identifier list decide whether the last two blocks are written.
  const bool anyAdapter = AdapterBlock(sheet, rd);
  ZoneBlock(sheet, rd);
  OutputBlock(sheet, rd);
  GroupBlock(sheet, rd);
  const std::vector<int> tmList = UserBlock(sheet, rd);
  // Net numbers are programmed only when at least one adapter record 1..31 is in use.
  if (anyAdapter) NetNumberBlock(sheet, rd);
  if (!tmList.empty()) IdentifierBlock(sheet, tmList);
  // The closing line is written in every case, even when no block had anything to set.
  NewPrgLine(sheet).assign("Изменение конфигурации ППК завершено."_w);
}

}  // namespace velkor
