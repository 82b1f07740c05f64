#pragma once
// The module card (TabSheetController): a plug-in module, the base
// module's 8 or 16 zones, its zone reaction time, the filter of the
// "Ворсан - ПУП" module (not in the legacy program) and the resource block.

#include "cards/card.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace velkor::editor {

class ResourceBlock;
class ZoneTimeCombo;

class ModuleCard : public Card {
  Q_OBJECT
 public:
  ModuleCard(CardContext& context, QWidget* parent);

  void ShowModule();

 private:
  void ControllerChangeEvent(QObject* sender);

  QLineEdit* editControllerController_ = nullptr;
  QWidget* panelControllerAdditionZones_ = nullptr;
  QRadioButton* radioButtonController1_ = nullptr;
  QRadioButton* radioButtonController2_ = nullptr;
  QLineEdit* editControllerLocate_ = nullptr;
  ZoneTimeCombo* comboBoxControllerZonesControlTime_ = nullptr;
  QCheckBox* bitCheckBoxController_ = nullptr;  // none in the legacy program
  ResourceBlock* resources_ = nullptr;
};

}  // namespace velkor::editor
