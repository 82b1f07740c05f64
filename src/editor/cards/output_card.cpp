/*
 * Shows and edits one controlled output selected in the hardware tree. The constructor lays out
 * owner attributes, name and location, the reaction block, the special kinds and two buttons, then
 * connects each control to OutputChangeEvent. The legacy variant chooses the wording of the delay
 * row and leaves out the inverse box. ShowOutput fills the card under a Filling guard and leaves
 * the reaction controls to ShowReactionBlock, which enables, hides, resizes and relabels them from
 * the output's fields. OutputChangeEvent drops signals raised while filling, writes the field the
 * sender owns, and asks for a redraw where other controls depend on that field.
 */
#include "cards/output_card.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "cards/card_layout.h"
#include "cards/owner_block.h"
#include "model/card_rules.h"
#include "model/catalogues.h"
#include "model/edit_commands.h"
#include "number_dialogs.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// The reaction-time box: full width while it applies; narrowed to its
// square while it does not, when the label behind it is seen instead.
constexpr int kWorkTimeWide = 168;
// Width of the box's square alone; the label behind it starts at this x and fills the remaining
// 148 pixels of the wide box.
constexpr int kWorkTimeNarrow = 20;

QCheckBox* BitCheckBox(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

OutputCard::OutputCard(CardContext& context, QWidget* parent)
    : Card(context, "TabSheetOutput", parent), legacy_(context.doc.variant() == Variant::Legacy) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  attributes_ =
      new OwnerBlock(QStringLiteral("  Атрибуты управляемого выхода  "), QStringLiteral("Номер выхода в модуле:"),
                     QStringLiteral("Номер выхода в адаптере:"), "EditOutputNumber", "EditOutputAdapter", this);
  column->addWidget(attributes_);

  auto* description = CardGroup(QStringLiteral("  Описание управляемого выхода  "), this);
  auto* descriptionGrid = CardGrid(description);
  editOutputName_ = CardEdit("EditOutputName", 200, description);
  editOutputLocation_ = CardEdit("EditOutputLocation", 200, description);
  descriptionGrid->addWidget(CardLabel(QStringLiteral("Объект коммутации:"), description), 0, 0);
  descriptionGrid->addWidget(editOutputName_, 0, 1);
  descriptionGrid->addWidget(CardLabel(QStringLiteral("Место установки объекта коммутации:"), description), 1, 0);
  descriptionGrid->addWidget(editOutputLocation_, 1, 1);
  descriptionGrid->setColumnStretch(1, 1);
  column->addWidget(description);

  auto* reaction = CardGroup(QStringLiteral("  Настройка реакции  "), this);
  auto* grid = CardGrid(reaction);
  const Catalogues& cat = CataloguesFor(Doc().variant());
  comboBoxOutputReactionKind_ = CardCombo("ComboBoxOutputReactionKind", reaction);
  // The combo's items keep the catalogue's order, so ReactionKind is simply the item index.
  for (std::string_view label : cat.ReactionKinds) comboBoxOutputReactionKind_->addItem(Qs(label));
  comboBoxOutputReactionKind_->setMaxVisibleItems(16);
  spinEditOutputReactionWait_ = CardSpin("SpinEditOutputReactionWait", reaction);
  // The range 0..255 matches the byte that OutputChangeEvent casts ReactionWait to.
  spinEditOutputReactionWait_->setRange(0, 255);
  spinEditOutputReactionWait_->setFixedWidth(46);
  grid->addWidget(CardLabel(QStringLiteral("Вид реакции:"), reaction), 0, 0);
  grid->addWidget(comboBoxOutputReactionKind_, 0, 1, 1, 3);
  auto* waitRow = new QHBoxLayout();
  waitRow->setSpacing(4);
  if (legacy_) {
    waitRow->addWidget(CardLabel(QStringLiteral("Задержка перед включением:"), reaction));
    waitRow->addWidget(spinEditOutputReactionWait_);
    waitRow->addWidget(CardLabel(QStringLiteral("секунд  (0 - 255)"), reaction));
    waitRow->addStretch();
  } else {
    waitRow->addWidget(CardLabel(QStringLiteral("Задержка перед включением\n(в секундах, от 0  до 255):"), reaction));
    waitRow->addWidget(spinEditOutputReactionWait_);
    waitRow->addStretch();
    // The legacy program does not invert outputs.
    bitCheckBoxOutputInverse_ =
        BitCheckBox("BitCheckBoxOutputInverse", QStringLiteral("Инверсия работы выхода"), reaction);
    waitRow->addWidget(bitCheckBoxOutputInverse_);
  }
  grid->addLayout(waitRow, 1, 0, 1, 4);

  // The reaction time: the box (with the label behind it), the minutes, and
  // in their place while no time is set the warning of an endless reaction.
  auto* timeRow = new QHBoxLayout();
  timeRow->setSpacing(4);
  auto* timeBox = new QWidget(reaction);
  timeBox->setFixedSize(kWorkTimeWide, kFieldHeight);
  timeBox_ = timeBox;
  labelOutputWorkTime_ = CardLabel(QStringLiteral("Задать время реакции:"), timeBox, "LabelOutputWorkTime");
  // The label and the box overlap inside timeBox. The box covers all 168 pixels and hides the
  // label until ShowReactionBlock narrows it to 20; the label then shows from x 20 on.
  labelOutputWorkTime_->setGeometry(kWorkTimeNarrow, 0, kWorkTimeWide - kWorkTimeNarrow, kFieldHeight);
  bitCheckBoxOutputWorkTime_ =
      BitCheckBox("BitCheckBoxOutputWorkTime", QStringLiteral(" Задать время реакции "), timeBox);
  bitCheckBoxOutputWorkTime_->setGeometry(0, 0, kWorkTimeWide, kFieldHeight);
  comboBoxOutputReactionTime_ = CardCombo("ComboBoxOutputReactionTime", reaction);
  // Item i of this combo stands for ReactionTime i + 1.
  for (std::string_view label : cat.ReactionTimes) comboBoxOutputReactionTime_->addItem(Qs(label));
  comboBoxOutputReactionTime_->setFixedWidth(48);
  labelOutputMinutes_ = CardLabel(QStringLiteral("минут"), reaction, "LabelOutputMinutes");
  labelOutputEndless_ =
      CardLabel(QStringLiteral("Внимание! Время реакции бесконечно!"), reaction, "LabelOutputEndless");
  QPalette red = labelOutputEndless_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  labelOutputEndless_->setPalette(red);
  timeRow->addWidget(timeBox);
  timeRow->addWidget(comboBoxOutputReactionTime_);
  timeRow->addWidget(labelOutputMinutes_);
  timeRow->addWidget(labelOutputEndless_);
  timeRow->addStretch();
  grid->addLayout(timeRow, 2, 0, 1, 4);

  // The two durations; while both are ticked a brace to their right says
  // that either ends the reaction.
  auto* durations = new QGridLayout();
  durations->setSpacing(0);
  // Both captions start empty; ShowReactionBlock sets them from timed, groups and legacy_.
  bitCheckBoxOutputAlarmToOpen_ = BitCheckBox("BitCheckBoxOutputAlarmToOpen", QString(), reaction);
  bitCheckBoxOutputAlarmToNorma_ = BitCheckBox("BitCheckBoxOutputAlarmToNorma", QString(), reaction);
  labelOutputBrace_ = CardLabel(QStringLiteral("}"), reaction, "LabelOutputBrace");
  QFont braceFont = labelOutputBrace_->font();
  braceFont.setPixelSize(30);
  labelOutputBrace_->setFont(braceFont);
  labelOutputOr_ = CardLabel(QStringLiteral("ИЛИ"), reaction, "LabelOutputOr");
  durations->addWidget(bitCheckBoxOutputAlarmToOpen_, 0, 0);
  durations->addWidget(bitCheckBoxOutputAlarmToNorma_, 1, 0);
  durations->addWidget(labelOutputBrace_, 0, 1, 2, 1);
  durations->addWidget(labelOutputOr_, 0, 2, 2, 1);
  durations->setColumnStretch(3, 1);
  grid->addLayout(durations, 3, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  column->addWidget(reaction);

  auto* special = CardGroup(QStringLiteral("  Выделенные виды реакции. Реакция распространяется на:  "), this);
  auto* specialRow = new QHBoxLayout(special);
  specialRow->setContentsMargins(4, 1, 4, 3);
  bitCheckBoxOutputForGroups_ =
      BitCheckBox("BitCheckBoxOutputForGroups", QStringLiteral(" Изменение статуса групп "), special);
  bitCheckBoxOutputForFire_ =
      BitCheckBox("BitCheckBoxOutputForFire", QStringLiteral(" Сброс пожарных извещателей "), special);
  specialRow->addWidget(bitCheckBoxOutputForGroups_);
  specialRow->addWidget(bitCheckBoxOutputForFire_);
  specialRow->addStretch();
  column->addWidget(special);

  bitBtnOutputUses_ =
      new QPushButton(QStringLiteral("Составить список элементов, имеющих ссылку на данный выход"), this);
  bitBtnOutputUses_->setObjectName(QStringLiteral("BitBtnOutputUses"));
  bitBtnOutputChangeNumber_ = new QPushButton(this);
  bitBtnOutputChangeNumber_->setObjectName(QStringLiteral("BitBtnOutputChangeNumber"));
  column->addWidget(bitBtnOutputUses_, 0, Qt::AlignLeft);
  column->addWidget(bitBtnOutputChangeNumber_, 0, Qt::AlignLeft);
  column->addStretch();

  // textEdited fires only when the user types, not on setText, so ShowOutput does not write the
  // name back.
  for (QLineEdit* edit : {editOutputName_, editOutputLocation_})
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { OutputChangeEvent(edit); });
  for (QComboBox* combo : {comboBoxOutputReactionKind_, comboBoxOutputReactionTime_})
    connect(combo, &QComboBox::activated, this, [this, combo] { OutputChangeEvent(combo); });
  // valueChanged also fires on the setValue in ShowReactionBlock; that happens while filling, so
  // OutputChangeEvent drops it.
  connect(spinEditOutputReactionWait_, &QSpinBox::valueChanged, this,
          [this] { OutputChangeEvent(spinEditOutputReactionWait_); });
  // The inverse box is null in the legacy variant, so null boxes are skipped here.
  for (QCheckBox* box : {bitCheckBoxOutputWorkTime_, bitCheckBoxOutputInverse_, bitCheckBoxOutputAlarmToOpen_,
                         bitCheckBoxOutputAlarmToNorma_, bitCheckBoxOutputForGroups_, bitCheckBoxOutputForFire_})
    if (box) connect(box, &QCheckBox::clicked, this, [this, box] { OutputChangeEvent(box); });
  for (QPushButton* button : {bitBtnOutputUses_, bitBtnOutputChangeNumber_})
    connect(button, &QPushButton::clicked, this, [this, button] { OutputChangeEvent(button); });
}

void OutputCard::ShowOutput() {
  TOutput* output = ctx_.editor.CurrentElement ? std::get_if<TOutput>(ctx_.editor.CurrentElement) : nullptr;
  // Only the hardware tree (tab 0) updates the card; in any other tab it keeps what it showed.
  if (!output || !output->Adapter || ctx_.editor.TreeTabIndex != 0) return;
  const Filling filling(*this);
  const TAdapter& owner = *output->Adapter;
  attributes_->ShowOwner(Doc().Db(), owner, owner.OutputsTotal, output->Number);
  editOutputName_->setText(Qs(output->Name));
  editOutputName_->setCursorPosition(0);
  editOutputLocation_->setText(Qs(output->Location));
  editOutputLocation_->setCursorPosition(0);
  ShowReactionBlock(*output);
  if (bitCheckBoxOutputInverse_) {
    // The box is shown only when the owner has Placement 0 and DeviceType 0. Otherwise it is
    // hidden, but it is still set to the stored value.
    bitCheckBoxOutputInverse_->setVisible(owner.Placement == 0 && owner.DeviceType == 0);
    bitCheckBoxOutputInverse_->setChecked(output->Inverse != 0);
  }
  bitCheckBoxOutputForGroups_->setChecked(output->ForGroups != 0);
  bitCheckBoxOutputForFire_->setChecked(output->ForFire != 0);
  bitBtnOutputChangeNumber_->setText(owner.Placement == 0
                                         ? QStringLiteral("Изменить номер управляемого выхода в модуле")
                                         : QStringLiteral("Изменить номер управляемого выхода в адаптере"));
  // A device with fewer than 2 outputs leaves renumbering disabled.
  bitBtnOutputChangeNumber_->setEnabled(owner.OutputsTotal >= 2);
}

void OutputCard::ShowReactionBlock(TOutput& output) {
  // 1. A fire reset has a fixed reaction; an output that does not react
  // has nothing that depends on the reaction.
  const bool fire = output.ForFire != 0;
  comboBoxOutputReactionKind_->setEnabled(!fire);
  // A stored kind beyond the catalogue's labels shows no selection (index -1) rather than a wrong
  // label.
  comboBoxOutputReactionKind_->setCurrentIndex(
      output.ReactionKind < comboBoxOutputReactionKind_->count() ? output.ReactionKind : -1);
  // The reaction is dependent when it exists and is not fixed. ForFire 0 with ReactionKind 3 is
  // dependent; ReactionKind 0, or ForFire 1, is not.
  const bool dependent = !fire && output.ReactionKind != 0;
  spinEditOutputReactionWait_->setEnabled(dependent);
  // The delay that does not apply is shown as 0, and so it is kept.
  if (!dependent) output.ReactionWait = 0;
  spinEditOutputReactionWait_->setValue(output.ReactionWait);
  bitCheckBoxOutputWorkTime_->setEnabled(dependent);
  comboBoxOutputReactionTime_->setEnabled(dependent);
  bitCheckBoxOutputAlarmToOpen_->setEnabled(dependent);
  bitCheckBoxOutputAlarmToNorma_->setEnabled(dependent);

  // 2. The reaction-time box.
  const bool timed = output.ReactionTime != 0;
  bitCheckBoxOutputWorkTime_->setChecked(timed);
  bitCheckBoxOutputWorkTime_->setText(timed ? QStringLiteral(" Задать время реакции: ")
                                            : QStringLiteral(" Задать время реакции "));
  const bool narrow = timed && !dependent;
  // Unticked, the box takes no more room than its caption: the warning of
  // an endless reaction stands beside it in full.
  const int width = !timed ? bitCheckBoxOutputWorkTime_->sizeHint().width() : narrow ? kWorkTimeNarrow : kWorkTimeWide;
  bitCheckBoxOutputWorkTime_->resize(width, kFieldHeight);
  // While timed, the container keeps 168 even when the box is narrowed, so the label behind it has
  // room and the minutes combo does not move.
  timeBox_->setFixedWidth(timed ? kWorkTimeWide : width);
  labelOutputWorkTime_->setVisible(narrow);

  // 3. The minutes.
  comboBoxOutputReactionTime_->setVisible(timed);
  labelOutputMinutes_->setVisible(timed);
  // The index is ReactionTime minus 1, so ReactionTime 3 selects index 2. A value of 0 (untimed),
  // or one above the item count, selects nothing.
  comboBoxOutputReactionTime_->setCurrentIndex(
      timed && output.ReactionTime <= comboBoxOutputReactionTime_->count() ? output.ReactionTime - 1 : -1);

  // 4. The durations.
  const bool groups = output.ForGroups != 0;
  // For a group-status output the to-norma box is hidden, and the to-open box takes the groups'
  // caption instead of the one about disarming.
  bitCheckBoxOutputAlarmToNorma_->setVisible(!groups);
  if (groups)
    bitCheckBoxOutputAlarmToOpen_->setText(timed ? QStringLiteral(" Продлить до обратного изменения статуса групп ")
                                                 : QStringLiteral(" Реакция до обратного изменения статуса групп "));
  else if (legacy_)
    bitCheckBoxOutputAlarmToOpen_->setText(timed
                                               ? QStringLiteral(" Продлить до снятия (если источник реакции - шлейф) ")
                                               : QStringLiteral(" Реакция до снятия (если источник реакции - шлейф) "));
  else
    bitCheckBoxOutputAlarmToOpen_->setText(timed
                                               ? QStringLiteral(" Продлить до снятия (для некруглосуточных шлейфов!) ")
                                               : QStringLiteral(" Реакция до снятия (для некруглосуточных шлейфов!) "));
  bitCheckBoxOutputAlarmToNorma_->setText(timed ? QStringLiteral(" Продлить до восстановления в норму ")
                                                : QStringLiteral(" Реакция до восстановления в норму "));
  bitCheckBoxOutputAlarmToOpen_->setChecked(output.AlarmToOpen != 0);
  bitCheckBoxOutputAlarmToNorma_->setChecked(output.AlarmToNorma != 0);
  const bool both = output.AlarmToOpen != 0 && output.AlarmToNorma != 0;
  labelOutputBrace_->setVisible(both);
  labelOutputOr_->setVisible(both);

  // 5. A reaction that nothing ends.
  labelOutputEndless_->setVisible(output.ReactionKind != 0 && !timed && output.AlarmToOpen == 0 &&
                                  output.AlarmToNorma == 0);
}

void OutputCard::OutputChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    // Signals raised by ShowOutput's own setters are dropped here.
    if (IsFilling()) return;
    TOutput* output = SelectedElement<TOutput>(TreeId::Hardware);
    if (!output) return;
    // Every field branch below writes through change, that is, through ChangeSelected on the
    // selected output. The special kinds, the uses list and renumbering take their own paths.
    auto change = [this](auto apply) { ChangeSelected<TOutput>(TreeId::Hardware, apply); };
    if (sender == editOutputName_) {
      // Cp converts the Qt text to the std::string that the model stores.
      const std::string text = Cp(editOutputName_->text());
      change([&](TOutput& o) { o.Name = text; });
    } else if (sender == editOutputLocation_) {
      const std::string text = Cp(editOutputLocation_->text());
      change([&](TOutput& o) { o.Location = text; });
    } else if (sender == comboBoxOutputReactionKind_) {
      // -1 with nothing selected is clamped to kind 0.
      const auto kind = static_cast<byte>(std::max(0, comboBoxOutputReactionKind_->currentIndex()));
      change([kind](TOutput& o) {
        o.ReactionKind = kind;
        // Kind 0 means no reaction, so everything that depends on it is cleared with it. The card
        // is then redrawn so that those controls are disabled.
        if (kind == 0) o.ReactionWait = o.ReactionTime = o.AlarmToOpen = o.AlarmToNorma = 0;
      });
      ctx_.ProcessViewCard();
    } else if (sender == spinEditOutputReactionWait_) {
      const auto wait = static_cast<byte>(spinEditOutputReactionWait_->value());
      change([wait](TOutput& o) { o.ReactionWait = wait; });
    } else if (sender == bitCheckBoxOutputWorkTime_) {
      const bool on = bitCheckBoxOutputWorkTime_->isChecked();
      // Ticking sets ReactionTime 1, which the combo shows as its first item (index 0); unticking
      // sets 0, which means untimed.
      change([on](TOutput& o) { o.ReactionTime = on ? 1 : 0; });
      ctx_.ProcessViewCard();
    } else if (sender == comboBoxOutputReactionTime_) {
      // This is the inverse of the index rule in ShowReactionBlock: index 0 stores 1, index 4
      // stores 5.
      const auto time = static_cast<byte>(comboBoxOutputReactionTime_->currentIndex() + 1);
      change([time](TOutput& o) { o.ReactionTime = time; });
    } else if (sender == bitCheckBoxOutputInverse_) {
      const bool on = bitCheckBoxOutputInverse_->isChecked();
      change([on](TOutput& o) { o.Inverse = on ? 1 : 0; });
    } else if (sender == bitCheckBoxOutputAlarmToOpen_ || sender == bitCheckBoxOutputAlarmToNorma_) {
      const bool on = static_cast<QCheckBox*>(sender)->isChecked();
      const bool toOpen = sender == bitCheckBoxOutputAlarmToOpen_;
      change([on, toOpen](TOutput& o) { (toOpen ? o.AlarmToOpen : o.AlarmToNorma) = on ? 1 : 0; });
      // Redrawn because the brace, ИЛИ and the endless warning depend on these two fields.
      ctx_.ProcessViewCard();
    } else if (sender == bitCheckBoxOutputForGroups_ || sender == bitCheckBoxOutputForFire_) {
      auto* box = static_cast<QCheckBox*>(sender);
      // isChecked already holds the new state, since clicked fires after the toggle.
      ChangeSpecialKind(box, box->isChecked());
    } else if (sender == bitBtnOutputUses_) {
      BitBtnOutputUsesClick();
    } else if (sender == bitBtnOutputChangeNumber_) {
      // Renumbering gets the host, the dialogs and the tab index, and runs as an edit command in
      // the same way as the TM input's renumber.
      RunEditCommand(
          ctx_, [this](Database& db) { return RenumberOutput(db, ctx_.host, ctx_.dialogs, ctx_.editor.TreeTabIndex); });
    }
  });
}

void OutputCard::ChangeSpecialKind(QCheckBox* box, bool checked) {
  TOutput* output = SelectedElement<TOutput>(TreeId::Hardware);
  const OutputSpecialKind kind =
      box == bitCheckBoxOutputForFire_ ? OutputSpecialKind::ForFire : OutputSpecialKind::ForGroups;
  // Doc().Edit returns whatever ChangeOutputSpecialKind returns, and that may be a refusal.
  const bool changed =
      Doc().Edit([&](Database& db) { return ChangeOutputSpecialKind(db, ctx_.host, *output, kind, checked); });
  // On refusal the click has already flipped the box, so it is set back by hand. No redraw is
  // needed, because nothing changed.
  if (!changed) {
    box->setChecked(!checked);
    return;
  }
  ctx_.ProcessViewCard();
}

void OutputCard::BitBtnOutputUsesClick() {
  const TOutput* output = SelectedElement<TOutput>(TreeId::Hardware);
  SearchForm search(window());
  search.show();
  // The search form is painted before OutputUses runs, because that call holds the event loop
  // until it returns.
  QApplication::processEvents();
  const std::vector<std::string> lines = OutputUses(Doc().Db(), output);
  ctx_.host.Pause(100);
  search.close();
  // With no references only a warning is shown; the list dialog opens only when at least one line
  // was found.
  if (lines.empty()) {
    ShowWarning(ctx_.host, "Ссылка на данный выход в элементах не найдена"_w);
    return;
  }
  GetUsesForm uses(window());
  uses.setWindowTitle(QStringLiteral("Список элементов, имеющих ссылку на данный выход"));
  uses.List()->clear();
  for (const std::string& line : lines) uses.List()->addItem(Qs(line));
  // exec blocks until the modal list is closed.
  uses.exec();
}

}  // namespace velkor::editor
