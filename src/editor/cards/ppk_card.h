#pragma once
// The panel card (TabSheetPPK): the panel's settings and "Добавить модуль".

#include "cards/card.h"

class QComboBox;

namespace velkor::editor {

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

  QComboBox* comboBoxPPKWorkRegim_ = nullptr;
};

}  // namespace velkor::editor
