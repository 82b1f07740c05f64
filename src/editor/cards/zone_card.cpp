/*
 * Builds and runs the zone card: an owner block placing the zone, a type combo, the blocked
 * object's name, four reaction combos and a renumber button. ShowZone fills these under a Filling
 * guard from the current zone and its adapter, and offers the fourth reaction only for fire zone
 * types. Each control sends itself to ZoneChangeEvent, which writes the zone selected in the
 * hardware or rooms tree, whichever tab is open. kReactionFields lets combo i read and write the
 * zone's field i.
 */
#include "cards/zone_card.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/card_layout.h"
#include "cards/owner_block.h"
#include "cards/reaction_combo.h"
#include "cards/two_part_edit.h"
#include "model/catalogues.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// Member pointers to the four reaction fields, in the order of reactions_, so combo i reads and
// writes the field at index i.
constexpr std::array<TOutput * TZone::*, 4> kReactionFields{&TZone::Reaction1, &TZone::Reaction2, &TZone::Reaction3,
                                                            &TZone::Reaction4};

// Only the two fire zone types reset their detectors through reaction IV.
bool FireZone(const TZone& zone) { return zone.ZoneType == 11 || zone.ZoneType == 12; }

}  // namespace

ZoneCard::ZoneCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetZone", parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  attributes_ = new OwnerBlock(QStringLiteral("  Атрибуты шлейфа  "), QStringLiteral("Номер шлейфа в модуле:"),
                               QStringLiteral("Номер шлейфа в адаптере:"), "EditZoneNumber", "EditZoneAdapter", this);
  editZoneGroupNumber_ = attributes_->AddField(2, QStringLiteral("Номер шлейфа в группе и\nиндикатора на клавиатуре:"),
                                               "EditZoneGroupNumber", 40);
  editZoneGroup_ = attributes_->AddField(2, QStringLiteral("Группа:"), "EditZoneGroup", 120);
  column->addWidget(attributes_);

  auto* settings = CardGroup(QStringLiteral("  Настройка шлейфа  "), this);
  auto* grid = CardGrid(settings);
  comboBoxZoneType_ = CardCombo("ComboBoxZoneType", settings);
  // The rows follow the catalogue in order, so row i stands for zone type i + 1.
  for (std::string_view label : CataloguesFor(Doc().variant()).ZoneTypes) comboBoxZoneType_->addItem(Qs(label));
  editZoneName_ = NameField(Doc().variant(), {"EditZoneName", 58, "EditZoneName1", 42}, settings);
  editZoneName_->setFixedHeight(kFieldHeight);
  grid->addWidget(CardLabel(QStringLiteral("Тип шлейфа:"), settings), 0, 0);
  grid->addWidget(comboBoxZoneType_, 0, 1);
  grid->addWidget(CardLabel(QStringLiteral("Объект блокировки:"), settings), 1, 0);
  grid->addWidget(editZoneName_, 1, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(settings);

  auto* reactionsBox = CardGroup(QStringLiteral("  Реакции на тревогу по шлейфу  "), this);
  auto* reactionsGrid = CardGrid(reactionsBox);
  const std::array<const char*, 4> names{"ComboBoxZoneReaction1", "ComboBoxZoneReaction2", "ComboBoxZoneReaction3",
                                         "ComboBoxZoneReaction4"};
  const std::array<QString, 4> labels{QStringLiteral("Реакция I"), QStringLiteral("Реакция II"),
                                      QStringLiteral("Реакция III"), QStringLiteral("Реакция IV")};
  for (std::size_t i = 0; i < reactions_.size(); ++i) {
    reactions_[i] = new ReactionCombo(names[i], reactionsBox);
    reactions_[i]->setFixedHeight(kFieldHeight);
    UseFieldColours(reactions_[i]);
    reactionsGrid->addWidget(CardLabel(labels[i], reactionsBox), static_cast<int>(i), 0);
    reactionsGrid->addWidget(reactions_[i], static_cast<int>(i), 1);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling the combos sends
    // no change.
    connect(reactions_[i], &QComboBox::activated, this, [this, i] { ZoneChangeEvent(reactions_[i]); });
  }
  reactionsGrid->setColumnStretch(1, 1);
  column->addWidget(reactionsBox);

  bitBtnZoneChangeNumber_ = new QPushButton(this);
  bitBtnZoneChangeNumber_->setObjectName(QStringLiteral("BitBtnZoneChangeNumber"));
  column->addWidget(bitBtnZoneChangeNumber_, 0, Qt::AlignLeft);
  column->addStretch();

  connect(comboBoxZoneType_, &QComboBox::activated, this, [this] { ZoneChangeEvent(comboBoxZoneType_); });
  connect(editZoneName_, &TwoPartEdit::TextEdited, this, [this] { ZoneChangeEvent(editZoneName_); });
  connect(bitBtnZoneChangeNumber_, &QPushButton::clicked, this, [this] { ZoneChangeEvent(bitBtnZoneChangeNumber_); });
}

void ZoneCard::ShowZone() {
  const TZone* zone = ctx_.editor.CurrentElement ? std::get_if<TZone>(ctx_.editor.CurrentElement) : nullptr;
  if (!zone || !zone->Adapter) return;
  const Filling filling(*this);
  const Database& db = Doc().Db();
  const TAdapter& owner = *zone->Adapter;
  attributes_->ShowOwner(db, owner, owner.ZonesTotal, zone->NumberInAdapter);
  ShowAttribute(editZoneGroupNumber_, true, QString::number(zone->NumberInGroup));
  ShowAttribute(editZoneGroup_, true,
                zone->Group ? QStringLiteral("Группа ") + QString::number(zone->Group->Number) : QString());

  // Types count from 1, so type 3 selects row 2. Type 0, or a type past the last row, leaves the
  // combo with no selection.
  comboBoxZoneType_->setCurrentIndex(
      zone->ZoneType >= 1 && zone->ZoneType <= comboBoxZoneType_->count() ? zone->ZoneType - 1 : -1);
  editZoneName_->SetText(Qs(zone->Name));
  for (std::size_t i = 0; i < 3; ++i) reactions_[i]->ShowReactions(db.ReactionList, zone->*kReactionFields[i]);
  const bool fire = FireZone(*zone);
  reactions_[3]->setEnabled(fire);
  // For a non-fire zone the fourth combo is disabled and given an empty list.
  reactions_[3]->ShowReactions(fire ? db.FireReactionList : std::vector<ListRow<TOutput>>{}, zone->Reaction4);

  // Tab 0 is the hardware tree. In any other tab the button renumbers within the group; otherwise
  // it renumbers within the module (Placement 0) or the adapter.
  const bool hardware = ctx_.editor.TreeTabIndex == 0;
  if (!hardware)
    bitBtnZoneChangeNumber_->setText(QStringLiteral("Изменить номер шлейфа в группе"));
  else if (owner.Placement == 0)
    bitBtnZoneChangeNumber_->setText(QStringLiteral("Изменить номер шлейфа в модуле"));
  else
    bitBtnZoneChangeNumber_->setText(QStringLiteral("Изменить номер шлейфа в адаптере"));
  // Renumbering is offered only when the adapter has at least two zones.
  bitBtnZoneChangeNumber_->setEnabled(owner.ZonesTotal >= 2);
}

void ZoneCard::CheckDistinctReactions(ReactionCombo* changed) {
  // Index 0 counts as no reaction and is never checked for repeats; other combos at index 0 are
  // skipped as well.
  if (changed->currentIndex() <= 0) return;
  for (ReactionCombo* other : reactions_)
    if (other != changed && other->currentIndex() > 0 && other->Reaction() == changed->Reaction()) {
      ShowWarning(ctx_.host, "Недопустимо указывать одинаковые реакции для одного шлейфа"_w);
      // After the warning the changed combo goes back to index 0; only the first clash found is
      // reported.
      changed->setCurrentIndex(0);
      return;
    }
}

void ZoneCard::ZoneChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    if (IsFilling()) return;
    // The tree is chosen by the open tab, the same test ShowZone uses for the button text.
    const TreeId tree = ctx_.editor.TreeTabIndex == 0 ? TreeId::Hardware : TreeId::Rooms;
    if (!SelectedElement<TZone>(tree)) return;
    if (sender == bitBtnZoneChangeNumber_) {
      RunEditCommand(
          ctx_, [this](Database& db) { return RenumberZone(db, ctx_.host, ctx_.dialogs, ctx_.editor.TreeTabIndex); });
      return;
    }
    if (sender == comboBoxZoneType_) {
      const int item = comboBoxZoneType_->currentIndex();
      ChangeSelected<TZone>(tree, [item](TZone& zone) {
        // Row i is type i + 1. Leaving the fire types clears Reaction4, which only fire zones may
        // hold.
        zone.ZoneType = static_cast<byte>(item + 1);
        if (!FireZone(zone)) zone.Reaction4 = nullptr;
      });
      // ProcessViewCard follows the type change, since the fourth combo's list and enabled state
      // depend on the type.
      ctx_.ProcessViewCard();
      return;
    }
    if (sender == editZoneName_) {
      const std::string name = Cp(editZoneName_->Text());
      ChangeSelected<TZone>(tree, [&name](TZone& zone) { zone.Name = name; });
      return;
    }
    for (std::size_t i = 0; i < reactions_.size(); ++i)
      if (sender == reactions_[i]) {
        CheckDistinctReactions(reactions_[i]);
        // The reaction is read after CheckDistinctReactions, so a repeated choice is stored as
        // whatever index 0 holds, not as the repeat.
        TOutput* output = reactions_[i]->Reaction();
        ChangeSelected<TZone>(tree, [&](TZone& zone) { zone.*kReactionFields[i] = output; });
      }
  });
}

}  // namespace velkor::editor
