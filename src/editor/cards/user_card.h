#pragma once
// The user card (TabSheetUser): the user's name and post, the groups the
// user may arm and disarm, the PIN code and the TM key or RFID card (read
// at the port and its type told, except in the legacy program).

#include <vector>

#include "cards/card.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace velkor::editor {

class TwoPartEdit;

class UserCard : public Card {
  Q_OBJECT
 public:
  UserCard(CardContext& context, QWidget* parent);

  void ShowUser();

 private:
  void UserChangeEvent(QObject* sender);
  void ShowGroupRights(const TUser& user);
  // The identifier's type from what the edit holds.
  void ShowIdentifierType();
  void ReadIdentifireClick();

  TwoPartEdit* editUserFIO_ = nullptr;
  QLineEdit* editUserPost_ = nullptr;
  QListWidget* checkListBoxUserGroups_ = nullptr;
  std::vector<TGroup*> listedGroups_;  // the group of each row of the list
  QLineEdit* editUserPinCode_ = nullptr;
  QLineEdit* editUserIdentificator_ = nullptr;
  QPushButton* readIdentifire_ = nullptr;  // none in the legacy program
  QLineEdit* editIDinfo_ = nullptr;        // none in the legacy program
  QPushButton* bitBtnUserChangeNumber_ = nullptr;
};

}  // namespace velkor::editor
