/*
 * Builds and drives the page that the adapter and keyboard cards share. The constructor lays out
 * the attribute, settings and reaction groups, the adapter-only zone time combo and resource
 * block, and the button row. A derived card then calls WatchControls to send every user change to
 * its own handler. ShowDevice fills the controls from the current TAdapter, and ChangeDevice
 * writes one control's value back into the selected element through the host's RunCommand. The
 * serial number is checked twice: while the user types, and again when editing ends.
 */
#include "cards/bus_device_card.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/card_layout.h"
#include "cards/reaction_combo.h"
#include "cards/resource_block.h"
#include "cards/serial_number_edit.h"
#include "cards/two_part_edit.h"
#include "cards/zone_time_combo.h"
#include "model/captions.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// These fields are in the same order as reactions_ and as the labels and names in the constructor,
// so index i ties a combo to the TAdapter field it shows and changes.
constexpr std::array<TOutput * TAdapter::*, 3> kReactionFields{&TAdapter::ReactionPower, &TAdapter::ReactionTamper,
                                                               &TAdapter::ReactionConnect};

// Device types 2, 3 and 9 are treated as keyboards, which lose the power failure reaction.
bool IsKeyboardType(const TAdapter& device) {
  return device.DeviceType == 2 || device.DeviceType == 3 || device.DeviceType == 9;
}

// Object names are pieced together: Name("Edit", "Adapter", "NetNumber") gives
// "EditAdapterNetNumber".
std::string Name(const char* head, const char* kind, const char* tail = "") { return std::string(head) + kind + tail; }

}  // namespace

BusDeviceCard::BusDeviceCard(CardContext& context, const BusDeviceCardText& text, bool adapter, QWidget* parent)
    : Card(context, text.page, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);

  auto* attributes = CardGroup(text.attributes, this);
  auto* top = CardGrid(attributes);
  editNetNumber_ = ReadOnlyNumber(Name("Edit", text.kind, "NetNumber").c_str(), 30, attributes);
  editType_ = ReadOnlyNumber(Name("Edit", text.kind, adapter ? "Adapter" : "Keyboard").c_str(), 122, attributes);
  top->addWidget(CardLabel(text.netNumber, attributes), 0, 0);
  // The grid takes the edit's parent widget, not the edit itself.
  top->addWidget(editNetNumber_->parentWidget(), 0, 1);
  top->addWidget(CardLabel(text.type, attributes), 0, 2, Qt::AlignRight);
  top->addWidget(editType_->parentWidget(), 0, 3);
  top->setColumnStretch(4, 1);
  column->addWidget(attributes);

  auto* settings = CardGroup(text.settings, this);
  auto* grid = CardGrid(settings);
  const std::string locate = Name("Edit", text.kind, "Locate");
  const std::string locate1 = Name("Edit", text.kind, "Locate1");
  locate_ = NameField(Doc().variant(),
                      {locate.c_str(), text.locateLength, locate1.c_str(), text.locate1Length, text.underlineLocate1},
                      settings);
  locate_->setFixedHeight(kFieldHeight);
  serialNumber_ = new SerialNumberEdit(Name("MaskEdit", text.kind, "SerialNumber").c_str(), settings);
  serialNumber_->setFixedSize(88, kFieldHeight);
  UseFieldColours(serialNumber_);
  grid->addWidget(CardLabel(QStringLiteral("Место установки:"), settings), 0, 0);
  grid->addWidget(locate_, 0, 1, 1, 2);
  // The rows after the location shift with the card. On the adapter card the zone time takes row 1
  // and the serial number row 2, while on the keyboard card the serial number sits in row 1.
  int row = 1;
  if (adapter) {
    zonesControlTime_ = new ZoneTimeCombo("ComboBoxAdapterZonesControlTime", Doc().variant(), settings);
    grid->addWidget(CardLabel(QStringLiteral("Время реакции шлейфов:"), settings), row, 0);
    grid->addWidget(zonesControlTime_, row++, 1);
  }
  grid->addWidget(CardLabel(QStringLiteral("Серийный номер микроконтроллера ( 5 + 5 цифр ):"), settings), row, 0, 1, 2);
  grid->addWidget(serialNumber_, row, 2, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  column->addWidget(settings);

  auto* reactions = CardGroup(text.reactions, this);
  auto* reactionsGrid = CardGrid(reactions);
  const std::array<QString, 3> labels{QStringLiteral("Авария питания:"), text.tamper,
                                      QStringLiteral("Отсутствие связи:")};
  const std::array<const char*, 3> fields{"Power", "Tamper", "Connect"};
  for (std::size_t i = 0; i < reactions_.size(); ++i) {
    auto* label = CardLabel(labels[i], reactions);
    // On the adapter card the names come out as ComboBoxAdapterReactionPower,
    // ComboBoxAdapterReactionTamper and ComboBoxAdapterReactionConnect. Only the power label is
    // kept, because ShowDevice greys it out for keyboards.
    reactions_[i] = new ReactionCombo(Name("ComboBox", text.kind, "Reaction").append(fields[i]).c_str(), reactions);
    reactionsGrid->addWidget(label, static_cast<int>(i), 0);
    reactionsGrid->addWidget(reactions_[i], static_cast<int>(i), 1);
    if (i == 0) {
      labelReactionPower_ = label;
      label->setObjectName(QString::fromStdString(Name("Label", text.kind, "ReactionPower")));
    }
  }
  reactionsGrid->setColumnStretch(1, 1);
  column->addWidget(reactions);

  if (adapter) {
    resources_ = new ResourceBlock(context, "Adapter", QStringLiteral("  Ресурсы адаптера  "), this);
    column->addWidget(resources_);
  }

  auto* buttons = new QHBoxLayout();
  renumber_ = new QPushButton(text.renumber, this);
  renumber_->setObjectName(QString::fromStdString(Name("BitBtn", text.kind, "ChangeNetNumber")));
  buttons->addWidget(renumber_);
  buttons->addStretch();
  // The legacy program gets no button here, so its row holds only the renumber button.
  if (Doc().variant() != Variant::Legacy) {
    auto* program = new QPushButton(QStringLiteral("Программировать"), this);
    program->setObjectName(QString::fromLatin1(text.programButton));
    program->setEnabled(false);  // the devices are not programmed from here
    buttons->addWidget(program);
  }
  column->addLayout(buttons);
  column->addStretch();

  // This is wired here rather than in WatchControls, so the check on leaving the edit runs on both
  // cards whatever handler the derived card routes to.
  connect(serialNumber_, &QLineEdit::editingFinished, this, &BusDeviceCard::SerialNumberFinished);
}

// Each lambda holds its own copy of handler, so the function passed in need not outlive the call.
// The derived card calls this after construction, and the zone time combo is watched only where it
// exists. The combos report through activated, which fires only on user choices.
void BusDeviceCard::WatchControls(const std::function<void(QObject*)>& handler) {
  connect(renumber_, &QPushButton::clicked, this, [this, handler] { handler(renumber_); });
  connect(locate_, &TwoPartEdit::TextEdited, this, [this, handler] { handler(locate_); });
  connect(serialNumber_, &QLineEdit::textEdited, this, [this, handler] { handler(serialNumber_); });
  if (zonesControlTime_)
    connect(zonesControlTime_, &QComboBox::activated, this, [this, handler] { handler(zonesControlTime_); });
  for (ReactionCombo* combo : reactions_)
    connect(combo, &QComboBox::activated, this, [combo, handler] { handler(combo); });
}

void BusDeviceCard::ShowDevice() {
  // When the current element is missing or is not a TAdapter, the card keeps what it showed
  // before.
  const TAdapter* device = ctx_.editor.CurrentElement ? std::get_if<TAdapter>(ctx_.editor.CurrentElement) : nullptr;
  if (!device) return;
  // The Filling guard spans every setter below; BitBtnChangeNetNumberClick tests this state with
  // IsFilling.
  const Filling filling(*this);
  editNetNumber_->setText(QString::number(device->NetNumber));
  editType_->setText(Qs(AdapterLabel(Doc().variant(), *device)));
  locate_->SetText(Qs(device->Location));
  if (zonesControlTime_) zonesControlTime_->ShowZoneTime(*device);
  serialNumber_->ShowSerialNumber(device->SerialNumber);
  const auto& list = Doc().Db().ReactionList;
  for (std::size_t i = 0; i < reactions_.size(); ++i) reactions_[i]->ShowReactions(list, device->*kReactionFields[i]);
  // A keyboard reports no power failure of its own.
  const bool power = !IsKeyboardType(*device);
  labelReactionPower_->setEnabled(power);
  reactions_[0]->setEnabled(power);
  // For a keyboard the power combo is set to its first entry for display only. The device's
  // ReactionPower is left as it is, because setCurrentIndex does not emit activated.
  if (!power && reactions_[0]->count() > 0) reactions_[0]->setCurrentIndex(0);
  if (resources_) resources_->ShowResources(ctx_.editor.CurrentElement);
}

void BusDeviceCard::ChangeDevice(QObject* sender) {
  // The renumber button runs its own edit command, outside the RunCommand below.
  if (sender == renumber_) {
    BitBtnChangeNetNumberClick();
    return;
  }
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    ChangeSelected<TAdapter>(TreeId::Hardware, [&](TAdapter& device) {
      if (sender == locate_) {
        device.Location = Cp(locate_->Text());
      } else if (sender == serialNumber_) {
        // While the user types, only a number that can be kept is taken; a
        // group beyond 65535 is told when the edit is left.
        if (const SerialNumberValue serial = serialNumber_->SerialNumber(); serial.Valid)
          device.SerialNumber = serial.Value;
      } else if (sender == zonesControlTime_) {
        // currentIndex is -1 when nothing is selected, and that is stored as 0.
        device.ZonesControlTime = static_cast<byte>(std::max(0, zonesControlTime_->currentIndex()));
      } else {
        for (std::size_t i = 0; i < reactions_.size(); ++i)
          if (sender == reactions_[i]) device.*kReactionFields[i] = reactions_[i]->Reaction();
      }
    });
  });
}

// A group above 65535 counts 0; the user is told and sees what was kept.
void BusDeviceCard::SerialNumberFinished() {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    const SerialNumberValue serial = serialNumber_->SerialNumber();
    // A valid number was already stored while the user typed, so only an invalid one goes on. Its
    // Value is stored, and the warning and the redrawn card follow only when an adapter is
    // selected, so the user sees what was kept.
    if (serial.Valid) return;
    if (!ChangeSelected<TAdapter>(TreeId::Hardware, [&](TAdapter& device) { device.SerialNumber = serial.Value; }))
      return;
    ShowWarning(ctx_.host, "Неправильный серийный номер!\rПовторите ввод серийного номера"_w);
    ctx_.ProcessViewCard();
  });
}

void BusDeviceCard::BitBtnChangeNetNumberClick() {
  // The click is ignored while the card is being filled or when the selection is not an adapter.
  // RunEditCommand applies RenumberBusDevice to the document and then redraws the card.
  if (IsFilling() || !SelectedElement<TAdapter>(TreeId::Hardware)) return;
  RunEditCommand(ctx_, [this](Database& db) { return RenumberBusDevice(db, ctx_.host, ctx_.dialogs); });
}

}  // namespace velkor::editor
