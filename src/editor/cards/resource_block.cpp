/*
 * Lays out four resource rows for a device card: zones, TM inputs, SET inputs and outputs. Each
 * row has an add button beside two labels, one for how many are available and one for how many are
 * used. The constructor builds the rows from the Resources table and keeps the widgets in three
 * arrays indexed alike. ShowResources fills the labels from a device element and enables each row
 * only while the device has room. Each button's handler runs the matching add command through
 * RunEditCommand.
 */
#include "cards/resource_block.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "cards/card_layout.h"
#include "model/edit_commands.h"
#include "qt_host.h"

namespace velkor::editor {

namespace {

// One table entry per resource: the name suffixes of its button and labels, the three texts it
// shows, and the slot its button triggers.
struct Resource {
  const char* button;  // after the card's part of the name
  const char* label;
  QString caption, totalText, usedText;
  void (ResourceBlock::*handler)();
};

// In the order the block shows them.
const std::array<Resource, 4>& Resources() {
  // The order here must match the order of the counts in ShowResources, since both are indexed by
  // the same i.
  static const std::array<Resource, 4> resources{{
      {"ZoneAdd", "Zones", QStringLiteral("Добавить шлейф"), QStringLiteral("Всего доступно шлейфов:  "),
       QStringLiteral("Всего задействовано шлейфов:  "), &ResourceBlock::BitBtnAdapterAddZoneClick},
      {"ReaderAdd", "Readers", QStringLiteral("Добавить ТМ вход"), QStringLiteral("Всего доступно ТМ входов:  "),
       QStringLiteral("Всего задействовано ТМ входов:  "), &ResourceBlock::BitBtnAdapterReaderAddClick},
      {"SetInputAdd", "SetInputs", QStringLiteral("Добавить вход SET"), QStringLiteral("Всего доступно входов SET:  "),
       QStringLiteral("Всего задействовано входов SET:  "), &ResourceBlock::BitBtnAdapterSetInputAddClick},
      {"OutputAdd", "Outputs", QStringLiteral("Добавить управляемый выход"),
       QStringLiteral("Всего доступно выходов:  "), QStringLiteral("Всего задействовано выходов:  "),
       &ResourceBlock::BitBtnAdapterOutputAddClick},
  }};
  return resources;
}

}  // namespace

ResourceBlock::ResourceBlock(CardContext& context, const char* card, const QString& title, QWidget* parent)
    : QGroupBox(title, parent), ctx_(context) {
  auto* grid = CardGrid(this);
  grid->setVerticalSpacing(0);
  // With a card name of "Adapter", the first row's button becomes "BitBtnAdapterZoneAdd" and its
  // labels "LabelAdapterZonesTotal" and "LabelAdapterZonesUsed".
  const QString name = QString::fromLatin1(card);
  for (std::size_t i = 0; i < add_.size(); ++i) {
    const Resource& r = Resources()[i];
    // Resource i takes grid rows 2i and 2i+1: the button spans both, and the total and used labels
    // sit one above the other.
    const int row = static_cast<int>(i) * 2;
    auto* button = new QPushButton(r.caption, this);
    button->setObjectName(QStringLiteral("BitBtn") + name + QString::fromLatin1(r.button));
    button->setFixedHeight(24);
    connect(button, &QPushButton::clicked, this, r.handler);
    const QString label = QStringLiteral("Label") + name + QString::fromLatin1(r.label);
    auto* total = CardLabel(QString(), this);
    total->setObjectName(label + QStringLiteral("Total"));
    auto* used = CardLabel(QString(), this);
    used->setObjectName(label + QStringLiteral("Used"));
    grid->addWidget(button, row, 0, 2, 1, Qt::AlignVCenter);
    grid->addWidget(total, row, 1);
    grid->addWidget(used, row + 1, 1);
    // Every row pair except the last gets 3 extra pixels under its used label, which spaces the
    // resources apart.
    if (i + 1 < add_.size()) grid->setRowMinimumHeight(row + 1, used->sizeHint().height() + 3);
    add_[i] = button;
    total_[i] = total;
    used_[i] = used;
  }
  grid->setColumnStretch(1, 1);
}

void ResourceBlock::ShowResources(const Element* element) {
  const TAdapter* adapter = element ? std::get_if<TAdapter>(element) : nullptr;
  // Anything other than a device element leaves the block showing what it showed before.
  if (!adapter) return;
  const TAdapter& device = *adapter;
  const std::array<std::pair<int, int>, 4> counts{{{device.ZonesTotal, device.ZonesUsed},
                                                   {device.ReadersTotal, device.ReadersUsed},
                                                   {device.SetInputsTotal, device.SetInputsUsed},
                                                   {device.OutputsTotal, device.OutputsUsed}}};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto [total, used] = counts[i];
    total_[i]->setText(Resources()[i].totalText + QString::number(total));
    used_[i]->setText(Resources()[i].usedText + QString::number(used));
    // With a total of 8 and 8 used, the button and both labels are disabled; with 7 used, they
    // stay enabled.
    const bool room = used < total;
    for (QWidget* w :
         {static_cast<QWidget*>(add_[i]), static_cast<QWidget*>(total_[i]), static_cast<QWidget*>(used_[i])})
      w->setEnabled(room);
  }
}

void ResourceBlock::BitBtnAdapterAddZoneClick() {
  // Each handler runs its add command for the database through RunEditCommand, with the context's
  // host and dialogs.
  RunEditCommand(ctx_, [this](Database& db) { return AddZone(db, ctx_.host, ctx_.dialogs); });
}
void ResourceBlock::BitBtnAdapterReaderAddClick() {
  RunEditCommand(ctx_, [this](Database& db) { return AddIDReader(db, ctx_.host, ctx_.dialogs); });
}
void ResourceBlock::BitBtnAdapterSetInputAddClick() {
  RunEditCommand(ctx_, [this](Database& db) { return AddSetInput(db, ctx_.host, ctx_.dialogs); });
}
void ResourceBlock::BitBtnAdapterOutputAddClick() {
  RunEditCommand(ctx_, [this](Database& db) { return AddOutput(db, ctx_.host, ctx_.dialogs); });
}

}  // namespace velkor::editor
