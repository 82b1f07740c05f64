/*
 * Builds and runs the user card. The name, post, PIN and identifier edits, the group rights list
 * and the renumber button each pass themselves to UserChangeEvent, which writes the matching field
 * of the user selected in the rooms tree. ShowUser fills the controls under a Filling guard, so
 * the signals that filling sets off change nothing. listedGroups_ is rebuilt alongside the list
 * rows, so a tick can be matched to its group by row. A read identifier goes through the same
 * change path as a typed one.
 */
#include "cards/user_card.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "cards/card_layout.h"
#include "cards/two_part_edit.h"
#include "model/card_rules.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// The rights list in four columns: its rows run down a column and on into
// the next, and the list scrolls sideways.
class FourColumnList : public QListWidget {
 public:
  // Items flow top to bottom and wrap, so each column fills before the next begins. With the
  // vertical bar off, further rows spill into more columns, reached by the horizontal bar.
  explicit FourColumnList(QWidget* parent) : QListWidget(parent) {
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QListWidget::resizeEvent(event);
    // Each cell is a quarter of the viewport wide, so four columns fit at any width; the height is
    // a text line plus 4 pixels. It is computed after the base class has resized the viewport.
    setGridSize(QSize(viewport()->width() / 4, fontMetrics().height() + 4));
  }
};

}  // namespace

UserCard::UserCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetUser", parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  auto* attributes = CardGroup(QStringLiteral("  Атрибуты пользователя  "), this);
  auto* grid = CardGrid(attributes);
  // In the current program the name is split at 16 characters into edits of 59 and 43; the legacy
  // program uses one plain edit.
  editUserFIO_ = NameField(Doc().variant(), {"EditUserFIO", 59, "EditUserFIO1", 43}, attributes);
  editUserFIO_->setFixedHeight(kFieldHeight);
  editUserPost_ = CardEdit("EditUserPost", 200, attributes);
  grid->addWidget(CardLabel(QStringLiteral("Фамилия, имя, отчество пользователя:"), attributes), 0, 0, 1, 2);
  grid->addWidget(editUserFIO_, 1, 0, 1, 2);
  grid->addWidget(CardLabel(QStringLiteral("Должность пользователя:"), attributes), 2, 0);
  grid->addWidget(editUserPost_, 2, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(attributes);

  auto* rights = CardGroup(QStringLiteral("  Право доступа к группе:  "), this);
  auto* rightsColumn = new QVBoxLayout(rights);
  rightsColumn->setContentsMargins(4, 1, 4, 3);
  checkListBoxUserGroups_ = new FourColumnList(rights);
  checkListBoxUserGroups_->setObjectName(QStringLiteral("CheckListBoxUserGroups"));
  rightsColumn->addWidget(checkListBoxUserGroups_);
  column->addWidget(rights, 1);

  auto* identifier = CardGroup(QStringLiteral("  Идентификатор пользователя  "), this);
  auto* idGrid = CardGrid(identifier);
  editUserPinCode_ = CardEdit("EditUserPinCode", 8, identifier);
  editUserPinCode_->setFixedWidth(70);
  editUserIdentificator_ = CardEdit("EditUserIdentificator", 16, identifier);
  editUserIdentificator_->setFixedWidth(118);
  // This choice sets the identifier label and whether the read button and the type field exist; in
  // the legacy program readIdentifire_ and editIDinfo_ stay null.
  const bool legacy = Doc().variant() == Variant::Legacy;
  idGrid->addWidget(CardLabel(QStringLiteral("PIN - код (администратор 6-8 цифр, пользователь 4-8 цифр):"), identifier),
                    0, 0, 1, 3);
  idGrid->addWidget(editUserPinCode_, 1, 0);
  idGrid->addWidget(CardLabel(legacy ? QStringLiteral("Идентификатор (HEX - формат, 16 символов):")
                                     : QStringLiteral("Идентификатор TM / RFID (16 HEX-символов):"),
                              identifier),
                    2, 0, 1, 2);
  idGrid->addWidget(editUserIdentificator_, 2, 2);
  // The legacy program neither reads identifiers nor tells their type.
  if (!legacy) {
    readIdentifire_ = new QPushButton(QStringLiteral("Читать ТМ / RFID"), identifier);
    readIdentifire_->setObjectName(QStringLiteral("ReadIdentifire"));
    readIdentifire_->setToolTip(QStringLiteral("Чтение идентификатора с УВИ"));
    editIDinfo_ = CardEdit("EditIDinfo", 4, identifier);
    editIDinfo_->setReadOnly(true);
    editIDinfo_->setFixedWidth(50);
    idGrid->addWidget(readIdentifire_, 3, 0);
    idGrid->addWidget(CardLabel(QStringLiteral("Тип идентификатора:"), identifier), 3, 1, Qt::AlignRight);
    idGrid->addWidget(editIDinfo_, 3, 2);
    connect(readIdentifire_, &QPushButton::clicked, this, &UserCard::ReadIdentifireClick);
  }
  idGrid->setColumnStretch(1, 1);
  column->addWidget(identifier);

  bitBtnUserChangeNumber_ = new QPushButton(QStringLiteral("Изменить номер пользователя"), this);
  bitBtnUserChangeNumber_->setObjectName(QStringLiteral("BitBtnUserChangeNumber"));
  column->addWidget(bitBtnUserChangeNumber_, 0, Qt::AlignLeft);

  // Each control sends itself so that UserChangeEvent knows which field to write. The signals used
  // here, TextEdited and textEdited, are not emitted by SetText or setText.
  connect(editUserFIO_, &TwoPartEdit::TextEdited, this, [this] { UserChangeEvent(editUserFIO_); });
  for (QLineEdit* edit : {editUserPost_, editUserPinCode_, editUserIdentificator_})
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { UserChangeEvent(edit); });
  // itemChanged also fires while ShowGroupRights sets check states; because ShowUser holds
  // Filling, UserChangeEvent ignores those.
  connect(checkListBoxUserGroups_, &QListWidget::itemChanged, this,
          [this] { UserChangeEvent(checkListBoxUserGroups_); });
  connect(bitBtnUserChangeNumber_, &QPushButton::clicked, this, [this] { UserChangeEvent(bitBtnUserChangeNumber_); });
}

void UserCard::ShowUser() {
  TUser* user = ctx_.editor.CurrentElement ? std::get_if<TUser>(ctx_.editor.CurrentElement) : nullptr;
  if (!user) return;
  const Filling filling(*this);
  editUserFIO_->SetText(Qs(user->Fio));
  editUserPost_->setText(Qs(user->Post));
  editUserPost_->setCursorPosition(0);
  ShowGroupRights(*user);
  editUserPinCode_->setText(Qs(user->PinCode));
  editUserIdentificator_->setText(Qs(user->Identifier));
  // What the edit shows is what the user keeps: in upper case.
  user->Identifier = StoredIdentifier(user->Identifier);
  ShowIdentifierType();
}

void UserCard::ShowGroupRights(const TUser& user) {
  QListWidget* list = checkListBoxUserGroups_;
  const auto& rows = Doc().Db().GroupList;
  listedGroups_.clear();
  // With no groups, the list is emptied and listedGroups_ stays empty, so UserChangeEvent gathers
  // no ticks.
  if (rows.empty()) {
    list->clear();
    return;
  }
  // Refilled out of sight, the list stays where the user had scrolled it.
  list->setVisible(false);
  // The scroll position is read before clear() drops the items. It is put back only after
  // doItemsLayout has laid out the new rows, so it is not clipped against an empty range.
  const int horizontal = list->horizontalScrollBar()->value();
  list->clear();
  for (const ListRow<TGroup>& row : rows) {
    auto* item = new QListWidgetItem(Qs(row.Text), list);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // A row is ticked when its group pointer is among the user's groups; pointers are compared,
    // not names.
    const bool held = std::find(user.Groups.begin(), user.Groups.end(), row.Item) != user.Groups.end();
    item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
    // Rows are pushed in list order, so list row i is the group listedGroups_[i].
    listedGroups_.push_back(row.Item);
  }
  list->setVisible(true);
  list->doItemsLayout();
  list->horizontalScrollBar()->setValue(horizontal);
}

void UserCard::ShowIdentifierType() {
  if (!editIDinfo_) return;
  editIDinfo_->setText(QString::fromLatin1(IdentifierType(Cp(editUserIdentificator_->text()))));
}

void UserCard::UserChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    // Changes made while the card is filling, or when no user is selected in the rooms tree, are
    // dropped.
    if (IsFilling() || !SelectedElement<TUser>(TreeId::Rooms)) return;
    auto change = [this](auto apply) { ChangeSelected<TUser>(TreeId::Rooms, apply); };
    if (sender == editUserFIO_) {
      const std::string text = Cp(editUserFIO_->Text());
      change([&](TUser& u) { u.Fio = text; });
    } else if (sender == editUserPost_) {
      const std::string text = Cp(editUserPost_->text());
      change([&](TUser& u) { u.Post = text; });
    } else if (sender == editUserPinCode_) {
      const std::string text = Cp(editUserPinCode_->text());
      change([&](TUser& u) { u.PinCode = text; });
    } else if (sender == editUserIdentificator_) {
      // The identifier is stored in its StoredIdentifier form while the edit keeps what was typed;
      // the type field is then retold from the edit.
      const std::string text = StoredIdentifier(Cp(editUserIdentificator_->text()));
      change([&](TUser& u) { u.Identifier = text; });
      ShowIdentifierType();
    } else if (sender == checkListBoxUserGroups_) {
      std::vector<std::pair<TGroup*, bool>> ticks;
      ticks.reserve(listedGroups_.size());
      // The loop stops at the shorter of the list and listedGroups_. Every listed group is passed
      // with its tick, checked or not, for ChangeUserGroups to apply.
      for (int i = 0; i < checkListBoxUserGroups_->count() && i < static_cast<int>(listedGroups_.size()); ++i)
        ticks.emplace_back(listedGroups_[static_cast<std::size_t>(i)],
                           checkListBoxUserGroups_->item(i)->checkState() == Qt::Checked);
      change([&](TUser& u) { ChangeUserGroups(u, ticks); });
    } else if (sender == bitBtnUserChangeNumber_) {
      RunEditCommand(
          ctx_, [this](Database& db) { return RenumberUser(db, ctx_.host, ctx_.dialogs, ctx_.editor.TreeTabIndex); });
    }
  });
}

void UserCard::ReadIdentifireClick() {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    std::string value;
    // When ReadIdentifier reports failure, the edit is left as it was.
    if (!ctx_.ReadIdentifier(value)) return;
    editUserIdentificator_->setText(QString::fromLatin1(value));
    // setText emits no textEdited, so the change is passed on by hand: the read value is stored
    // and its type shown, as if it had been typed.
    UserChangeEvent(editUserIdentificator_);
    editUserIdentificator_->setFocus();
  });
}

}  // namespace velkor::editor
