/*
 * Writes the structure listing into an ExportLog as text lines: fixed header and end lines,
 * category headings, and one formatted line per element. ListingCategory counts the lines it adds,
 * so Close can write the "none" line for an empty category. Its element lines go straight into
 * log.Lines, while headings and fixed lines go through ExportLogAddLine. Columns are aligned with
 * PadRight, which counts bytes, not characters.
 */
#include "export/listing.h"

#include <cstdint>

#include "text/format.h"

namespace velkor {

namespace {

// The rule of 100 dashes separates the header from the categories and opens the end.
const std::string kRule(100, '-');

}  // namespace

void ListingHeader(ExportLog& log, const ListingStamp& stamp) {
  ExportLogAddLine(log, std::string("Дата:  "_w) + stamp.Date);
  ExportLogAddLine(log, std::string("Время:  "_w) + stamp.Time);
  ExportLogAddLine(log, std::string("Версия программы:  "_w) + stamp.Version);
  ExportLogAddLine(log, "");
  ExportLogAddLine(log, "Экспорт структуры базы данных по категориям"_w);
  ExportLogAddLine(log, "с присвоением номера элемента в соответствующей категории"_w);
  ExportLogAddLine(log, kRule);
  ExportLogAddLine(log, "");
}

void ListingProtocol(ExportLog& log, std::string_view protocolText) {
  ExportLogAddLine(log, std::string("Протокол связи:  "_w) + std::string(protocolText));
  ExportLogAddLine(log, "");
}

void ListingEnd(ExportLog& log) {
  ExportLogAddLine(log, kRule);
  ExportLogAddLine(log, "Конец структуры"_w);
}

ListingCategory::ListingCategory(ExportLog& log, std::string_view heading, Variant variant)
    : log_(log), variant_(variant) {
  ExportLogAddLine(log_, heading);
}

void ListingCategory::Add(std::string line) {
  // Element lines bypass ExportLogAddLine and are counted, so Close knows whether any came.
  log_.Lines.push_back(std::move(line));
  ++lines_;
}

void ListingCategory::Close() {
  // The legacy wording has no leading dots.
  if (lines_ == 0) ExportLogAddLine(log_, variant_ == Variant::Legacy ? "   отсутствуют."_w : "...   отсутствуют."_w);
  ExportLogAddLine(log_, "");
}

std::string ListingElement(int number) { return std::string("ЭЛЕМЕНТ "_w) + Fmt3(number) + ": "; }

void PadRight(std::string& text, std::size_t width) {
  // Padding never truncates: a text already `width` bytes or longer is left as it is.
  if (text.size() < width) text.append(width - text.size(), ' ');
}

std::string ListingDeviceLine(int record, std::string_view path, int netNumber, dword serialNumber) {
  // record is 0-based; both the element number and the second bracketed field show record + 1.
  std::string line = ListingElement(record + 1);
  line += path;
  line += ',';
  PadRight(line, 26);
  line += "cетевой адрес "_w;  // the first letter is the Latin c
  line += std::to_string(netNumber) + ", ";
  PadRight(line, 44);
  // The 32-bit serial number is split into its high and low 16-bit halves; 0x00012345 gives 1 and
  // 9029.
  line += std::string("ПРОГ: [12] # ["_w) + std::to_string(record + 1) + "] # [" + Fmt5(serialNumber >> 16) + "] # [" +
          Fmt5(serialNumber & 0xFFFFu) + "] #";
  return line;
}

namespace {

// Numbers joined by ", ".
std::string NumberList(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) {
    if (!out.empty()) out += ", ";
    out += std::to_string(n);
  }
  return out;
}

// " > Номера групп: [ 1, 5 ]", or the words for no group at all.
std::string GroupsPart(const std::vector<int>& groups) {
  // An empty group list yields the refusal text instead of empty brackets.
  if (groups.empty()) return std::string("Доступ запрещен"_w);
  return Cat("Номера групп: [ "_w, NumberList(groups), " ]");
}

}  // namespace

std::string ListingUserAccessLine(const TUser& user, int configuration, const std::vector<int>& groups) {
  // configuration is 0-based and is printed as configuration + 1.
  return Cat(ListingElement(user.Number), "Пользователь "_w, Fmt3(user.Number), " ", user.Fio.str(),
             " > Конфигурация № "_w, Fmt3(configuration + 1), " > ", GroupsPart(groups));
}

std::string ListingConfigurationLine(int configuration, const std::vector<int>& users, const std::vector<int>& groups) {
  return Cat(ListingElement(configuration + 1), "Конфигурация № "_w, Fmt3(configuration + 1), " > ",
             "Пользователи: [ "_w, NumberList(users), " ] > ", GroupsPart(groups));
}

std::string ListingUserLine(const TUser& user, Variant variant) {
  if (variant == Variant::Legacy) {
    // Name and post stand even when empty; the access has categories of its own.
    std::string line = Cat(ListingElement(user.Number), "Пользователь "_w, Dec(user.Number), " ", user.Fio.str(), " ",
                           user.Post.str());
    // User number 1 is marked as the administrator.
    if (user.Number == 1) line += " (администратор)"_w;
    return line;
  }
  // Here an empty name or post is left out rather than written as a blank field.
  std::string line = Cat("ЭЛЕМЕНТ "_w, Fmt3(user.Number), ":", " Пользователь "_w, Dec(user.Number));
  if (!user.Fio.empty()) line += " " + user.Fio.str();
  if (!user.Post.empty()) line += " " + user.Post.str();
  if (user.Number == 1) line += " (администратор)"_w;
  line += ", доступ к группам"_w;
  std::string groups;
  // Null group pointers are skipped; the numbers keep the order of user.Groups, without sorting or
  // removing duplicates.
  for (const TGroup* g : user.Groups) {
    if (!g) continue;
    if (!groups.empty()) groups += ", ";
    groups += std::to_string(g->Number);
  }
  // With no group the line ends with the refusal word; otherwise it lists the numbers in brackets.
  if (groups.empty())
    line += " запрещен"_w;
  else
    line += ": [" + groups + "]";
  return line;
}

}  // namespace velkor
