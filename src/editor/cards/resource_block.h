#pragma once
// The resource block of the module and adapter cards: for zones, TM inputs,
// SET inputs and outputs, an add button, the device's capacity and the
// number in use. A kind can be added while fewer are in use than the device
// has.

#include <QGroupBox>
#include <array>

#include "cards/card.h"

class QLabel;
class QPushButton;

namespace velkor::editor {

class ResourceBlock : public QGroupBox {
  Q_OBJECT
 public:
  // `card`: "Controller" or "Adapter", the middle of the controls' names
  // ("BitBtnAdapterZoneAdd", "LabelAdapterZonesUsed").
  ResourceBlock(CardContext& context, const char* card, const QString& title, QWidget* parent);

  // The capacities and use of the device the card shows.
  void ShowResources(const Element* device);

  // The add buttons: each adds to the selected device.
  void BitBtnAdapterAddZoneClick();
  void BitBtnAdapterReaderAddClick();
  void BitBtnAdapterSetInputAddClick();
  void BitBtnAdapterOutputAddClick();

 private:
  CardContext& ctx_;
  std::array<QPushButton*, 4> add_{};
  std::array<QLabel*, 4> total_{}, used_{};
};

}  // namespace velkor::editor
