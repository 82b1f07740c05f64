/*
 * Checks the number fields of the add and renumber dialogs before such a dialog may close.
 * DialogNumber reads a field's whole text as a long, or gives nothing. FirstFailure walks a list
 * of Rules, each tying one field to an inclusive range and to the message, title and control name
 * to report, and returns the first field that is not a number in its range. ValidateNumberDialog
 * picks the rule list by dialog kind and variant. The order of each list decides which failure is
 * shown when several fields are wrong.
 */
#include "host/number_dialogs.h"

#include <cerrno>
#include <cstdlib>

#include "text/cp1251.h"

namespace velkor {

std::optional<long> DialogNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // One leading sign is allowed; a "-" or "+" with nothing after it leaves no digits and is
  // rejected just below.
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  // Only digits may follow the sign, so blanks, a second sign or "1.5" fail here, before strtol,
  // which would skip leading blanks and stop at the first non-digit: " 12" gives nothing rather
  // than 12.
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  // errno is reset because strtol only sets it and never clears it; a text too long for a long,
  // such as twenty nines, then gives ERANGE and nothing rather than the clamped LONG_MAX.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno == ERANGE || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

namespace {

struct Rule {
  const DialogEdit* edit;
  long min, max;
  std::string_view message, title, field;
};

// The upper bound for fields without a limit of their own: the largest 32-bit int, so any positive
// number up to it passes.
constexpr long kNoMax = 2147483647L;

constexpr std::string_view kGroupMessage = "Значение в поле номера группы должно быть в пределах от 1 до 128"_w;
constexpr std::string_view kGroupTitle = "Ошибка номера группы"_w;

std::optional<DialogFailure> FirstFailure(std::initializer_list<Rule> rules) {
  for (const Rule& r : rules) {
    auto n = DialogNumber(r.edit->Text);
    // A text that is not a number fails just as a number outside the range does; "0" or "abc" in a
    // group field both fail the 1..128 rule.
    if (!n || *n < r.min || *n > r.max)
      return DialogFailure{std::string(r.message), std::string(r.title), std::string(r.field)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<DialogFailure> ValidateNumberDialog(NumberDialogKind kind, const NumberDialogs& d, Variant variant) {
  const bool legacy = variant == Variant::Legacy;
  switch (kind) {
    case NumberDialogKind::Adapter:
      return FirstFailure(
          {{&d.EditSaNumber, 1, 31, "Значение в поле номера адаптера должно быть в пределах от 1 до 31"_w,
            "Ошибка номера адаптера"_w, "EditSaNumber"}});
    // The controller dialog has no free number field to check, so it may always close.
    case NumberDialogKind::Controller: return std::nullopt;
    case NumberDialogKind::Zone: {
      const Rule number{
          &d.EditZoneNumber, 1, kNoMax, "Неправильное значение в поле номера шлейфа"_w, "Ошибка номера шлейфа"_w,
          "EditZoneNumber"};
      const Rule group{&d.EditZoneGroupNumber, 1, 128, kGroupMessage, kGroupTitle, "EditZoneGroupNumber"};
      // Only the legacy program also checks the number in the group, and only after the zone and
      // group numbers have passed.
      if (!legacy) return FirstFailure({number, group});
      return FirstFailure({number,
                           group,
                           {&d.EditZoneInGroupNumber, 1, 16,
                            "Значение в поле номера шлейфа в группе должно быть в пределах от 1 до 16"_w,
                            "Ошибка номера шлейфа в группе"_w, "EditZoneInGroupNumber"}});
    }
    case NumberDialogKind::Output:
      return FirstFailure({{&d.EditOutputNumber, 1, kNoMax, "Неправильное значение в поле номера управляемого выхода"_w,
                            "Ошибка номера управляемого выхода"_w, "EditOutputNumber"}});
    case NumberDialogKind::SetInput:
      return FirstFailure(
          {{&d.EditSetInputNumber, 1, kNoMax, "Неправильное значение в поле номера входа SET"_w,
            "Ошибка номера входа SET"_w, "EditSetInputNumber"},
           {&d.EditSetInputGroupNumber, 1, 128, kGroupMessage, kGroupTitle, "EditSetInputGroupNumber"}});
    case NumberDialogKind::IDReader: {
      const Rule number{&d.EditIDReaderNumber,
                        1,
                        kNoMax,
                        "Неправильное значение в поле номера ID считывателя"_w,
                        "Ошибка номера ID считывателя"_w,
                        "EditIDReaderNumber"};
      // The group field is checked only when its box is ticked, except in the legacy program,
      // which checks it every time.
      if (!d.IDReaderGroupCheck && !legacy) return FirstFailure({number});
      return FirstFailure(
          {number, {&d.EditIDReaderGroupNumber, 1, 128, kGroupMessage, kGroupTitle, "EditIDReaderGroupNumber"}});
    }
    case NumberDialogKind::Group:
      return FirstFailure({{&d.EditGroupNumber, 1, 128, kGroupMessage, kGroupTitle, "EditGroupNumber"}});
    case NumberDialogKind::User:
      return FirstFailure(
          {{&d.EditUserNumber, 1, 128, "Значение в поле номера пользователя должно быть в пределах от 1 до 128"_w,
            "Ошибка номера пользователя"_w, "EditUserNumber"}});
  }
  // Reached only by a kind value outside the enumerators.
  return std::nullopt;
}

}  // namespace velkor
