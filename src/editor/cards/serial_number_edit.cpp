#include "cards/serial_number_edit.h"

#include <optional>

namespace velkor::editor {

namespace {

constexpr int kGroup = 5;
constexpr int kRightGroupAt = kGroup + 2;  // after "--"

// A group of five positions; nothing when it is above 65535.
std::optional<dword> Group(const QString& text, int at) {
  dword value = 0;
  for (int i = at; i < at + kGroup; ++i) {
    const QChar c = i < text.size() ? text[i] : QChar();
    value = value * 10 + (c >= QLatin1Char('1') && c <= QLatin1Char('9') ? static_cast<dword>(c.unicode() - '0') : 0u);
  }
  if (value > 65535) return std::nullopt;
  return value;
}

}  // namespace

QString SerialNumberText(dword serial) {
  return QStringLiteral("%1--%2")
      .arg(serial >> 16, kGroup, 10, QLatin1Char('0'))
      .arg(serial & 0xFFFFu, kGroup, 10, QLatin1Char('0'));
}

SerialNumberValue ParseSerialNumber(const QString& text) {
  const std::optional<dword> left = Group(text, 0);
  const std::optional<dword> right = Group(text, kRightGroupAt);
  return {right.value_or(0) + left.value_or(0) * 65536u, left && right};
}

SerialNumberEdit::SerialNumberEdit(const char* name, QWidget* parent) : QLineEdit(parent) {
  setObjectName(QString::fromLatin1(name));
  // Every digit optional: a position left blank counts 0, and the edit can
  // be left whatever it holds.
  setInputMask(QStringLiteral("00000--00000"));
}

void SerialNumberEdit::ShowSerialNumber(dword serial) { setText(SerialNumberText(serial)); }

// The display text keeps every position, blanks included.
SerialNumberValue SerialNumberEdit::SerialNumber() const { return ParseSerialNumber(displayText()); }

}  // namespace velkor::editor
