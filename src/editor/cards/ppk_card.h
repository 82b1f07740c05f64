#pragma once
// The panel card (TabSheetPPK): the panel's name, protocol and the fields
// the protocol needs, the restart check, the panel's reactions and "Добавить
// модуль". Which fields apply follows the protocol; the handler stores only
// what an applicable field reports. The legacy program's card has an RS-232
// group with the card's PIN and the radio channel's telegram routes in
// place of the numbers, the GSM block and the restart check.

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
  void BuildCurrent();
  void BuildLegacy();
  // The reactions box; `count`: tamper, power and 220 V, and capture when 4.
  QWidget* BuildReactions(std::size_t count);
  QWidget* BuildAddModule();
  // The fields that follow the protocol.
  void ShowCurrentFields(TPPK& ppk);
  void ShowLegacyFields(TPPK& ppk);
  void ShowControlCanal(TPPK& ppk, bool applicable);

  void PPKChangeEvent(QObject* sender);
  void BitBtnPPKAddModuleClick();
  // Connects a control's user changes to PPKChangeEvent.
  void Watch(QLineEdit* edit);
  void Watch(QSpinBox* spin);
  void Watch(QComboBox* combo);

  const bool legacy_;
  QLineEdit* editPPKName_ = nullptr;
  QComboBox* comboBoxPPKWorkRegim_ = nullptr;
  QSpinBox* spinEditPPKNumber_ = nullptr;
  QSpinBox* spinEditPPKNetNumber_ = nullptr;
  QGroupBox* groupBoxPPKGSM_ = nullptr;
  QLabel* labelPPKMobNumberPCN_ = nullptr;
  QLabel* labelPPKNumberSMS_ = nullptr;
  // The phone numbers: with the "+380" mask, plain in the legacy program.
  QLineEdit* mobNumberPCN_ = nullptr;
  QLineEdit* editPPKNumberSRP_ = nullptr;
  QLineEdit* numberSMS_ = nullptr;
  QLineEdit* editPPKPinCode_ = nullptr;  // the legacy program's only
  QGroupBox* groupBoxPPKRadio_ = nullptr;
  QLineEdit* editPPKRadioAddressPCO_ = nullptr;
  QLineEdit* editPPKRadioAddressPPK_ = nullptr;
  QComboBox* comboBoxPPKControlCanal_ = nullptr;
  QSpinBox* spinEditPPKResetReasons_ = nullptr;
  QSpinBox* spinEditPPKResetTimeOut_ = nullptr;
  // The telegram routes, from and to of each (the legacy program's only).
  std::array<QLineEdit*, 8> editPPKRetrans_{};
  // Tamper, power, 220 V, capture (none in the legacy program).
  std::array<ReactionCombo*, 4> reactions_{};
};

}  // namespace velkor::editor
