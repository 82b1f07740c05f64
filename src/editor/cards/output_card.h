#pragma once
// The output card (TabSheetOutput): what the output switches, how it
// reacts, its special kinds (group status, fire reset) and the list of
// everything that refers to it.

#include "cards/card.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velkor::editor {

class OwnerBlock;

class OutputCard : public Card {
  Q_OBJECT
 public:
  OutputCard(CardContext& context, QWidget* parent);

  void ShowOutput();

 private:
  void OutputChangeEvent(QObject* sender);
  // The kind combo and the controls that depend on it.
  void ShowReactionBlock(TOutput& output);
  void ChangeSpecialKind(QCheckBox* box, bool checked);
  void BitBtnOutputUsesClick();

  const bool legacy_;
  OwnerBlock* attributes_ = nullptr;
  QLineEdit* editOutputName_ = nullptr;
  QLineEdit* editOutputLocation_ = nullptr;
  QComboBox* comboBoxOutputReactionKind_ = nullptr;
  QSpinBox* spinEditOutputReactionWait_ = nullptr;
  QWidget* timeBox_ = nullptr;  // the box with the label behind it
  QCheckBox* bitCheckBoxOutputWorkTime_ = nullptr;
  QLabel* labelOutputWorkTime_ = nullptr;  // seen while the narrowed box shows only its square
  QComboBox* comboBoxOutputReactionTime_ = nullptr;
  QLabel* labelOutputMinutes_ = nullptr;
  QCheckBox* bitCheckBoxOutputInverse_ = nullptr;  // none in the legacy program
  QCheckBox* bitCheckBoxOutputAlarmToOpen_ = nullptr;
  QCheckBox* bitCheckBoxOutputAlarmToNorma_ = nullptr;
  QLabel* labelOutputBrace_ = nullptr;
  QLabel* labelOutputOr_ = nullptr;
  QLabel* labelOutputEndless_ = nullptr;
  QCheckBox* bitCheckBoxOutputForGroups_ = nullptr;
  QCheckBox* bitCheckBoxOutputForFire_ = nullptr;
  QPushButton* bitBtnOutputUses_ = nullptr;
  QPushButton* bitBtnOutputChangeNumber_ = nullptr;
};

}  // namespace velkor::editor
