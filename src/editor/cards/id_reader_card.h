#pragma once
// The TM input card (TabSheetIDReader): an input for a touch-memory or RFID
// reader, of one group or common to all.

#include "cards/input_card.h"

namespace velkor::editor {

class IDReaderCard : public InputCard {
  Q_OBJECT
 public:
  IDReaderCard(CardContext& context, QWidget* parent);

  void ShowIDReader();

 private:
  void IDReaderChangeEvent(QObject* sender);
};

}  // namespace velkor::editor
