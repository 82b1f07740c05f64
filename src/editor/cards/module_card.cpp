/*
 * Shows and edits one plug-in module selected in the hardware tree. The constructor builds three
 * parts: attributes with the base module's 8/16-zone radios; settings with location, zone reaction
 * time and, outside the legacy variant, the filter box; and a ResourceBlock. It also connects the
 * editable controls to ControllerChangeEvent. ShowModule fills everything under a Filling guard.
 * ControllerChangeEvent drops the signals raised while filling, then writes the change into the
 * selected TAdapter, or for a zone-count change reprocesses the database and redraws the card.
 */
#include "cards/module_card.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cards/card_layout.h"
#include "cards/resource_block.h"
#include "cards/zone_time_combo.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// Written into ZonesControlTime when the filter box is ticked, in place of the time chosen in the
// combo.
constexpr byte kFilterOn = 240;

}  // namespace

ModuleCard::ModuleCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetController", parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  auto* attributes = CardGroup(QStringLiteral("  Атрибуты модуля  "), this);
  auto* top = CardGrid(attributes);
  editControllerController_ = ReadOnlyNumber("EditControllerController", 150, attributes);
  panelControllerAdditionZones_ = new QWidget(attributes);
  panelControllerAdditionZones_->setObjectName(QStringLiteral("PanelControllerAdditionZones"));
  auto* sizes = new QVBoxLayout(panelControllerAdditionZones_);
  sizes->setContentsMargins(6, 0, 0, 0);
  sizes->setSpacing(0);
  radioButtonController1_ = new QRadioButton(QStringLiteral("Ворсан - БМ8"), panelControllerAdditionZones_);
  radioButtonController1_->setObjectName(QStringLiteral("RadioButtonController1"));
  radioButtonController2_ = new QRadioButton(QStringLiteral("Ворсан - БМ16"), panelControllerAdditionZones_);
  radioButtonController2_->setObjectName(QStringLiteral("RadioButtonController2"));
  sizes->addWidget(radioButtonController1_);
  sizes->addWidget(radioButtonController2_);
  top->addWidget(CardLabel(QStringLiteral("Модуль:"), attributes), 0, 0);
  top->addWidget(editControllerController_->parentWidget(), 0, 1);
  top->addWidget(panelControllerAdditionZones_, 0, 2);
  top->setColumnStretch(3, 1);
  column->addWidget(attributes);

  auto* settings = CardGroup(QStringLiteral("  Настройка модуля  "), this);
  auto* grid = CardGrid(settings);
  editControllerLocate_ = CardEdit("EditControllerLocate", 200, settings);
  editControllerLocate_->setEnabled(false);
  comboBoxControllerZonesControlTime_ =
      new ZoneTimeCombo("ComboBoxControllerZonesControlTime", Doc().variant(), settings);
  grid->addWidget(CardLabel(QStringLiteral("Место установки:"), settings), 0, 0);
  grid->addWidget(editControllerLocate_, 0, 1, 1, 2);
  grid->addWidget(CardLabel(QStringLiteral("Время реакции шлейфов:"), settings), 1, 0);
  grid->addWidget(comboBoxControllerZonesControlTime_, 1, 1);
  // The legacy program has no filter.
  if (Doc().variant() != Variant::Legacy) {
    bitCheckBoxController_ = new QCheckBox(QStringLiteral("Фильтрация извещений снятых групп"), settings);
    bitCheckBoxController_->setObjectName(QStringLiteral("BitCheckBoxController"));
    grid->addWidget(bitCheckBoxController_, 2, 0, 1, 3);
    connect(bitCheckBoxController_, &QCheckBox::clicked, this,
            [this] { ControllerChangeEvent(bitCheckBoxController_); });
  }
  grid->setColumnStretch(2, 1);
  column->addWidget(settings);

  resources_ = new ResourceBlock(context, "Controller", QStringLiteral("  Ресурсы модуля  "), this);
  column->addWidget(resources_);
  column->addStretch();

  connect(comboBoxControllerZonesControlTime_, &QComboBox::activated, this,
          [this] { ControllerChangeEvent(comboBoxControllerZonesControlTime_); });
  for (QRadioButton* radio : {radioButtonController1_, radioButtonController2_})
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
      // Checking one radio unchecks the other, and only the checked one's toggled(true) is acted
      // on, so a switch runs one change, not two.
      if (on) ControllerChangeEvent(radio);
    });
}

void ModuleCard::ShowModule() {
  const TAdapter* module = ctx_.editor.CurrentElement ? std::get_if<TAdapter>(ctx_.editor.CurrentElement) : nullptr;
  if (!module) return;
  const Filling filling(*this);
  const Database& db = Doc().Db();
  editControllerController_->setText(Qs(FormatElementPath(db, 1, 4, 0, module)));
  panelControllerAdditionZones_->setVisible(module->DeviceType == 0);
  (db.Module16Zones ? radioButtonController2_ : radioButtonController1_)->setChecked(true);
  // Going from 8 to 16 adds 8 zones and is allowed only while the total stays at most 128: with
  // TotalZones 120 the sum is 128 and the radios are enabled; with 121 it is 129 and they are
  // disabled unless 16 is already chosen. Module16Locked disables them in every case.
  const bool switchable = !db.Module16Locked && (db.Module16Zones || db.TotalZones + 8 <= 128);
  radioButtonController1_->setEnabled(switchable);
  radioButtonController2_->setEnabled(switchable);
  editControllerLocate_->setText(Qs(module->Location));
  comboBoxControllerZonesControlTime_->ShowZoneTime(*module);
  // The box keeps its own state, which a load sets; the card only shows it
  // for the module it belongs to.
  if (bitCheckBoxController_) {
    bitCheckBoxController_->setVisible(module->DeviceType == 4);
    bitCheckBoxController_->setChecked(Doc().BitCheckBoxController());
  }
  resources_->ShowResources(ctx_.editor.CurrentElement);
}

void ModuleCard::ControllerChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    // Signals raised while ShowModule fills the controls, such as the radios' toggled, are dropped
    // here so that showing never edits.
    if (IsFilling()) return;
    TAdapter* module = SelectedElement<TAdapter>(TreeId::Hardware);
    if (!module) return;
    if (sender == radioButtonController1_ || sender == radioButtonController2_) {
      // Only a module with DeviceType 0 shows the radios, so only it may change its zone count.
      if (module->DeviceType != 0) return;
      const byte zones = sender == radioButtonController2_ ? 16 : 8;
      (void)Doc().Edit([&](Database& db) {
        module->ZonesTotal = zones;
        // ProcessDataBase runs inside the same edit so that derived data follows the new
        // ZonesTotal. The card is redrawn afterwards because the radios' state is read from the
        // database.
        ProcessDataBase(db);
        return true;
      });
      ctx_.ProcessViewCard();
      return;
    }
    ChangeSelected<TAdapter>(TreeId::Hardware, [&](TAdapter& m) {
      if (sender == comboBoxControllerZonesControlTime_) {
        // currentIndex is -1 when nothing is selected, so it is clamped to 0.
        m.ZonesControlTime = static_cast<byte>(std::max(0, comboBoxControllerZonesControlTime_->currentIndex()));
      } else if (sender == bitCheckBoxController_) {
        // The state goes into the document as well as the module, because ShowModule reads the box
        // from Doc() and not from ZonesControlTime.
        Doc().BitCheckBoxController() = bitCheckBoxController_->isChecked();
        // Unticking writes 0, not the reaction time the combo held before.
        m.ZonesControlTime = bitCheckBoxController_->isChecked() ? kFilterOn : 0;
      }
    });
  });
}

}  // namespace velkor::editor
