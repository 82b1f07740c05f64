#pragma once
// The read-only attributes at the top of the zone, output, SET input and TM
// input cards: the element's number on its device and, on a row of its own
// (a device's path is long), the device itself. The number is shown only
// when the device has more than one element of the kind; a card adds its
// own fields (group, number in the group) on the rows below.

#include <QGroupBox>

#include "model/database.h"

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;

namespace velkor::editor {

class OwnerBlock : public QGroupBox {
  Q_OBJECT
 public:
  // The number's label reads `onModule` or `onBusDevice` by the device's
  // placement; `numberEdit` and `ownerEdit` name the two fields.
  OwnerBlock(const QString& title, const QString& onModule, const QString& onBusDevice, const char* numberEdit,
             const char* ownerEdit, QWidget* parent);

  void ShowOwner(const Database& db, const TAdapter& owner, int capacity, int number);
  // A read-only field with its label at the end of `row` (0 the number's,
  // 1 the device's, 2 and on new rows).
  QLineEdit* AddField(int row, const QString& label, const char* name, int width);

 private:
  QHBoxLayout* Row(int row);

  QVBoxLayout* rows_ = nullptr;
  QString onModule_, onBusDevice_;
  QLabel* numberLabel_ = nullptr;
  QLabel* ownerLabel_ = nullptr;
  QLineEdit* number_ = nullptr;
  QLineEdit* owner_ = nullptr;
};

// An attribute field that applies is aqua with its value; one that does not
// is empty on the button face.
void ShowAttribute(QLineEdit* field, bool applies, const QString& text);

}  // namespace velkor::editor
