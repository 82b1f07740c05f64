/*
 * Builds and drives the panel card. The constructor creates the controls both layouts share.
 * BuildCurrent or BuildLegacy then lays them out by the document's variant, and Watch routes each
 * control's user changes to PPKChangeEvent. ShowPPK fills the card from the current element's
 * TPPK, with ApplicableFor deciding per protocol which controls are enabled and filled; the rest
 * are emptied. PPKChangeEvent writes the one field that changed into the selected panel. After a
 * protocol or restart-count change it asks the context to redisplay the card, so applicability is
 * worked out again. Controls a build does not create stay null, which the constructor and ShowPPK
 * check for.
 */
#include "cards/ppk_card.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "cards/card_layout.h"
#include "cards/reaction_combo.h"
#include "model/catalogues.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// "+380" and up to nine digits.
const QString kPhoneMask = QStringLiteral("+38\\0000000000");

// The reaction fields of the panel, in the order of the card's combos.
constexpr std::array<TOutput * TPPK::*, 4> kReactionFields{&TPPK::ReactionTamper, &TPPK::ReactionPower,
                                                           &TPPK::Reaction220V, &TPPK::ReactionCapture};

// Which fields apply under a protocol.
struct Applicable {
  // One flag per group of controls: PanelNumber and NetNumber steer the two number spins, Reasons
  // and TimeOut the restart spins, Gsm the two phone edits, and Radio the radio addresses and the
  // channel check.
  bool PanelNumber, NetNumber, Reasons, TimeOut, Gsm, Radio;
};

// Protocol 7 gives PanelNumber, NetNumber and Reasons, and TimeOut only while ConnectReasons is
// not 0. Protocol 8 gives Reasons and Gsm, so with ConnectReasons 0 its timeout spin is off. A
// code in none of the lists leaves every flag false.
Applicable ApplicableFor(const TPPK& ppk) {
  const byte p = ppk.Protocol;
  // A linear search for the panel's protocol code in the given list.
  auto any = [p](std::initializer_list<byte> codes) { return std::find(codes.begin(), codes.end(), p) != codes.end(); };
  const bool reasons = any({2, 4, 7, 8, 10, 11, 12});
  return {any({2, 6, 7}), any({2, 7}), reasons, reasons && ppk.ConnectReasons != 0, p == 8, p == 10};
}

// A spin edit that applies gets its range and the stored value, which it
// brings into that range and gives back; one that does not, the minimum 0
// and the value 0.
template <class T>
void ShowSpin(QSpinBox* spin, bool applicable, int minimum, int maximum, T& value) {
  spin->setEnabled(applicable);
  // When disabled, the minimum drops to 0 so that the 0 set next stays 0 instead of being raised
  // to the minimum, such as the timeout's 5.
  spin->setRange(applicable ? minimum : 0, maximum);
  spin->setValue(applicable ? value : 0);
  // Reading the spin back picks up its clamp. A stored PcoDbNumber of 300 under protocol 6
  // (maximum 255) shows as 255, and 255 is written into the panel.
  if (applicable) value = static_cast<T>(spin->value());
}

// A text that does not apply is empty: a phone edit loses its mask, whose
// "+380" would stay in view.
void ShowText(QLineEdit* edit, bool applicable, std::string_view text, const QString& mask = {}) {
  edit->setEnabled(applicable);
  // The mask goes in before the text, so a phone number is entered under it; clearing both empties
  // the field entirely.
  edit->setInputMask(applicable ? mask : QString());
  edit->setText(applicable ? Qs(text) : QString());
  // Puts the cursor at the start, so a text longer than the edit shows its beginning.
  edit->setCursorPosition(0);
}

}  // namespace

PPKCard::PPKCard(CardContext& context, QWidget* parent)
    : Card(context, "TabSheetPPK", parent), legacy_(context.doc.variant() == Variant::Legacy) {
  // The column is this widget's layout; BuildCurrent and BuildLegacy fetch it with layout(), so it
  // must exist before they run.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 2, 3, 3);
  column->setSpacing(2);
  comboBoxPPKWorkRegim_ = CardCombo("ComboBoxPPKWorkRegim", this);
  comboBoxPPKWorkRegim_->setMaxVisibleItems(11);
  editPPKName_ = CardEdit("EditPPKName", 200, this);
  editPPKRadioAddressPCO_ = CardEdit("EditPPKRadioAddressPCO", 3, this);
  editPPKRadioAddressPPK_ = CardEdit("EditPPKRadioAddressPPK", 3, this);
  // Three-character addresses need only a narrow edit.
  for (QLineEdit* address : {editPPKRadioAddressPCO_, editPPKRadioAddressPPK_}) address->setFixedWidth(32);
  comboBoxPPKControlCanal_ = CardCombo("ComboBoxPPKControlCanal", this);
  // The row index of this combo is what ShowControlCanal and PPKChangeEvent store as
  // ControlCanalTime.
  for (std::string_view label : CataloguesFor(Doc().variant()).ControlCanal)
    comboBoxPPKControlCanal_->addItem(Qs(label));
  // Created here with this card as parent, then moved into the GSM group or the RS-232 group by
  // the build that follows.
  editPPKNumberSRP_ = CardEdit("EditPPKNumberSRP", 14, this);
  if (legacy_)
    BuildLegacy();
  else
    BuildCurrent();
  // The stretch after the groups keeps them at the top of the card.
  column->addStretch();

  // The PIN edit and the route edits exist only in the legacy layout, so null entries are skipped.
  for (QLineEdit* edit : {editPPKName_, mobNumberPCN_, editPPKNumberSRP_, numberSMS_, editPPKPinCode_,
                          editPPKRadioAddressPCO_, editPPKRadioAddressPPK_})
    if (edit) Watch(edit);
  for (QLineEdit* edit : editPPKRetrans_)
    if (edit) Watch(edit);
  // The number and restart spins exist only in the current layout.
  for (QSpinBox* spin : {spinEditPPKNumber_, spinEditPPKNetNumber_, spinEditPPKResetReasons_, spinEditPPKResetTimeOut_})
    if (spin) Watch(spin);
  // This runs after Watch, which fixes every spin at 44 pixels; done the other way round, the 44
  // would replace these 40.
  for (QSpinBox* spin : {spinEditPPKResetReasons_, spinEditPPKResetTimeOut_})
    if (spin) spin->setFixedWidth(40);
  for (QComboBox* combo : {comboBoxPPKWorkRegim_, comboBoxPPKControlCanal_}) Watch(combo);
  for (ReactionCombo* combo : reactions_)
    if (combo) Watch(combo);
}

void PPKCard::BuildCurrent() {
  // The QVBoxLayout the constructor installed on this card.
  auto* column = static_cast<QVBoxLayout*>(layout());
  auto* settings = CardGroup(QStringLiteral("  Настройка ППК и параметров связи с ПЦО  "), this);
  auto* grid = CardGrid(settings);
  spinEditPPKNumber_ = CardSpin("SpinEditPPKNumber", settings);
  spinEditPPKNetNumber_ = CardSpin("SpinEditPPKNetNumber", settings);
  grid->addWidget(CardLabel(QStringLiteral("Название ППК:"), settings), 0, 0);
  grid->addWidget(editPPKName_, 0, 1, 1, 3);
  grid->addWidget(CardLabel(QStringLiteral("Протокол связи:"), settings), 1, 0);
  grid->addWidget(comboBoxPPKWorkRegim_, 1, 1, 1, 3);
  // The numbers on a row of their own: their long labels leave the name
  // and the protocol the width for the longest protocol.
  auto* numbers = new QHBoxLayout();
  numbers->setSpacing(4);
  numbers->addWidget(CardLabel(QStringLiteral("Номер ППК в базе данных:"), settings));
  numbers->addWidget(spinEditPPKNumber_);
  numbers->addStretch();
  numbers->addWidget(CardLabel(QStringLiteral("Сетевой номер ППК:"), settings));
  numbers->addWidget(spinEditPPKNetNumber_);
  grid->addLayout(numbers, 2, 0, 1, 4);
  grid->setColumnStretch(1, 1);

  // The GSM block, relabelled for the radio modem's address.
  groupBoxPPKGSM_ = CardGroup(QString(), settings);
  auto* gsm = CardGrid(groupBoxPPKGSM_);
  labelPPKMobNumberPCN_ = CardLabel(QString(), groupBoxPPKGSM_, "LabelPPKMobNumberPCN");
  labelPPKNumberSMS_ = CardLabel(QStringLiteral("Номер центра SMS:"), groupBoxPPKGSM_, "LabelPPKNumberSMS");
  mobNumberPCN_ = CardEdit("MaskEditPPKMobNumberPCN", 14, groupBoxPPKGSM_);
  numberSMS_ = CardEdit("MaskEditPPKNumberSMS", 14, groupBoxPPKGSM_);
  editPPKNumberSRP_->setParent(groupBoxPPKGSM_);
  gsm->addWidget(labelPPKMobNumberPCN_, 0, 0);
  gsm->addWidget(mobNumberPCN_, 0, 1);
  // The SRP edit shares the cell of the PCN phone edit; ShowCurrentFields shows exactly one of
  // them, by whether the protocol is 11.
  gsm->addWidget(editPPKNumberSRP_, 0, 1);
  gsm->addWidget(labelPPKNumberSMS_, 1, 0);
  gsm->addWidget(numberSMS_, 1, 1);
  // The empty third row takes any spare height, so the two rows stay at the top when the radio
  // group next to it is taller.
  gsm->setRowStretch(2, 1);

  auto* radio = CardGroup(QStringLiteral("  Радиоканал:  "), settings);
  auto* radioGrid = CardGrid(radio);
  radioGrid->addWidget(CardLabel(QStringLiteral("Адрес ПЦО:"), radio), 0, 0);
  radioGrid->addWidget(editPPKRadioAddressPCO_, 0, 1, Qt::AlignLeft);
  radioGrid->addWidget(CardLabel(QStringLiteral("Адрес ППК:"), radio), 1, 0);
  radioGrid->addWidget(editPPKRadioAddressPPK_, 1, 1, Qt::AlignLeft);
  radioGrid->addWidget(CardLabel(QStringLiteral("Контроль канала:"), radio), 2, 0);
  radioGrid->addWidget(comboBoxPPKControlCanal_, 2, 1);

  auto* blocks = new QHBoxLayout();
  blocks->setSpacing(4);
  // The GSM group takes the spare width, and the radio group keeps its own.
  blocks->addWidget(groupBoxPPKGSM_, 1);
  blocks->addWidget(radio);
  grid->addLayout(blocks, 3, 0, 1, 4);
  column->addWidget(settings);

  auto* restart = CardGroup(QStringLiteral("  Действия при рестарте ППК по контролю связи с ПЦО  "), this);
  auto* restartRow = new QHBoxLayout(restart);
  restartRow->setContentsMargins(2, 1, 2, 3);
  restartRow->setSpacing(3);
  spinEditPPKResetReasons_ = CardSpin("SpinEditPPKResetReasons", restart);
  spinEditPPKResetTimeOut_ = CardSpin("SpinEditPPKResetTimeOut", restart);
  restartRow->addWidget(CardLabel(QStringLiteral("Число итераций\nконтроля связи с ПЦО:"), restart));
  restartRow->addWidget(spinEditPPKResetReasons_);
  restartRow->addWidget(CardLabel(QStringLiteral("Время ожидания ответа от\nПЦО на рестарт (в секундах):"), restart));
  restartRow->addWidget(spinEditPPKResetTimeOut_);
  restartRow->addStretch();
  column->addWidget(restart);

  // The current layout shows all four reactions, capture included.
  column->addWidget(BuildReactions(4));
  column->addWidget(BuildAddModule(), 0, Qt::AlignLeft);
}

// The legacy card: the interface and the radio channel side by side, each
// field of the interface under its label.
void PPKCard::BuildLegacy() {
  // The QVBoxLayout the constructor installed on this card.
  auto* column = static_cast<QVBoxLayout*>(layout());
  auto* settings = CardGroup(QStringLiteral("  Настройка ППК  "), this);
  auto* grid = CardGrid(settings);
  grid->addWidget(CardLabel(QStringLiteral("Название ППК:"), settings), 0, 0);
  grid->addWidget(editPPKName_, 0, 1);
  grid->addWidget(CardLabel(QStringLiteral("Протокол связи ППК:"), settings), 1, 0);
  grid->addWidget(comboBoxPPKWorkRegim_, 1, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(settings);

  auto* rs232 = CardGroup(QStringLiteral("  Интерфейс RS-232  "), this);
  auto* fields = new QVBoxLayout(rs232);
  fields->setContentsMargins(4, 1, 4, 3);
  fields->setSpacing(0);
  mobNumberPCN_ = CardEdit("EditPPKMobNumberPCN", 14, rs232);
  numberSMS_ = CardEdit("EditPPKNumberSMS", 14, rs232);
  editPPKPinCode_ = CardEdit("EditPPKPinCode", 8, rs232);
  // The SRP edit moves from the card into the RS-232 group.
  editPPKNumberSRP_->setParent(rs232);
  const std::pair<QString, QLineEdit*> rows[] = {{QStringLiteral("Номер радио-СРП:"), editPPKNumberSRP_},
                                                 {QStringLiteral("PIN код карточки:"), editPPKPinCode_},
                                                 {QStringLiteral("Моб. номер ПЦН:"), mobNumberPCN_},
                                                 {QStringLiteral("Номер центра SMS:"), numberSMS_}};
  // Each label sits above its edit, with a 2-pixel gap before the next pair.
  for (const auto& [label, edit] : rows) {
    fields->addWidget(CardLabel(label, rs232));
    fields->addWidget(edit);
    fields->addSpacing(2);
  }
  fields->addStretch();

  groupBoxPPKRadio_ = CardGroup(QStringLiteral("  Радиоканал  "), this);
  auto* radio = CardGrid(groupBoxPPKRadio_);
  // Moved under the radio group, so ShowLegacyFields can disable them all with the group's
  // setEnabled.
  editPPKRadioAddressPCO_->setParent(groupBoxPPKRadio_);
  editPPKRadioAddressPPK_->setParent(groupBoxPPKRadio_);
  comboBoxPPKControlCanal_->setParent(groupBoxPPKRadio_);
  auto* addresses = new QHBoxLayout();
  addresses->setSpacing(4);
  addresses->addWidget(CardLabel(QStringLiteral("Адрес ПЦО:"), groupBoxPPKRadio_));
  addresses->addWidget(editPPKRadioAddressPCO_);
  addresses->addSpacing(8);
  addresses->addWidget(CardLabel(QStringLiteral("Адрес ППК:"), groupBoxPPKRadio_));
  addresses->addWidget(editPPKRadioAddressPPK_);
  addresses->addStretch();
  radio->addLayout(addresses, 0, 0, 1, 2);
  radio->addWidget(CardLabel(QStringLiteral("Контроль канала:"), groupBoxPPKRadio_), 1, 0);
  radio->addWidget(comboBoxPPKControlCanal_, 1, 1);
  auto* routes = CardGroup(QStringLiteral("  Адреса маршрутов телеграмм  "), groupBoxPPKRadio_);
  auto* routesGrid = CardGrid(routes);
  // Route r fills indices 2r and 2r+1, matching RetranslationAddress. For example, route 2 is
  // "EditPPKRetrans3From" at index 4 and "EditPPKRetrans3To" at index 5.
  for (int route = 0; route < 4; ++route) {
    const QString number = QString::number(route + 1);
    auto* from = CardEdit(qPrintable(QStringLiteral("EditPPKRetrans%1From").arg(number)), 3, routes);
    auto* to = CardEdit(qPrintable(QStringLiteral("EditPPKRetrans%1To").arg(number)), 3, routes);
    for (QLineEdit* address : {from, to}) address->setFixedWidth(32);
    editPPKRetrans_[static_cast<std::size_t>(2 * route)] = from;
    editPPKRetrans_[static_cast<std::size_t>(2 * route + 1)] = to;
    routesGrid->addWidget(CardLabel(number + QLatin1Char(':'), routes), route, 0);
    routesGrid->addWidget(from, route, 1);
    routesGrid->addWidget(CardLabel(QStringLiteral("-->"), routes), route, 2);
    routesGrid->addWidget(to, route, 3);
  }
  // The stretch in the fifth column keeps the route edits at their fixed width on the left.
  routesGrid->setColumnStretch(4, 1);
  radio->addWidget(routes, 2, 0, 1, 2);
  radio->setColumnStretch(1, 1);

  auto* blocks = new QHBoxLayout();
  blocks->setSpacing(4);
  blocks->addWidget(rs232);
  blocks->addWidget(groupBoxPPKRadio_, 1);
  column->addLayout(blocks);
  // Only three reactions here, so reactions_[3] stays null and the capture field is never shown or
  // changed in the legacy layout.
  column->addWidget(BuildReactions(3));

  auto* modules = CardGroup(QStringLiteral("  Настройка модулей  "), this);
  auto* modulesRow = new QHBoxLayout(modules);
  modulesRow->setContentsMargins(4, 1, 4, 3);
  modulesRow->addWidget(BuildAddModule());
  modulesRow->addStretch();
  column->addWidget(modules);
}

// Names and labels run in the order of kReactionFields, so combo i shows and stores reaction field
// i. Entries at and past `count` stay null.
QWidget* PPKCard::BuildReactions(std::size_t count) {
  auto* box = CardGroup(QStringLiteral("  Реакции ППК на  "), this);
  auto* grid = CardGrid(box);
  const std::array<const char*, 4> names{"ComboBoxPPKReactionTamper", "ComboBoxPPKReactionPower",
                                         "ComboBoxPPKReaction220V", "ComboBoxPPKReactionCapture"};
  const std::array<QString, 4> labels{QStringLiteral("Взлом:"), QStringLiteral("Авария питания:"),
                                      QStringLiteral("Отключение 220В:"),
                                      QStringLiteral("Ввод PIN-кода\n\"по принуждению\":")};
  for (std::size_t i = 0; i < count; ++i) {
    reactions_[i] = new ReactionCombo(names[i], box);
    grid->addWidget(CardLabel(labels[i], box), static_cast<int>(i), 0);
    grid->addWidget(reactions_[i], static_cast<int>(i), 1);
  }
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* PPKCard::BuildAddModule() {
  // A child of the card; the legacy layout moves it into its modules group through the row layout.
  auto* add = new QPushButton(QStringLiteral("Добавить модуль"), this);
  add->setObjectName(QStringLiteral("BitBtnPPKAddModule"));
  connect(add, &QPushButton::clicked, this, &PPKCard::BitBtnPPKAddModuleClick);
  return add;
}

void PPKCard::Watch(QLineEdit* edit) {
  // textEdited fires only for the user's typing, not for setText, so ShowText does not feed back
  // into the handler.
  connect(edit, &QLineEdit::textEdited, this, [this, edit] { PPKChangeEvent(edit); });
}
void PPKCard::Watch(QSpinBox* spin) {
  // Every watched spin gets 44 pixels; the constructor narrows the restart spins afterwards.
  spin->setFixedWidth(44);
  // Unlike textEdited and activated, valueChanged also fires when ShowSpin sets the value from
  // code.
  connect(spin, &QSpinBox::valueChanged, this, [this, spin] { PPKChangeEvent(spin); });
}
void PPKCard::Watch(QComboBox* combo) {
  // activated fires only for a choice the user makes, not for setCurrentIndex from code.
  connect(combo, &QComboBox::activated, this, [this, combo] { PPKChangeEvent(combo); });
}

void PPKCard::ShowPPK() {
  // Nothing is shown unless the current element holds a panel; the controls then keep what they
  // showed before.
  TPPK* ppk = ctx_.editor.CurrentElement ? std::get_if<TPPK>(ctx_.editor.CurrentElement) : nullptr;
  if (!ppk) return;
  const Filling filling(*this);
  ShowText(editPPKName_, true, ppk->Name);
  // The protocol list is refilled on every display, so the list in force follows the document's
  // current protection setting.
  ShowProtocols();
  if (legacy_)
    ShowLegacyFields(*ppk);
  else
    ShowCurrentFields(*ppk);
  // Each combo is refilled from the database's reaction list and selects the row whose output is
  // the one stored in the panel.
  const auto& list = Doc().Db().ReactionList;
  for (std::size_t i = 0; i < reactions_.size(); ++i)
    if (reactions_[i]) reactions_[i]->ShowReactions(list, ppk->*kReactionFields[i]);
}

void PPKCard::ShowCurrentFields(TPPK& ppk) {
  const Applicable on = ApplicableFor(ppk);
  // Protocol 11 turns the GSM block into the SRP block: it gets a new title and label, the SRP
  // edit is shown, and the SMS label and both phone edits are hidden.
  const bool srp = ppk.Protocol == 11;
  groupBoxPPKGSM_->setTitle(srp ? QStringLiteral("  Радио СРП:  ") : QStringLiteral("  GSM канал:  "));
  labelPPKMobNumberPCN_->setText(srp ? QStringLiteral("Адрес ПЦО:") : QStringLiteral("Номер ПЦО:"));
  for (QWidget* gsmOnly : std::initializer_list<QWidget*>{labelPPKNumberSMS_, mobNumberPCN_, numberSMS_})
    gsmOnly->setVisible(!srp);
  editPPKNumberSRP_->setVisible(srp);

  // A number beyond what the protocol allows is shown, and kept, as its
  // nearest allowed value.
  ShowSpin(spinEditPPKNumber_, on.PanelNumber, 1, ppk.Protocol == 6 ? 255 : 1000, ppk.PcoDbNumber);
  ShowSpin(spinEditPPKNetNumber_, on.NetNumber, 1, 128, ppk.NetNumber);
  ShowSpin(spinEditPPKResetReasons_, on.Reasons, 0, 255, ppk.ConnectReasons);
  ShowSpin(spinEditPPKResetTimeOut_, on.TimeOut, 5, 255, ppk.ConnectTimeOut);
  ShowText(mobNumberPCN_, on.Gsm, ppk.PcnMobileNumber, kPhoneMask);
  ShowText(numberSMS_, on.Gsm, ppk.SmsCenterNumber, kPhoneMask);
  // Always enabled; only its visibility, set above, depends on the protocol.
  ShowText(editPPKNumberSRP_, true, ppk.SrpNumber);
  ShowText(editPPKRadioAddressPCO_, on.Radio, ppk.RadioAddressPco);
  ShowText(editPPKRadioAddressPPK_, on.Radio, ppk.RadioAddressPpk);
  ShowControlCanal(ppk, on.Radio);
}

// The radio-modem number under protocol 7 (which only a file brings, as no
// protocol row has it), the GSM modem's numbers and the card's PIN under 8,
// the radio channel under 10.
void PPKCard::ShowLegacyFields(TPPK& ppk) {
  // Exactly one of these can be true, as each is tied to a single protocol code.
  const bool srp = ppk.Protocol == 7, gsm = ppk.Protocol == 8, radio = ppk.Protocol == 10;
  ShowText(editPPKNumberSRP_, srp, ppk.SrpNumber);
  ShowText(editPPKPinCode_, gsm, ppk.CardPinCode);
  ShowText(mobNumberPCN_, gsm, ppk.PcnMobileNumber);
  ShowText(numberSMS_, gsm, ppk.SmsCenterNumber);
  groupBoxPPKRadio_->setEnabled(radio);
  ShowText(editPPKRadioAddressPCO_, radio, ppk.RadioAddressPco);
  ShowText(editPPKRadioAddressPPK_, radio, ppk.RadioAddressPpk);
  // All eight route edits follow the radio flag.
  for (std::size_t i = 0; i < editPPKRetrans_.size(); ++i)
    ShowText(editPPKRetrans_[i], radio, ppk.RetranslationAddress[i]);
  ShowControlCanal(ppk, radio);
}

void PPKCard::ShowControlCanal(TPPK& ppk, bool applicable) {
  comboBoxPPKControlCanal_->setEnabled(applicable);
  if (applicable) {
    // The stored time is used directly as the row index of the catalogue's list.
    comboBoxPPKControlCanal_->setCurrentIndex(ppk.ControlCanalTime);
  } else {
    comboBoxPPKControlCanal_->setCurrentIndex(-1);
    // Showing the card drops a channel check the protocol has no use for.
    ppk.ControlCanalTime = 0;
  }
}

void PPKCard::ShowProtocols() {
  const Catalogues& cat = CataloguesFor(Doc().variant());
  // A ProtectionEnabled() of 1 gives the reduced list; any other value gives the full one.
  const auto& rows = Doc().ProtectionEnabled() == 1 ? cat.ProtocolsReduced : cat.ProtocolsFull;
  const Filling filling(*this);
  comboBoxPPKWorkRegim_->clear();
  // Each row carries its protocol code as item data, which PPKChangeEvent reads back.
  for (const ProtocolRow& row : rows) comboBoxPPKWorkRegim_->addItem(Qs(row.Label), row.Code);
  // No protocol is chosen first, so the combo stays blank when there is no panel or the list is
  // empty.
  comboBoxPPKWorkRegim_->setCurrentIndex(-1);
  if (const TPPK* ppk = Doc().Db().Panel(); ppk && !rows.empty())
    comboBoxPPKWorkRegim_->setCurrentIndex(ProtocolRowOf(rows, ppk->Protocol));
}

void PPKCard::PPKChangeEvent(QObject* sender) {
  // An exception ends this change, not the program.
  (void)ctx_.host.RunCommand([&] {
    auto* control = qobject_cast<QWidget*>(sender);
    // A disabled control never changes the panel, even when it reports a change.
    if (!control || !control->isEnabled()) return;
    bool redisplay = false;
    // ChangeSelected applies the lambda to the panel selected in the Hardware tree; `changed`
    // tells whether it did.
    const bool changed = ChangeSelected<TPPK>(TreeId::Hardware, [&](TPPK& ppk) {
      // Only a line edit has text. For combos and spins the string is empty and unused.
      const std::string text = [&] {
        const auto* edit = qobject_cast<QLineEdit*>(sender);
        return edit ? Cp(edit->text()) : std::string();
      }();
      if (sender == editPPKName_) {
        ppk.Name = text;
      } else if (sender == mobNumberPCN_) {
        ppk.PcnMobileNumber = text;
      } else if (sender == editPPKNumberSRP_) {
        ppk.SrpNumber = text;
      } else if (sender == numberSMS_) {
        ppk.SmsCenterNumber = text;
      } else if (sender == editPPKPinCode_) {
        ppk.CardPinCode = text;
      } else if (sender == editPPKRadioAddressPCO_) {
        ppk.RadioAddressPco = text;
      } else if (sender == editPPKRadioAddressPPK_) {
        ppk.RadioAddressPpk = text;
      } else if (sender == comboBoxPPKWorkRegim_) {
        const int item = comboBoxPPKWorkRegim_->currentIndex();
        // With no row chosen, the lambda returns and nothing is stored.
        if (item < 0) return;
        ppk.Protocol = static_cast<byte>(comboBoxPPKWorkRegim_->itemData(item).toInt());
        // The legacy panel has no restart check to set up.
        if (!legacy_ && (ppk.Protocol == 8 || ppk.Protocol == 12)) ppk.ConnectReasons = 0;
        // Protocol 10 starts with a count of 1 and a timeout of 120.
        if (!legacy_ && ppk.Protocol == 10) {
          ppk.ConnectReasons = 1;
          ppk.ConnectTimeOut = 120;
        }
        // A new protocol changes which fields apply, so the card is shown again.
        redisplay = true;
      } else if (sender == comboBoxPPKControlCanal_) {
        // No row (-1) is stored as 0.
        ppk.ControlCanalTime = static_cast<byte>(std::max(0, comboBoxPPKControlCanal_->currentIndex()));
      } else if (sender == spinEditPPKNumber_) {
        // The ranges ShowCurrentFields gives the spins keep each value within its field's type.
        ppk.PcoDbNumber = static_cast<word>(spinEditPPKNumber_->value());
      } else if (sender == spinEditPPKNetNumber_) {
        ppk.NetNumber = static_cast<byte>(spinEditPPKNetNumber_->value());
      } else if (sender == spinEditPPKResetTimeOut_) {
        ppk.ConnectTimeOut = static_cast<byte>(spinEditPPKResetTimeOut_->value());
      } else if (sender == spinEditPPKResetReasons_) {
        ppk.ConnectReasons = static_cast<byte>(spinEditPPKResetReasons_->value());
        // The timeout applies only while the count is not 0. A change from 3 to 0, for example,
        // must disable the timeout spin, so the card is shown again.
        redisplay = true;
      } else {
        // Route edits and reaction combos are matched by searching their arrays. A reaction stores
        // the output of the chosen row, or null.
        for (std::size_t i = 0; i < editPPKRetrans_.size(); ++i)
          if (sender == editPPKRetrans_[i]) ppk.RetranslationAddress[i] = text;
        for (std::size_t i = 0; i < reactions_.size(); ++i)
          if (sender == reactions_[i]) ppk.*kReactionFields[i] = reactions_[i]->Reaction();
      }
    });
    // Redisplay happens only when a panel was changed.
    if (changed && redisplay) ctx_.ProcessViewCard();
  });
}

void PPKCard::BitBtnPPKAddModuleClick() {
  // Adding a module runs through the shared edit-command path, with the document's database and
  // the context's host and dialogs.
  RunEditCommand(ctx_, [this](Database& db) { return AddModule(db, ctx_.host, ctx_.dialogs); });
}

}  // namespace velkor::editor
