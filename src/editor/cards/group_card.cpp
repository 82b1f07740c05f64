/*
 * Builds the group card and moves a group's values between its controls and the selected TGroup.
 * The constructor builds the main page, and builds the add page only outside the legacy variant.
 * ShowGroup runs under Filling, writes every control from CurrentElement, and stops after the
 * first page when groupBoxSchedule_ is null. Each control's signal passes the control itself to
 * GroupChangeEvent or GroupAddChangeEvent. These find the field by comparing the sender and write
 * it through ChangeSelected on the rooms tree. When a change alters what other controls allow, the
 * handler shows the card again through ProcessViewCard.
 */
#include "cards/group_card.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "cards/card_layout.h"
#include "cards/reaction_combo.h"
#include "cards/two_part_edit.h"
#include "model/edit_commands.h"
#include "model/group_lists.h"
#include "number_dialogs.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// Index 0 is Monday. The same index picks the schedule arrays' entries, and index + 1 is the
// suffix in the controls' object names.
const std::array<QString, 7> kDays{QStringLiteral("Понедельник:"), QStringLiteral("Вторник:"),
                                   QStringLiteral("Среда:"),       QStringLiteral("Четверг:"),
                                   QStringLiteral("Пятница:"),     QStringLiteral("Суббота:"),
                                   QStringLiteral("Воскресение:")};
// Indices 5 and 6 (Saturday and Sunday) are at or above this value, so their labels get the red
// palette.
constexpr int kWeekend = 5;  // Saturday and Sunday are written in red
// The width in pixels the keyboard check box narrows to when SET inputs arm the group. The SET
// label starts at this x, so its text shows just right of the square.
constexpr int kNarrowAccess = 20;

// Used with a maximum of 255 for the entry and exit delays, which are stored as byte, and with 2
// and 59 for the alarm delay's minutes and seconds.
QSpinBox* DelaySpin(const char* name, int maximum, QWidget* parent) {
  QSpinBox* spin = CardSpin(name, parent);
  spin->setRange(0, maximum);
  spin->setFixedWidth(42);
  return spin;
}

// A time of day as the schedule keeps it: two digits, a colon, two digits.
QLineEdit* TimeEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The mask demands a digit in each of the four places. GroupAddChangeEvent stores displayText,
  // which keeps the colon and the mask's placeholders for digits not yet typed.
  edit->setInputMask(QStringLiteral("99:99"));
  edit->setFixedSize(40, 17);
  UseFieldColours(edit);
  return edit;
}

// A check list of two columns, filled top to bottom and scrolled sideways.
class TwoColumnList : public QListWidget {
 public:
  explicit TwoColumnList(QWidget* parent) : QListWidget(parent) {
    // Top to bottom with wrapping fills one column and then starts the next. Rows that do not fit
    // the list's fixed height therefore overflow sideways.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setUniformItemSizes(true);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // A cell half the viewport wide puts two columns in view. It is worked out again on each
    // resize because the viewport width changes. Each row is the font height plus 3 pixels.
    setGridSize(QSize(viewport()->width() / 2, fontMetrics().height() + 3));
    QListWidget::resizeEvent(event);
  }
};

// Unchecks both buttons of an exclusive pair.
void ClearPair(QRadioButton* a, QRadioButton* b) {
  // An auto-exclusive button that is checked cannot be unchecked by setChecked(false). The pair
  // leaves the exclusive mode while both are cleared and returns to it afterwards.
  for (QRadioButton* r : {a, b}) r->setAutoExclusive(false);
  a->setChecked(false);
  b->setChecked(false);
  for (QRadioButton* r : {a, b}) r->setAutoExclusive(true);
}

}  // namespace

// The page's objectName is "TabSheetGroup". The tab widget holds one page in the legacy variant
// and two otherwise.
GroupCard::GroupCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetGroup", parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  pageControlGroup_ = new QTabWidget(this);
  pageControlGroup_->setObjectName(QStringLiteral("PageControlGroup"));
  pageControlGroup_->setDocumentMode(true);
  pageControlGroup_->addTab(BuildMainPage(), QStringLiteral("Основная конфигурация группы"));
  // The legacy program keeps nothing for the monitoring station: its one
  // page needs no tab.
  if (Doc().variant() == Variant::Legacy)
    pageControlGroup_->tabBar()->hide();
  else
    pageControlGroup_->addTab(BuildAddPage(), QStringLiteral("Дополнительно для ПЦН *"));
  column->addWidget(pageControlGroup_);
}

// Both variants share the number field and all rows from "Взятие / снятие" down. In the legacy
// variant the room number and name get their own box. Otherwise they share the attributes box with
// the number.
QWidget* GroupCard::BuildMainPage() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("TabSheetGroupGroupMain"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  auto* attributes = CardGroup(QStringLiteral("  Атрибуты группы  "), page);
  auto* top = CardGrid(attributes);
  editGroupNumber_ = ReadOnlyNumber("EditGroupNumber", 42, attributes);
  top->addWidget(CardLabel(QStringLiteral("Номер группы:"), attributes), 0, 0);
  // The frame that ReadOnlyNumber made the edit's parent goes into the grid, not the edit.
  top->addWidget(editGroupNumber_->parentWidget(), 0, 1);
  if (Doc().variant() == Variant::Legacy) {
    // The room in a box of its own, its name one plain field.
    top->setColumnStretch(2, 1);
    column->addWidget(attributes);
    auto* description = CardGroup(QStringLiteral("  Описание группы  "), page);
    auto* grid = CardGrid(description);
    name_ = NameField(Variant::Legacy, {"EditGroupName", 45, "EditGroupName1", 29}, description);
    editGroupRoomNumber_ = CardEdit("EditGroupRoomNumber", 5, description);
    editGroupRoomNumber_->setFixedWidth(46);
    grid->addWidget(CardLabel(QStringLiteral("Помещение:"), description), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);
    grid->addWidget(CardLabel(QStringLiteral("Номер помещения:"), description), 1, 0);
    grid->addWidget(editGroupRoomNumber_, 1, 1);
    grid->addWidget(CardLabel(QStringLiteral("(допустимые номера: 1 - 65535)"), description), 1, 2);
    grid->setColumnStretch(3, 1);
    column->addWidget(description);
  } else {
    editGroupRoomNumber_ = CardEdit("EditGroupRoomNumber", 5, attributes);
    editGroupRoomNumber_->setFixedWidth(46);
    name_ = NameField(Variant::Current, {"EditGroupName", 45, "EditGroupName1", 29}, attributes);
    top->addWidget(CardLabel(QStringLiteral("Номер помещения:"), attributes), 0, 2, Qt::AlignRight);
    top->addWidget(editGroupRoomNumber_, 0, 3);
    top->addWidget(CardLabel(QStringLiteral("(1 - 65535)"), attributes), 0, 4);
    top->addWidget(CardLabel(QStringLiteral("Помещение:"), attributes), 1, 0);
    top->addWidget(name_, 1, 1, 1, 4);
    top->setColumnStretch(2, 1);
    column->addWidget(attributes);
  }
  name_->setFixedHeight(kFieldHeight);

  auto* arming = CardGroup(QStringLiteral("  Взятие / снятие  "), page);
  auto* armingColumn = new QVBoxLayout(arming);
  armingColumn->setContentsMargins(3, 1, 3, 3);
  armingColumn->setSpacing(0);
  // The label lies behind the check box and shows when the box is narrowed
  // to its square.
  auto* access = new QWidget(arming);
  // The label is created before the check box, so the box, as a later sibling, paints over it. The
  // label shows only where ShowArming has narrowed the box to kNarrowAccess pixels.
  labelGroupSetAccess_ = CardLabel(QStringLiteral(" Взятие/снятие устройством SET "), access, "LabelGroupSetAccess");
  bitCheckBoxGroupKeyboardAccess_ = new QCheckBox(QStringLiteral(" Разрешить взятие/снятие с клавиатуры "), access);
  bitCheckBoxGroupKeyboardAccess_->setObjectName(QStringLiteral("BitCheckBoxGroupKeyboardAccess"));
  const QSize box = bitCheckBoxGroupKeyboardAccess_->sizeHint();
  // The access widget has no layout. Its two children are placed by hand, and ShowArming can
  // resize the box without a layout undoing it.
  bitCheckBoxGroupKeyboardAccess_->setGeometry(0, 0, box.width(), box.height());
  labelGroupSetAccess_->setGeometry(kNarrowAccess, 0, labelGroupSetAccess_->sizeHint().width(), box.height());
  // Without a layout the access widget reports no size of its own, so its height and minimum width
  // come from the check box's size hint.
  access->setFixedHeight(box.height());
  access->setMinimumWidth(box.width());
  // The two buttons get no text here. ShowArming sets it, because the wording depends on whether
  // SET inputs arm the group.
  radioButtonGroupAnd_ = new QRadioButton(arming);
  radioButtonGroupAnd_->setObjectName(QStringLiteral("RadioButtonGroupAnd"));
  radioButtonGroupOr_ = new QRadioButton(arming);
  radioButtonGroupOr_->setObjectName(QStringLiteral("RadioButtonGroupOr"));
  armingColumn->addWidget(access);
  armingColumn->addWidget(radioButtonGroupAnd_);
  armingColumn->addWidget(radioButtonGroupOr_);

  auto* delays = CardGroup(QStringLiteral("  Задержка  "), page);
  auto* delayGrid = CardGrid(delays);
  delayGrid->setContentsMargins(3, 1, 3, 3);
  delayGrid->setHorizontalSpacing(3);
  spinEditGroupWaitSet_ = DelaySpin("SpinEditGroupWaitSet", 255, delays);
  spinEditGroupWaitOpen_ = DelaySpin("SpinEditGroupWaitOpen", 255, delays);
  delayGrid->addWidget(CardLabel(QStringLiteral("на вход:"), delays), 0, 0);
  delayGrid->addWidget(spinEditGroupWaitSet_, 0, 1);
  delayGrid->addWidget(CardLabel(QStringLiteral("сек."), delays), 0, 2);
  delayGrid->addWidget(CardLabel(QStringLiteral("на выход:"), delays), 1, 0);
  delayGrid->addWidget(spinEditGroupWaitOpen_, 1, 1);
  delayGrid->addWidget(CardLabel(QStringLiteral("сек."), delays), 1, 2);
  delayGrid->setRowStretch(2, 1);

  auto* middle = new QHBoxLayout();
  middle->setSpacing(3);
  middle->addWidget(arming, 1);
  middle->addWidget(delays);
  column->addLayout(middle);

  auto* reactions = CardGroup(QStringLiteral("  Реакции на изменение статуса группы  "), page);
  auto* reactionsGrid = CardGrid(reactions);
  comboBoxGroupReactionSet_ = new ReactionCombo("ComboBoxGroupReactionSet", reactions);
  comboBoxGroupReactionOpen_ = new ReactionCombo("ComboBoxGroupReactionOpen", reactions);
  reactionsGrid->addWidget(CardLabel(QStringLiteral("На взятие:"), reactions), 0, 0);
  reactionsGrid->addWidget(comboBoxGroupReactionSet_, 0, 1);
  reactionsGrid->addWidget(CardLabel(QStringLiteral("На снятие:"), reactions), 1, 0);
  reactionsGrid->addWidget(comboBoxGroupReactionOpen_, 1, 1);
  reactionsGrid->setColumnStretch(1, 1);
  column->addWidget(reactions);

  auto* keyboards = CardGroup(QStringLiteral("  Список кодовых клавиатур, работающих с группой  "), page);
  auto* keyboardsColumn = new QVBoxLayout(keyboards);
  keyboardsColumn->setContentsMargins(4, 1, 4, 3);
  checkListBoxGroupKeyboards_ = new TwoColumnList(keyboards);
  checkListBoxGroupKeyboards_->setObjectName(QStringLiteral("CheckListBoxGroupKeyboards"));
  // 56 pixels holds only a few rows per column. Further keyboards scroll sideways (see
  // TwoColumnList).
  checkListBoxGroupKeyboards_->setFixedHeight(56);
  keyboardsColumn->addWidget(checkListBoxGroupKeyboards_);
  column->addWidget(keyboards);

  auto* accesses =
      new QPushButton(QStringLiteral("Получить список пользователей, имеющих доступ к данной группе"), page);
  accesses->setObjectName(QStringLiteral("BitBtnGroupAccesses"));
  auto* renumber = new QPushButton(QStringLiteral("Изменить номер группы"), page);
  renumber->setObjectName(QStringLiteral("BitBtnGroupChangeNumber"));
  column->addWidget(accesses, 0, Qt::AlignLeft);
  column->addWidget(renumber, 0, Qt::AlignLeft);
  column->addStretch();

  // textEdited, clicked and activated fire only on user action. valueChanged and itemChanged also
  // fire when ShowGroup sets values, and ChangeSelected ignores those calls while Filling is held.
  connect(editGroupRoomNumber_, &QLineEdit::textEdited, this, [this] { GroupChangeEvent(editGroupRoomNumber_); });
  connect(name_, &TwoPartEdit::TextEdited, this, [this] { GroupChangeEvent(name_); });
  connect(bitCheckBoxGroupKeyboardAccess_, &QCheckBox::clicked, this,
          [this] { GroupChangeEvent(bitCheckBoxGroupKeyboardAccess_); });
  for (QRadioButton* radio : {radioButtonGroupAnd_, radioButtonGroupOr_})
    connect(radio, &QRadioButton::clicked, this, [this, radio] { GroupChangeEvent(radio); });
  for (QSpinBox* spin : {spinEditGroupWaitSet_, spinEditGroupWaitOpen_})
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { GroupChangeEvent(spin); });
  for (ReactionCombo* combo : {comboBoxGroupReactionSet_, comboBoxGroupReactionOpen_})
    connect(combo, &QComboBox::activated, this, [this, combo] { GroupChangeEvent(combo); });
  connect(checkListBoxGroupKeyboards_, &QListWidget::itemChanged, this,
          [this] { GroupChangeEvent(checkListBoxGroupKeyboards_); });
  connect(accesses, &QPushButton::clicked, this, &GroupCard::BitBtnGroupAccessesClick);
  connect(renumber, &QPushButton::clicked, this, &GroupCard::BitBtnGroupChangeNumberClick);
  return page;
}

// Second page, only outside the legacy variant. Its controls feed GroupAddChangeEvent.
QWidget* GroupCard::BuildAddPage() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("TabSheetGroupGroupAdd"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  auto* schedule = CardGroup(QStringLiteral("  Время охраны помещения (с припуском на снятие)  "), page);
  schedule->setObjectName(QStringLiteral("GroupBoxGroupGroupAddTime"));
  groupBoxSchedule_ = schedule;
  auto* grid = CardGrid(schedule);
  grid->setVerticalSpacing(1);
  // One row per day. For example, Wednesday (d = 2) gets MaskEditGroupGroupAdd31 and
  // MaskEditGroupGroupAdd32 for its times and BitCheckBoxGroupGroupAdd3 for its day off.
  for (int d = 0; d < 7; ++d) {
    const auto i = static_cast<std::size_t>(d);
    auto* day = CardLabel(kDays[i], schedule);
    if (d >= kWeekend) {
      QPalette red = day->palette();
      red.setColor(QPalette::WindowText, Qt::red);
      day->setPalette(red);
    }
    const QString times = QStringLiteral("MaskEditGroupGroupAdd") + QString::number(d + 1);
    guardFrom_[i] = TimeEdit(times + QLatin1Char('1'), schedule);
    guardTo_[i] = TimeEdit(times + QLatin1Char('2'), schedule);
    dayOff_[i] = new QCheckBox(QStringLiteral("выходной"), schedule);
    dayOff_[i]->setObjectName(QStringLiteral("BitCheckBoxGroupGroupAdd%1").arg(d + 1));
    grid->addWidget(day, d, 0);
    grid->addWidget(guardFrom_[i], d, 1);
    grid->addWidget(CardLabel(QStringLiteral("–"), schedule), d, 2);
    grid->addWidget(guardTo_[i], d, 3);
    grid->addWidget(dayOff_[i], d, 4);
    for (QLineEdit* edit : {guardFrom_[i], guardTo_[i]})
      connect(edit, &QLineEdit::textEdited, this, [this, edit] { GroupAddChangeEvent(edit); });
    // The lambda captures the index, so it looks up the check box in dayOff_ when the click
    // arrives.
    connect(dayOff_[i], &QCheckBox::clicked, this, [this, i] { GroupAddChangeEvent(dayOff_[i]); });
  }
  grid->setColumnStretch(5, 1);
  column->addWidget(schedule);

  auto* more = CardGroup(QStringLiteral("  Дополнительные настройки  "), page);
  auto* moreGrid = CardGrid(more);
  // Makes a check box in the "more" box, names it and connects its click to GroupAddChangeEvent.
  auto box = [&](const char* name, const QString& text) {
    auto* check = new QCheckBox(text, more);
    check->setObjectName(QString::fromLatin1(name));
    connect(check, &QCheckBox::clicked, this, [this, check] { GroupAddChangeEvent(check); });
    return check;
  };
  bitCheckBoxGroupGroupAddLong_ = box("BitCheckBoxGroupGroupAddLong", QStringLiteral(" Долговременная охрана "));
  bitCheckBoxGroupGroupAddLock_ = box("BitCheckBoxGroupGroupAddLock", QStringLiteral(" Запрещение охраны "));
  bitCheckBoxGroupGroupAddPart_ = box("BitCheckBoxGroupGroupAddPart", QStringLiteral(" Разрешить частичное взятие "));
  bitCheckBoxGroupGroupAddAuto_ = box("BitCheckBoxGroupGroupAddAuto", QStringLiteral(" Авто-передача тревог "));
  editGroupGroupAddLong_ = CardEdit("EditGroupGroupAddLong", 200, more);
  editGroupGroupAddLong_->setToolTip(QStringLiteral("Примечание по долговременной охране"));
  moreGrid->addWidget(bitCheckBoxGroupGroupAddLong_, 0, 0);
  moreGrid->addWidget(bitCheckBoxGroupGroupAddLock_, 0, 1);
  moreGrid->addWidget(bitCheckBoxGroupGroupAddPart_, 1, 0);
  moreGrid->addWidget(bitCheckBoxGroupGroupAddAuto_, 1, 1);
  moreGrid->addWidget(editGroupGroupAddLong_, 2, 0, 1, 2);
  column->addWidget(more);
  connect(editGroupGroupAddLong_, &QLineEdit::textEdited, this,
          [this] { GroupAddChangeEvent(editGroupGroupAddLong_); });

  auto* delay = CardGroup(QStringLiteral("  Время перевода сработок в тревоги  "), page);
  auto* delayRow = new QHBoxLayout(delay);
  delayRow->setContentsMargins(4, 1, 4, 3);
  delayRow->setSpacing(4);
  // With 0–2 minutes and 0–59 seconds, the longest delay that can be entered is 2 min 59 s.
  spinEditGroupGroupAddMin_ = DelaySpin("SpinEditGroupGroupAddMin", 2, delay);
  spinEditGroupGroupAddSec_ = DelaySpin("SpinEditGroupGroupAddSec", 59, delay);
  delayRow->addWidget(CardLabel(QStringLiteral("Время перевода сработок в тревоги:"), delay));
  delayRow->addWidget(spinEditGroupGroupAddMin_);
  delayRow->addWidget(CardLabel(QStringLiteral("мин"), delay));
  delayRow->addWidget(spinEditGroupGroupAddSec_);
  delayRow->addWidget(CardLabel(QStringLiteral("сек"), delay));
  delayRow->addStretch();
  column->addWidget(delay);
  for (QSpinBox* spin : {spinEditGroupGroupAddMin_, spinEditGroupGroupAddSec_})
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { GroupAddChangeEvent(spin); });

  column->addStretch();
  for (const QString& line : {QStringLiteral("* Данные этой страницы предназначены только для базы данных ПЦН"),
                              QStringLiteral("  и не влияют на работу ППК на объекте.")}) {
    QLabel* note = CardLabel(line, page);
    QPalette navy = note->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    note->setPalette(navy);
    column->addWidget(note);
  }
  return page;
}

void GroupCard::ShowMainPage() { pageControlGroup_->setCurrentIndex(0); }

// Nothing is shown when CurrentElement is null or holds something other than a TGroup. From the
// next line on, Filling is held until the method returns, early return included, so the setters
// below record no edit.
void GroupCard::ShowGroup() {
  TGroup* group = ctx_.editor.CurrentElement ? std::get_if<TGroup>(ctx_.editor.CurrentElement) : nullptr;
  if (!group) return;
  const Filling filling(*this);
  editGroupNumber_->setText(QString::number(group->Number));
  editGroupRoomNumber_->setText(Qs(group->RoomNumber));
  // Puts the cursor at the start, so the beginning of a long value is in view.
  editGroupRoomNumber_->setCursorPosition(0);
  name_->SetText(Qs(group->Name));
  ShowArming(*group);
  spinEditGroupWaitSet_->setValue(group->WaitToSet);
  spinEditGroupWaitOpen_->setValue(group->WaitToOpen);
  const auto& list = Doc().Db().GroupReactionList;
  comboBoxGroupReactionSet_->ShowReactions(list, group->ReactionSet);
  comboBoxGroupReactionOpen_->ShowReactions(list, group->ReactionOpen);
  ShowKeyboards(*group);

  // groupBoxSchedule_ is set only by BuildAddPage. When it is null, the controls below were never
  // made.
  if (!groupBoxSchedule_) return;  // the legacy program has no second page
  ShowSchedule(*group);
  // Only the value 1 ticks a box. Any other stored value shows it unticked.
  bitCheckBoxGroupGroupAddLong_->setChecked(group->LongGuard == 1);
  bitCheckBoxGroupGroupAddLock_->setChecked(group->GuardLock == 1);
  bitCheckBoxGroupGroupAddPart_->setChecked(group->PartialSet == 1);
  bitCheckBoxGroupGroupAddAuto_->setChecked(group->AutoAlarm == 1);
  editGroupGroupAddLong_->setText(Qs(group->LongGuardNote));
  editGroupGroupAddLong_->setCursorPosition(0);
  spinEditGroupGroupAddMin_->setValue(group->AlarmDelayMin);
  spinEditGroupGroupAddSec_->setValue(group->AlarmDelaySec);
}

// A group armed by its SET inputs shows the keyboard box narrowed, ticked
// and out of reach, and names the SET device in the arming modes.
void GroupCard::ShowArming(const TGroup& group) {
  // With SetInputsCount 2, KeyboardAccess 0 and ReadersCount 1, the box is narrowed, disabled and
  // ticked, and the SET label shows. The modes are enabled, and AndMode 0 checks Or. With no SET
  // inputs and KeyboardAccess 0, the modes are disabled and both are cleared.
  const bool set = group.SetInputsCount > 0;
  QCheckBox* access = bitCheckBoxGroupKeyboardAccess_;
  // The box returns to its full size-hint width when SET does not apply, which hides the label
  // behind it again.
  access->resize(set ? kNarrowAccess : access->sizeHint().width(), access->height());
  access->setEnabled(!set);
  access->setChecked(set || group.KeyboardAccess == 1);
  labelGroupSetAccess_->setVisible(set);
  radioButtonGroupAnd_->setText(set ? QStringLiteral("Устройство SET  И  ТМ считыватель")
                                    : QStringLiteral("Клавиатура  И  ТМ считыватель"));
  radioButtonGroupOr_->setText(set ? QStringLiteral("устройство SET  ИЛИ  ТМ считыватель")
                                   : QStringLiteral("Клавиатура  ИЛИ  ТМ считыватель"));
  // An And/Or choice applies only when the group has readers and some second device, SET or the
  // keyboard, to combine with them.
  const bool modes = group.ReadersCount > 0 && (set || group.KeyboardAccess == 1);
  radioButtonGroupAnd_->setEnabled(modes);
  radioButtonGroupOr_->setEnabled(modes);
  if (modes)
    (group.AndMode == 1 ? radioButtonGroupAnd_ : radioButtonGroupOr_)->setChecked(true);
  else
    ClearPair(radioButtonGroupAnd_, radioButtonGroupOr_);
}

// The list is refilled out of sight and keeps where it was scrolled.
void GroupCard::ShowKeyboards(const TGroup& group) {
  // keyboards_ is rebuilt in the list's row order, so row n of the list is keyboards_[n].
  // GroupChangeEvent relies on this when it reads the ticks back.
  QListWidget* list = checkListBoxGroupKeyboards_;
  const auto& rows = Doc().Db().KeyboardList;
  keyboards_.clear();
  // With no keyboards, the list and keyboards_ are both left empty.
  if (rows.empty()) {
    list->clear();
    return;
  }
  // Painting is held off while the list is cleared and refilled. The scroll position is read
  // before clearing, because clearing resets it.
  list->setUpdatesEnabled(false);
  const int scrolled = list->horizontalScrollBar()->value();
  list->clear();
  for (const ListRow<TAdapter>& row : rows) {
    auto* item = new QListWidgetItem(Qs(row.Text), list);
    const bool member = std::find(group.Keyboards.begin(), group.Keyboards.end(), row.Item) != group.Keyboards.end();
    // Each item is enabled and checkable but not selectable. Only the tick state carries meaning.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
    keyboards_.push_back(row.Item);
  }
  list->horizontalScrollBar()->setValue(scrolled);
  list->setUpdatesEnabled(true);
}

// A day off shows, and keeps, the whole day as its guarding time.
void GroupCard::ShowSchedule(TGroup& group) {
  for (std::size_t d = 0; d < 7; ++d) {
    const bool off = group.DayOff[d] == 1;
    if (off) {
      group.GuardFrom[d] = "00:00";
      group.GuardTo[d] = "23:59";
    }
    guardFrom_[d]->setText(Qs(group.GuardFrom[d]));
    guardTo_[d]->setText(Qs(group.GuardTo[d]));
    guardFrom_[d]->setEnabled(!off);
    guardTo_[d]->setEnabled(!off);
    dayOff_[d]->setChecked(off);
  }
  // The whole schedule is out of reach while long-term guarding is on (LongGuard 1).
  groupBoxSchedule_->setEnabled(group.LongGuard != 1);
}

// The sender is matched against each first-page control in turn. The one that matches has its
// value written into the group through ChangeSelected, which does nothing while filling or when no
// group is selected on the visible rooms tree.
void GroupCard::GroupChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    // Set only inside the change lambda, so the card is shown again only when a change was
    // actually made.
    bool redisplay = false;
    ChangeSelected<TGroup>(TreeId::Rooms, [&](TGroup& group) {
      if (sender == editGroupRoomNumber_) {
        group.RoomNumber = Cp(editGroupRoomNumber_->text());
      } else if (sender == name_) {
        group.Name = Cp(name_->Text());
      } else if (sender == bitCheckBoxGroupKeyboardAccess_) {
        group.KeyboardAccess = bitCheckBoxGroupKeyboardAccess_->isChecked() ? 1 : 0;
        // Keyboard access decides whether the And/Or modes apply, so ShowArming must run again.
        redisplay = true;
      } else if (sender == radioButtonGroupAnd_ || sender == radioButtonGroupOr_) {
        // Both buttons lead here. AndMode follows the And button: 1 when it is checked, 0
        // otherwise.
        group.AndMode = radioButtonGroupAnd_->isChecked() ? 1 : 0;
      } else if (sender == spinEditGroupWaitSet_) {
        // The spin range of 0–255 keeps the value within a byte.
        group.WaitToSet = static_cast<byte>(spinEditGroupWaitSet_->value());
      } else if (sender == spinEditGroupWaitOpen_) {
        group.WaitToOpen = static_cast<byte>(spinEditGroupWaitOpen_->value());
      } else if (sender == comboBoxGroupReactionSet_) {
        group.ReactionSet = comboBoxGroupReactionSet_->Reaction();
      } else if (sender == comboBoxGroupReactionOpen_) {
        group.ReactionOpen = comboBoxGroupReactionOpen_->Reaction();
      } else if (sender == checkListBoxGroupKeyboards_) {
        // Pairs every row with the device at the same index of keyboards_. StoreGroupKeyboards
        // receives the whole list of ticks, not just the item that changed.
        std::vector<std::pair<TAdapter*, bool>> ticks;
        for (int row = 0; row < checkListBoxGroupKeyboards_->count(); ++row)
          ticks.emplace_back(keyboards_[static_cast<std::size_t>(row)],
                             checkListBoxGroupKeyboards_->item(row)->checkState() == Qt::Checked);
        StoreGroupKeyboards(group, ticks);
      }
    });
    if (redisplay) ctx_.ProcessViewCard();
  });
}

void GroupCard::GroupAddChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    bool redisplay = false;
    ChangeSelected<TGroup>(TreeId::Rooms, [&](TGroup& group) {
      // Every day is checked. A sender matches at most one control, so at most one field is
      // written.
      for (std::size_t d = 0; d < 7; ++d) {
        if (sender == guardFrom_[d]) group.GuardFrom[d] = Cp(guardFrom_[d]->displayText());
        if (sender == guardTo_[d]) group.GuardTo[d] = Cp(guardTo_[d]->displayText());
        if (sender == dayOff_[d]) {
          group.DayOff[d] = dayOff_[d]->isChecked() ? 1 : 0;
          // A day off changes the day's times and whether its fields apply, so ShowSchedule must
          // run again.
          redisplay = true;
        }
      }
      auto flag = [](QCheckBox* box) { return static_cast<byte>(box->isChecked() ? 1 : 0); };
      if (sender == bitCheckBoxGroupGroupAddLong_) {
        // Long-term guarding enables or disables the schedule box, so the card is shown again.
        group.LongGuard = flag(bitCheckBoxGroupGroupAddLong_);
        redisplay = true;
      } else if (sender == bitCheckBoxGroupGroupAddLock_) {
        group.GuardLock = flag(bitCheckBoxGroupGroupAddLock_);
      } else if (sender == bitCheckBoxGroupGroupAddPart_) {
        group.PartialSet = flag(bitCheckBoxGroupGroupAddPart_);
      } else if (sender == bitCheckBoxGroupGroupAddAuto_) {
        group.AutoAlarm = flag(bitCheckBoxGroupGroupAddAuto_);
      } else if (sender == editGroupGroupAddLong_) {
        group.LongGuardNote = Cp(editGroupGroupAddLong_->text());
      } else if (sender == spinEditGroupGroupAddMin_) {
        // The spin ranges (0–2 and 0–59) keep both values within a byte.
        group.AlarmDelayMin = static_cast<byte>(spinEditGroupGroupAddMin_->value());
      } else if (sender == spinEditGroupGroupAddSec_) {
        group.AlarmDelaySec = static_cast<byte>(spinEditGroupGroupAddSec_->value());
      }
    });
    if (redisplay) ctx_.ProcessViewCard();
  });
}

// Lists the users who have access to the selected group, or warns when there are none.
void GroupCard::BitBtnGroupAccessesClick() {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    const TGroup* group = SelectedElement<TGroup>(TreeId::Rooms);
    if (!group) return;
    SearchForm search(window());
    // The search form stays up while GroupUserLines runs on this thread. Events other than user
    // input are processed first so that the form is painted.
    search.show();
    // Painted before the search holds the thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::vector<std::string> lines = GroupUserLines(Doc().Db(), *group);
    // The 100 ms pause keeps the search form visible briefly before it closes.
    ctx_.host.Pause(100);
    search.close();
    if (lines.empty()) {
      ShowWarning(ctx_.host, "Доступ к данной группе пользователи не имеют"_w);
      return;
    }
    // The lines appear in the modal GetUsesForm, which is shown until the user closes it.
    GetUsesForm uses(window());
    uses.List()->clear();
    for (const std::string& line : lines) uses.List()->addItem(Qs(line));
    uses.setWindowTitle(QStringLiteral("Список пользователей, имеющих доступ к данной группе"));
    uses.exec();
  });
}

// Works only when a group is selected on the visible rooms tree. RunEditCommand runs RenumberGroup
// on the database and then shows the card of the selection again.
void GroupCard::BitBtnGroupChangeNumberClick() {
  if (!SelectedElement<TGroup>(TreeId::Rooms)) return;
  RunEditCommand(ctx_, [this](Database& db) { return RenumberGroup(db, ctx_.host, ctx_.dialogs); });
}

}  // namespace velkor::editor
