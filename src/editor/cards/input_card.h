#pragma once
// What the SET input card and the TM input card share: read-only fields
// for the input's number, its device and its group, and the renumber
// button, shown only in the hardware tree.

#include "cards/card.h"

class QLineEdit;
class QPushButton;

namespace velkor::editor {

class OwnerBlock;

struct InputCardTexts {
  const char* page;
  QString title;
  const char* numberEdit;
  const char* ownerEdit;
  QString groupLabel;
  const char* groupEdit;
  const char* button;
  QString buttonOnModule, buttonOnBusDevice;
};

class InputCard : public Card {
  Q_OBJECT
 protected:
  InputCard(CardContext& context, const InputCardTexts& texts, QWidget* parent);

  // The fields of an input of `capacity` on its device.
  void ShowInput(const TInputBase& input, int capacity);

  QPushButton* renumber_ = nullptr;

 private:
  InputCardTexts texts_;
  OwnerBlock* attributes_ = nullptr;
  QLineEdit* group_ = nullptr;
};

}  // namespace velkor::editor
