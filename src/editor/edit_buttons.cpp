// The buttons that grow and prune the database: the add buttons of the
// cards, the resource blocks of the device cards and "Удалить". Each runs a
// core command and then shows the database again.

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_form.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"
#include "tree_model.h"

namespace velkor::editor {

namespace {

// One row of a device card's resource block. It holds the name pieces used to build the widgets'
// object names, the button caption, the prefixes of the two count labels and the core command the
// button runs.
struct Resource {
  const char* button;  // after the card's prefix
  const char* label;
  QString caption, totalText, usedText;
  // The command gets the database, the host and the number dialogs. RunEditCommand reads its bool
  // result as "the database changed".
  bool (*command)(Database&, Host&, NumberDialogs&);
};

// In the order the block shows them.
const std::array<Resource, 4>& Resources() {
  // Built once on the first call and shared by both blocks. An entry's index is also its slot in
  // ResourceBlock's Add, Total and Used arrays and in the counts of ShowResourceBlock, so this
  // order must match the order of those counts.
  static const std::array<Resource, 4> list{{
      {"ZoneAdd", "Zones", QStringLiteral("Добавить шлейф"), QStringLiteral("Всего доступно шлейфов:  "),
       QStringLiteral("Всего задействовано шлейфов:  "), &AddZone},
      {"ReaderAdd", "Readers", QStringLiteral("Добавить ТМ вход"), QStringLiteral("Всего доступно ТМ входов:  "),
       QStringLiteral("Всего задействовано ТМ входов:  "), &AddIDReader},
      {"SetInputAdd", "SetInputs", QStringLiteral("Добавить вход SET"),
       QStringLiteral("Всего доступно входов SET:  "), QStringLiteral("Всего задействовано входов SET:  "),
       &AddSetInput},
      {"OutputAdd", "Outputs", QStringLiteral("Добавить управляемый выход"),
       QStringLiteral("Всего доступно выходов:  "), QStringLiteral("Всего задействовано выходов:  "),
       &AddOutput},
  }};
  return list;
}

}  // namespace

// Builds the four-row block on a device card page and returns pointers to its widgets. Object
// names join the card prefix with the entry's names: prefix "Controller" with "ZoneAdd" gives
// "BitBtnControllerZoneAdd", and with "Zones" gives "LabelControllerZonesTotal" and
// "LabelControllerZonesUsed".
MainForm::ResourceBlock MainForm::BuildResourceBlock(QWidget* page, const char* prefix) {
  ResourceBlock block;
  auto* layout = new QVBoxLayout(page);
  auto* box = new QGroupBox(page);
  auto* grid = new QGridLayout(box);
  const QString card = QString::fromLatin1(prefix);
  for (std::size_t i = 0; i < Resources().size(); ++i) {
    const Resource& r = Resources()[i];
    // Each resource takes two grid rows. The button spans both rows in column 0, and the total and
    // used labels sit above each other in column 1, so entry 2 starts at row 4.
    const int row = static_cast<int>(i) * 2;
    auto* button = new QPushButton(r.caption, box);
    button->setObjectName(QStringLiteral("BitBtn") + card + QString::fromLatin1(r.button));
    connect(button, &QPushButton::clicked, this,
            [this, command = r.command] { RunEditCommand([&, command] { return command(ws_.db, host_, dialogs_); }); });
    auto* total = new QLabel(box);
    total->setObjectName(QStringLiteral("Label") + card + QString::fromLatin1(r.label) + QStringLiteral("Total"));
    auto* used = new QLabel(box);
    used->setObjectName(QStringLiteral("Label") + card + QString::fromLatin1(r.label) + QStringLiteral("Used"));
    grid->addWidget(button, row, 0, 2, 1);
    grid->addWidget(total, row, 1);
    grid->addWidget(used, row + 1, 1);
    block.Add[i] = button;
    block.Total[i] = total;
    block.Used[i] = used;
  }
  layout->addWidget(box);
  // The stretch holds the box at the top of the page.
  layout->addStretch();
  return block;
}

// Must run after the card pages exist, because it adds to the PPK page's layout and looks up
// buttons that the R485 and Rooms pages already hold, by object name.
void MainForm::BuildEditButtons() {
  {
    auto* layout = static_cast<QVBoxLayout*>(pages_.PPK->layout());
    auto* box = new QGroupBox(QStringLiteral("  Настройка модулей  "), pages_.PPK);
    auto* boxLayout = new QVBoxLayout(box);
    auto* add = new QPushButton(QStringLiteral("Добавить модуль"), box);
    add->setObjectName(QStringLiteral("BitBtnPPKAddModule"));
    boxLayout->addWidget(add, 0, Qt::AlignLeft);
    // The module box goes just before the layout's last item, so that item stays last.
    layout->insertWidget(layout->count() - 1, box);
    connect(add, &QPushButton::clicked, this, &MainForm::BitBtnPPKAddModuleClick);
  }
  const struct {
    QWidget* page;
    const char* name;
    void (MainForm::*handler)();
  } cardButtons[] = {{pages_.R485, "BitBtn485ADDAdapter", &MainForm::BitBtn485AddClick},
                     {pages_.Rooms, "BitBtnUsersListAdd", &MainForm::BitBtnUsersListAddClick}};
  for (const auto& b : cardButtons) {
    // These buttons are made by the cards; here they are only found by name, enabled and connected
    // to their handlers.
    auto* button = b.page->findChild<QPushButton*>(QString::fromLatin1(b.name));
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, b.handler);
  }
  // Each device card has its own block; ShowEditButtons refreshes the one whose page is active.
  moduleResources_ = BuildResourceBlock(pages_.Controller, "Controller");
  adapterResources_ = BuildResourceBlock(pages_.Adapter, "Adapter");
  connect(bitBtnDBDel_, &QPushButton::clicked, this, &MainForm::BitBtnDBDelEvent);
}

void MainForm::BitBtnPPKAddModuleClick() {
  RunEditCommand([this] { return AddModule(ws_.db, host_, dialogs_); });
}
void MainForm::BitBtn485AddClick() {
  RunEditCommand([this] { return AddBusDevice(ws_.db, host_, dialogs_); });
}
void MainForm::BitBtnUsersListAddClick() {
  // A new user is added with respect to the tree tab being shown.
  RunEditCommand([this] { return AddUser(ws_.db, host_, dialogs_, editor_.TreeTabIndex); });
}
void MainForm::BitBtnDBDelEvent() {
  // The core is told the active page and the tree tab, and from them deletes the element of the
  // shown card.
  RunEditCommand([this] { return DeleteShownElement(ws_.db, host_, editor_.ActivePage, editor_.TreeTabIndex); });
}

// The resource block of the selected device: each kind can be added while
// fewer are in use than the device has.
void MainForm::ShowResourceBlock(const ResourceBlock& block) {
  // Counts are shown only when the hardware tree's selected node holds a TAdapter. Otherwise the
  // function returns and the labels keep their earlier text.
  const Node* selected = ws_.db.Hardware.Selected;
  const TAdapter* device =
      selected && selected->Data ? std::get_if<TAdapter>(selected->Data) : nullptr;
  if (!device) return;
  const std::array<std::pair<int, int>, 4> counts{{{device->ZonesTotal, device->ZonesUsed},
                                                   {device->ReadersTotal, device->ReadersUsed},
                                                   {device->SetInputsTotal, device->SetInputsUsed},
                                                   {device->OutputsTotal, device->OutputsUsed}}};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto [total, used] = counts[i];
    const Resource& r = Resources()[i];
    block.Total[i]->setText(r.totalText + QString::number(total));
    block.Used[i]->setText(r.usedText + QString::number(used));
    // A kind stays addable while fewer are used than exist. With 8 total and 8 used, the button
    // and both labels are disabled; with 0 total, they are disabled whatever the used count.
    const bool room = used < total;
    for (QWidget* w : {static_cast<QWidget*>(block.Add[i]), static_cast<QWidget*>(block.Total[i]),
                       static_cast<QWidget*>(block.Used[i])})
      w->setEnabled(room);
  }
}

void MainForm::ShowEditButtons() {
  const EditorState& e = editor_;
  // The property is set together with the enabled state, so both always carry the same value.
  bitBtnDBDel_->setProperty("deleteAllowed", e.BitBtnDBDelEnabled);
  bitBtnDBDel_->setEnabled(e.BitBtnDBDelEnabled);
  // Only the Module and Adapter pages have a resource block.
  if (e.ActivePage == CardPage::Module) ShowResourceBlock(moduleResources_);
  if (e.ActivePage == CardPage::Adapter) ShowResourceBlock(adapterResources_);
}

// The trees stay frozen while the command runs: its dialogs and boxes let
// events through, and nodes may go away before it returns. A command that
// changed the database ends as every change does.
void MainForm::RunEditCommand(const std::function<bool()>& command) {
  // Nothing runs while another command holds the window busy or when no database is open.
  if (busy_ || !ws_.db.Exists()) return;
  BeginRebuild();
  // Only a command that reports a change marks the database unsaved; a false result leaves
  // DBChanged as it was.
  if (command()) editor_.DBChanged = true;
  EndRebuild();
  // ProcessViewCard returns at once while ViewCardEnabled is off, so the flag is set first to get
  // the card and trees redrawn.
  editor_.ViewCardEnabled = true;
  ProcessViewCard();
}

}  // namespace velkor::editor
