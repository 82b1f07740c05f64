#pragma once
// The serial-number edit of the adapter and keyboard cards: five digits,
// "--", five digits; the element's SerialNumber holds the left group in its
// high 16 bits and the right group in its low 16 bits.

#include <QLineEdit>

#include "model/elements.h"

namespace velkor::editor {

struct SerialNumberValue {
  dword Value = 0;
  bool Valid = true;  // false when a group was above 65535 (it counts 0)
};

// The edit's text of a serial number: "%5.5d--%5.5d".
QString SerialNumberText(dword serial);
// Each group read position by position; a position that holds no digit 1 to
// 9 counts 0.
SerialNumberValue ParseSerialNumber(const QString& text);

class SerialNumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  SerialNumberEdit(const char* name, QWidget* parent);

  void ShowSerialNumber(dword serial);
  SerialNumberValue SerialNumber() const;
};

}  // namespace velkor::editor
