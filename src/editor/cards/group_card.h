#pragma once
// The group card (TabSheetGroup): its first page holds what the panel uses
// (number, room, name, arming and disarming, delays, reactions, keyboards,
// the users with access and the renumber button), its second what only the
// monitoring station's database keeps (guarding schedule, long-term
// guarding, alarm delay). The legacy program has the first page only, with
// the room described in a box of its own.

#include <array>
#include <vector>

#include "cards/card.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace velkor::editor {

class ReactionCombo;
class TwoPartEdit;

class GroupCard : public Card {
  Q_OBJECT
 public:
  GroupCard(CardContext& context, QWidget* parent);

  void ShowGroup();
  // Turns PageControlGroup to "Основная конфигурация группы".
  void ShowMainPage();

 private:
  QWidget* BuildMainPage();
  QWidget* BuildAddPage();
  void ShowArming(const TGroup& group);
  void ShowKeyboards(const TGroup& group);
  void ShowSchedule(TGroup& group);

  void GroupChangeEvent(QObject* sender);
  void GroupAddChangeEvent(QObject* sender);
  void BitBtnGroupAccessesClick();
  void BitBtnGroupChangeNumberClick();

  QTabWidget* pageControlGroup_ = nullptr;
  // First page.
  QLineEdit* editGroupNumber_ = nullptr;
  QLineEdit* editGroupRoomNumber_ = nullptr;
  TwoPartEdit* name_ = nullptr;
  QCheckBox* bitCheckBoxGroupKeyboardAccess_ = nullptr;
  QLabel* labelGroupSetAccess_ = nullptr;
  QRadioButton* radioButtonGroupAnd_ = nullptr;
  QRadioButton* radioButtonGroupOr_ = nullptr;
  QSpinBox* spinEditGroupWaitSet_ = nullptr;
  QSpinBox* spinEditGroupWaitOpen_ = nullptr;
  ReactionCombo* comboBoxGroupReactionSet_ = nullptr;
  ReactionCombo* comboBoxGroupReactionOpen_ = nullptr;
  QListWidget* checkListBoxGroupKeyboards_ = nullptr;
  std::vector<TAdapter*> keyboards_;  // the device of each row of the list
  // Second page (none in the legacy program): per day, from, to and the
  // day off.
  QWidget* groupBoxSchedule_ = nullptr;
  std::array<QLineEdit*, 7> guardFrom_{}, guardTo_{};
  std::array<QCheckBox*, 7> dayOff_{};
  QCheckBox* bitCheckBoxGroupGroupAddLong_ = nullptr;
  QCheckBox* bitCheckBoxGroupGroupAddLock_ = nullptr;
  QCheckBox* bitCheckBoxGroupGroupAddPart_ = nullptr;
  QCheckBox* bitCheckBoxGroupGroupAddAuto_ = nullptr;
  QLineEdit* editGroupGroupAddLong_ = nullptr;
  QSpinBox* spinEditGroupGroupAddMin_ = nullptr;
  QSpinBox* spinEditGroupGroupAddSec_ = nullptr;
};

}  // namespace velkor::editor
