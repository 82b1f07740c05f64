#pragma once
// The panel card (TabSheetPPK): the panel's name, protocol and the fields
// the protocol needs, the restart check, the panel's reactions and "Добавить
// модуль". Which fields apply follows the protocol; the handler stores only
// what an applicable field reports.

#include <array>

#include "cards/card.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace velkor::editor {

class ReactionCombo;

class PPKCard : public Card {
  Q_OBJECT
 public:
  PPKCard(CardContext& context, QWidget* parent);

  void ShowPPK();
  // The protocol list in force (the full one in service mode) with the
  // panel's protocol chosen; ProtectionRefresh runs it as well.
  void ShowProtocols();

 private:
  void PPKChangeEvent(QObject* sender);
  void BitBtnPPKAddModuleClick();
  // Connects a control's user changes to PPKChangeEvent.
  void Watch(QLineEdit* edit);
  void Watch(QSpinBox* spin);
  void Watch(QComboBox* combo);

  QLineEdit* editPPKName_ = nullptr;
  QComboBox* comboBoxPPKWorkRegim_ = nullptr;
  QSpinBox* spinEditPPKNumber_ = nullptr;
  QSpinBox* spinEditPPKNetNumber_ = nullptr;
  QGroupBox* groupBoxPPKGSM_ = nullptr;
  QLabel* labelPPKMobNumberPCN_ = nullptr;
  QLabel* labelPPKNumberSMS_ = nullptr;
  QLineEdit* maskEditPPKMobNumberPCN_ = nullptr;
  QLineEdit* editPPKNumberSRP_ = nullptr;
  QLineEdit* maskEditPPKNumberSMS_ = nullptr;
  QLineEdit* editPPKRadioAddressPCO_ = nullptr;
  QLineEdit* editPPKRadioAddressPPK_ = nullptr;
  QComboBox* comboBoxPPKControlCanal_ = nullptr;
  QSpinBox* spinEditPPKResetReasons_ = nullptr;
  QSpinBox* spinEditPPKResetTimeOut_ = nullptr;
  // Tamper, power, 220 V, capture.
  std::array<ReactionCombo*, 4> reactions_{};
};

}  // namespace velkor::editor
