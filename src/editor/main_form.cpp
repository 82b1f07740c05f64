#include "main_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "about_form.h"
#include "cards/adapter_card.h"
#include "cards/group_card.h"
#include "cards/id_reader_card.h"
#include "cards/keyboard_card.h"
#include "cards/module_card.h"
#include "cards/output_card.h"
#include "cards/ppk_card.h"
#include "cards/rooms_card.h"
#include "cards/rs485_card.h"
#include "cards/set_input_card.h"
#include "cards/user_card.h"
#include "cards/zone_card.h"
#include "layout/byte_labels.h"
#include "memory_view.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"
#include "tree_model.h"
#include "tree_view.h"

namespace velkor::editor {

// Shortens a long path from the left to at most 24 characters. A 30-character path becomes "..."
// followed by its last 21 characters; a path of 24 characters or fewer is returned unchanged.
QString ShortFileName(const QString& path) {
  if (path.size() > 24) return QStringLiteral("...") + path.right(21);
  return path;
}

namespace {

// The client area size; the tab widget is fixed to it, and with the fixed size constraint the
// window follows.
constexpr int kClientWidth = 633;
constexpr int kClientHeight = 434;

QLabel* FixedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, so a caption is never taken as rich-text markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A fixed single-border window; only the current program keeps itself on
// top of the others.
Qt::WindowFlags MainWindowFlags(Variant variant) {
  Qt::WindowFlags flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowContextHelpButtonHint;
  if (variant == Variant::Current) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace

// The host gets the window as its owner, plus its busy and recovery handlers, before anything can
// run a command. The tabs are built before RefreshMenus, ProtectionRefresh and SetPortLabel, which
// use their widgets.
MainForm::MainForm(QtHost& host, const QStringList& arguments, Variant variant, QWidget* parent)
    : QMainWindow(parent, MainWindowFlags(variant)),
      host_(host),
      doc_(variant),
      cardContext_{doc_,
                   host_,
                   dialogs_,
                   editor_,
                   [this] { ProcessViewCard(); },
                   [this](std::string& value) { return ReadIdentifier(value); }} {
  setObjectName(QStringLiteral("MainForm"));
  host_.SetOwner(this);
  host_.SetVariant(doc_.variant());
  host_.SetBusyHandler([this](bool busy) { SetBusy(busy); });
  host_.SetRecoveryHandler([this] { RecoverFromFailure(); });

  // 1. The fixed client area and the configuration tab.
  BuildMenu();
  mainPageControl_ = new QTabWidget(this);
  mainPageControl_->setObjectName(QStringLiteral("MainPageControl"));
  tabSheetConf_ = BuildConfTab();
  tabSheetSet_ = BuildSettingsTab();
  tabSheetExportLog_ = BuildListingTab();
  tabSheetDBArrays_ = BuildMemoryTab();
  mainPageControl_->addTab(tabSheetConf_, QStringLiteral(" Конфигурация ППК "));
  mainPageControl_->addTab(tabSheetSet_, QStringLiteral(" Установки "));
  mainPageControl_->addTab(tabSheetExportLog_, QStringLiteral(" Структура элементов "));
  mainPageControl_->addTab(tabSheetDBArrays_, QStringLiteral(" DBArrays "));
  mainPageControl_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(mainPageControl_);
  mainPageControl_->setCurrentWidget(tabSheetConf_);
  // Installed on the whole application, so a key sent to any control of this window reaches
  // FormKeyDown; eventFilter lets keys for other windows pass.
  QApplication::instance()->installEventFilter(this);
  // FormResize: the window keeps its size whatever is asked of it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The window is placed, centred on the screen, before anything is shown
  // over it: the start-up box is centred on it.
  adjustSize();
  // Without a primary screen, the window stays where Qt places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(), screen->availableGeometry())
             .topLeft());

  // 2-3. Catalogues are built once by the core; the numbering tables and
  // both image buffers start empty.
  doc_.DBReadArray().fill(0);
  doc_.DBStoreArray().fill(0);
  RefreshMenus();
  // The trees and the card panel stay hidden until there is a database; ShowDatabase,
  // RecoverFromFailure and ProcessViewCard show them.
  panelTreeView_->setVisible(false);
  panelDB_->setVisible(false);
  // The legacy path ends early: it takes no port from the command line and shows its own warning.
  if (legacy()) {
    // The older program sets the port label before the service mode, and
    // takes no port from its command line.
    SetPortLabel(QStringLiteral("Com-порт не выбран"), QColor(128, 0, 0));
    port_.ComPortNumber = -1;
    // A value of 1 is protected mode; ProtectionRefresh hides the DBArrays tab while the value is
    // 1.
    doc_.ProtectionEnabled() = 1;
    ProtectionRefresh();
    setWindowTitle(ProgramTitle());
    host_.Message(MessageIcon::Warning, "Внимание!"_w,
                  "Внимание!\rДанная программа работает только с версией ПО ППК \"Ворсан\" не ниже 2.01."_w);
    return;
  }
  // 4. Service mode off.
  doc_.ProtectionEnabled() = 1;
  ProtectionRefresh();
  // 5.
  setWindowTitle(ProgramTitle());
  // 6. The serial port and the command-line option.
  SetPortLabel(QStringLiteral("Com-порт не выбран"), QColor(128, 0, 0));
  // -1 stands for no port chosen; the command-line option below may replace it.
  port_.ComPortNumber = -1;
  int requested = 0;
  if (!arguments.isEmpty()) {
    const QString first = arguments.first().toLower();
    // Only the first argument is checked, ignoring case, against "/com1" to "/com8". For example,
    // "/COM3" gives 3. Anything else leaves requested at 0, and no port is chosen.
    for (int n = 1; n <= 8; ++n)
      if (first == QStringLiteral("/com%1").arg(n)) requested = n;
  }
  if (requested != 0) {
    port_.ComPortNumber = requested;
    // The port is chosen as a user would choose it: first the change button shows the number
    // buttons, then the button for the number is pressed, but only while port choosing is on and
    // that button is enabled.
    BitBtnSetCommChangeClick();
    // requested is between 1 and 8 here, so the index is between 0 and 7.
    QPushButton* button = speedButtonSetComm_[static_cast<std::size_t>(requested - 1)];
    if (PortChoosing() && button->isEnabled()) SpeedButtonSetCommClick(requested);
  }
  // 7.
  host_.Message(MessageIcon::Warning, "Внимание!"_w,
                "Внимание!\rДанная программа предназначена для работы с ПО ППК \"Ворсан\" версии не ниже "
                "3.20\rДля версии ППК 4.08 и выше можно УДАЛЯТЬ модуль \"Ворсан-ПУС\"!!!"_w);
}

// The host's handlers and owner are cleared first, so the host calls nothing on a window being
// destroyed.
MainForm::~MainForm() {
  QApplication::instance()->removeEventFilter(this);
  host_.SetRecoveryHandler({});
  host_.SetBusyHandler({});
  host_.SetOwner(nullptr);
  // The trees and cards show the document: they go before it does, not
  // with the window's other children after its members.
  delete takeCentralWidget();
  // The models go after the views that showed them are gone.
  delete hardwareModel_;
  delete roomsModel_;
}

void MainForm::BuildMenu() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral("База данных"));
  menu->setObjectName(QStringLiteral("MenuDB"));
  // Names each action, wraps its handler with Slot, and returns it so RefreshMenus can enable or
  // disable it later.
  auto item = [this](QMenu* m, const char* name, const QString& caption, void (MainForm::*handler)()) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, Slot(handler));
    return a;
  };
  menuDBNew_ = item(menu, "MenuDBNew", QStringLiteral("Создать новую"), &MainForm::MenuDBNew);
  menuDBLoad_ = item(menu, "MenuDBLoad", QStringLiteral("Загрузить из ППК"), &MainForm::MenuDBLoad);
  menuDBRead_ = menu->addMenu(QStringLiteral("Прочитать с диска"));
  menuDBRead_->setObjectName(QStringLiteral("MenuDBRead"));
  // The submenu and its action get separate names; RefreshMenus enables the submenu through its
  // action.
  menuDBRead_->menuAction()->setObjectName(QStringLiteral("MenuDBReadAction"));
  menuDBReadDB_ = item(menuDBRead_, "MenuDBReadDB", QStringLiteral("Прочитать полную базу"), &MainForm::MenuDBReadDB);
  menuDBReadHex_ =
      item(menuDBRead_, "MenuDBReadHex", QStringLiteral("Прочитать  \" .ROM \"  файл"), &MainForm::MenuDBReadHex);
  menu->addSeparator();
  menuDBWrite_ = menu->addMenu(QStringLiteral("Сохранить на диск"));
  menuDBWrite_->setObjectName(QStringLiteral("MenuDBWrite"));
  menuDBWrite_->menuAction()->setObjectName(QStringLiteral("MenuDBWriteAction"));
  menuDBWriteDB_ =
      item(menuDBWrite_, "MenuDBWriteDB", QStringLiteral("Сохранить полную базу"), &MainForm::MenuDBWriteDB);
  menuDBWriteHex_ =
      item(menuDBWrite_, "MenuDBWriteHex", QStringLiteral("Сохранить в  \" .ROM \"  файл"), &MainForm::MenuDBWriteHex);
  menuDBStore_ = item(menu, "MenuDBStore", QStringLiteral("Записать в ППК"), &MainForm::MenuDBStore);
  // The older panels take no display texts.
  if (!legacy())
    menuTXTStore_ = item(menu, "MenuTXTStore", QStringLiteral("Запись текстов в ППК"), &MainForm::MenuTXTStore);
  menuDBErace_ = item(menu, "MenuDBErace", QStringLiteral("Очистить"), &MainForm::MenuDBErace);
  menu->addSeparator();
  menuDBExit_ = menu->addAction(QStringLiteral("Выход"));
  menuDBExit_->setObjectName(QStringLiteral("MenuDBExit"));
  // Exit goes through close(), so the busy check and the unsaved-database question in closeEvent
  // apply to it too.
  connect(menuDBExit_, &QAction::triggered, this, [this] { Guarded([this] { close(); }); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
  help->setObjectName(QStringLiteral("MenuHelp"));
  menuHelpAbout_ = item(help, "MenuHelpAbout", QStringLiteral("О программе"), &MainForm::MenuHelpAbout);
}

QWidget* MainForm::BuildConfTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("TabSheetConf"));
  auto* row = new QHBoxLayout(tab);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);

  panelTreeView_ = new QWidget(tab);
  panelTreeView_->setObjectName(QStringLiteral("PanelTreeView"));
  // The tree panel has a fixed width; the card panel takes the rest through its stretch factor of
  // 1.
  panelTreeView_->setFixedWidth(236);
  auto* left = new QVBoxLayout(panelTreeView_);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  ppkTreeView_ = new DBTreeView(panelTreeView_);
  ppkTreeView_->setObjectName(QStringLiteral("PPKTreeView"));
  groupTreeView_ = new DBTreeView(panelTreeView_);
  groupTreeView_->setObjectName(QStringLiteral("GroupTreeView"));
  // Both models read the same document; the TreeId decides which core tree each one shows.
  hardwareModel_ = new NodeTreeModel(doc_, TreeId::Hardware, this);
  roomsModel_ = new NodeTreeModel(doc_, TreeId::Rooms, this);
  ppkTreeView_->setModel(hardwareModel_);
  groupTreeView_->setModel(roomsModel_);
  left->addWidget(ppkTreeView_);
  left->addWidget(groupTreeView_);
  // Only one tree is visible at a time; ProcessViewCard shows the one that matches TreeTabIndex.
  groupTreeView_->setVisible(false);
  tabSetTree_ = new QTabBar(panelTreeView_);
  tabSetTree_->setObjectName(QStringLiteral("TabSetTree"));
  tabSetTree_->setShape(QTabBar::RoundedSouth);
  tabSetTree_->addTab(QStringLiteral("Аппаратура"));
  tabSetTree_->addTab(QStringLiteral("Помещения"));
  tabSetTree_->setDrawBase(false);
  tabSetTree_->setExpanding(false);
  tabSetTree_->setStyleSheet(
      QStringLiteral("QTabBar::tab { height: 25px; padding: 0 8px; background: #c8c8c8; border: 1px solid #a0a0a0; }"
                     "QTabBar::tab:selected { background: white; border-top-color: white; }"));
  left->addWidget(tabSetTree_);

  // Each handler is given the tree its signal came from, so it uses that tree's model and core
  // tree. Guarded keeps a failure inside the host.
  for (DBTreeView* tree : {ppkTreeView_, groupTreeView_}) {
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, tree] { Guarded([&] { DBTreeViewChange(tree); }); });
    connect(tree, &QTreeView::doubleClicked, this, [this, tree] { Guarded([&] { DBTreeViewDblClick(tree); }); });
    connect(tree, &QTreeView::expanded, this,
            [this, tree](const QModelIndex& i) { Guarded([&] { TreeViewOnExpanding(tree, i); }); });
    connect(tree, &QTreeView::collapsed, this,
            [this, tree](const QModelIndex& i) { Guarded([&] { TreeViewOnCollapsed(tree, i); }); });
  }
  // What a command changed is in the trees now: the views take the
  // selection and the open branches from the core.
  connect(&doc_, &Document::published, this, [this] {
    RestoreTreeView(ppkTreeView_);
    RestoreTreeView(groupTreeView_);
  });
  // The listing widget is refilled whenever the core changes the listing.
  connect(&doc_, &Document::listingChanged, this, &MainForm::RefreshListing);
  // Switching the tab only sets TreeTabIndex; ProcessViewCard then shows the matching tree and
  // card. When ProcessViewCard itself sets the tab, it blocks the tab bar's signals, so it does
  // not come back here.
  connect(tabSetTree_, &QTabBar::currentChanged, this, [this](int index) {
    Guarded([&] {
      editor_.TreeTabIndex = index;
      ProcessViewCard();
    });
  });

  panelDB_ = new QWidget(tab);
  panelDB_->setObjectName(QStringLiteral("PanelDB"));
  auto* right = new QVBoxLayout(panelDB_);
  right->setContentsMargins(0, 0, 0, 0);
  pageControlDB_ = new QStackedWidget(panelDB_);
  pageControlDB_->setObjectName(QStringLiteral("PageControlDB"));
  pageControlDB_->setFrameShape(QFrame::StyledPanel);
  // Cards are built into the stacked widget before the delete button is added under it.
  BuildCards();

  right->addWidget(pageControlDB_);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  bitBtnDBDel_ = new QPushButton(QStringLiteral("Удалить"), panelDB_);
  bitBtnDBDel_->setObjectName(QStringLiteral("BitBtnDBDel"));
  // Disabled until ProcessViewCard finds an element that may be deleted.
  bitBtnDBDel_->setEnabled(false);
  connect(bitBtnDBDel_, &QPushButton::clicked, this, Slot(&MainForm::BitBtnDBDelEvent));
  buttons->addWidget(bitBtnDBDel_);
  right->addLayout(buttons);

  row->addWidget(panelTreeView_);
  row->addWidget(panelDB_, 1);
  return tab;
}

QWidget* MainForm::BuildSettingsTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("TabSheetSet"));
  auto* column = new QVBoxLayout(tab);

  auto* portBox = new QGroupBox(QStringLiteral("  Настройка Com - порта  "), tab);
  portBox->setObjectName(QStringLiteral("GroupBoxSetCommPort"));
  auto* portLayout = new QVBoxLayout(portBox);
  portLayout->addWidget(FixedLabel(QStringLiteral("Текущее состояние:"), portBox));
  auto* stateArea = new QWidget(portBox);
  auto* stack = new QStackedLayout(stateArea);
  // The port state label and the number buttons share one place, and only one of them is visible
  // at a time; the label is shown first.
  stack->setStackingMode(QStackedLayout::StackOne);
  labelSetCurrentComPort_ = FixedLabel(QString(), stateArea);
  labelSetCurrentComPort_->setObjectName(QStringLiteral("LabelSetCurrentComPort"));
  QFont stateFont = labelSetCurrentComPort_->font();
  stateFont.setBold(true);
  labelSetCurrentComPort_->setFont(stateFont);
  panelSetCommNumbers_ = new QWidget(stateArea);
  panelSetCommNumbers_->setObjectName(QStringLiteral("PanelSetCommNumbers"));
  auto* numbers = new QHBoxLayout(panelSetCommNumbers_);
  numbers->setContentsMargins(0, 0, 0, 0);
  numbers->setSpacing(3);
  for (int n = 1; n <= 8; ++n) {
    auto* button = new QPushButton(QStringLiteral("COM  %1").arg(n), panelSetCommNumbers_);
    button->setObjectName(QStringLiteral("SpeedButtonSetComm%1").arg(n));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, n] { Guarded([&] { SpeedButtonSetCommClick(n); }); });
    // Slot n-1 holds the button for COM n; the constructor and FormKeyDown look buttons up by this
    // rule.
    speedButtonSetComm_[static_cast<std::size_t>(n - 1)] = button;
    numbers->addWidget(button);
  }
  stack->addWidget(labelSetCurrentComPort_);
  stack->addWidget(panelSetCommNumbers_);
  stack->setCurrentWidget(labelSetCurrentComPort_);
  // The fixed height keeps the group box the same size when the label and the buttons swap.
  stateArea->setFixedHeight(28);
  portLayout->addWidget(stateArea);
  auto* portButtons = new QHBoxLayout();
  bitBtnSetCommChange_ = new QPushButton(QStringLiteral("Выбрать номер порта"), portBox);
  bitBtnSetCommChange_->setObjectName(QStringLiteral("BitBtnSetCommChange"));
  bitBtnSetCommCancel_ = new QPushButton(QStringLiteral("Отмена"), portBox);
  bitBtnSetCommCancel_->setObjectName(QStringLiteral("BitBtnSetCommCancel"));
  bitBtnSetCommCancel_->setEnabled(false);
  portButtons->addWidget(bitBtnSetCommChange_);
  portButtons->addWidget(bitBtnSetCommCancel_);
  portButtons->addStretch();
  portLayout->addLayout(portButtons);
  connect(bitBtnSetCommChange_, &QPushButton::clicked, this, Slot(&MainForm::BitBtnSetCommChangeClick));
  connect(bitBtnSetCommCancel_, &QPushButton::clicked, this, Slot(&MainForm::BitBtnSetCommCancelClick));
  column->addWidget(portBox);

  auto check = [](QWidget* parent, const char* name, const QString& caption, bool on) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
  };
  auto* exportBox = new QGroupBox(QStringLiteral("  Сохранение структуры при экспорте в файл  "), tab);
  exportBox->setObjectName(QStringLiteral("GroupBoxSetExport"));
  auto* exportLayout = new QVBoxLayout(exportBox);
  // The legacy layout does not create the prg check box.
  if (legacy()) {
    // No keyboard programming sheet, and the captions of the older program.
    checkLogExport_ =
        check(exportBox, "BitCheckBoxSetLogExport", QStringLiteral("Экспортировать данные в файл \" *.log\""), false);
    checkIniExport_ =
        check(exportBox, "BitCheckBoxSetIniExport", QStringLiteral("Экспортировать данные в файл \" *.ini\""), false);
  } else {
    checkLogExport_ =
        check(exportBox, "BitCheckBoxSetLogExport", QStringLiteral("Экспортировать данные в файл \" * .log\""), false);
    checkIniExport_ =
        check(exportBox, "BitCheckBoxSetIniExport", QStringLiteral("Экспортировать данные в файл \" * .ini\""), false);
    checkPrgExport_ =
        check(exportBox, "BitCheckBoxSetPrgExport", QStringLiteral("Экспортировать данные в файл \" * .prg\""), false);
  }
  for (QCheckBox* box : SettingsExportBoxes()) exportLayout->addWidget(box);
  column->addWidget(exportBox);

  auto* convertBox = new QGroupBox(QStringLiteral("  Настройки преобразователя  "), tab);
  convertBox->setObjectName(QStringLiteral("GroupBoxSetConvert"));
  auto* convertLayout = new QVBoxLayout(convertBox);
  // Full checking is on by default.
  checkFullConvert_ = check(convertBox, "BitCheckBoxSetFullConvert",
                            QStringLiteral("Преобразование в \"ROM\"-формат с полной проверкой базы"), true);
  convertLayout->addWidget(checkFullConvert_);
  column->addWidget(convertBox);
  column->addStretch();
  return tab;
}

QWidget* MainForm::BuildListingTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("TabSheetExportLog"));
  auto* column = new QVBoxLayout(tab);
  column->setSpacing(2);
  column->addWidget(
      FixedLabel(QStringLiteral("Данное окно содержит структуру элементов созданной конфигурации,"), tab));
  column->addWidget(
      FixedLabel(QStringLiteral("которая необходима для изменения конфигурации посредством клавиатуры ППК."), tab));
  column->addWidget(FixedLabel(
      QStringLiteral("Информация формируется в момент сохранения базы данных в  \" .ROM \"  файл или записи в ППК"),
      tab));
  // The listing pads its columns with blanks: they line up in a fixed pitch.
  QFont listingFont(QStringLiteral("Liberation Mono"));
  listingFont.setPixelSize(11);
  bitBtnOutLogPrn_ = new QPushButton(QStringLiteral("Печать"), tab);
  bitBtnOutLogPrn_->setObjectName(QStringLiteral("BitBtnOutLogPrn"));
  // Exactly one of memoExportLog_ and listViewExportLog_ is created. RefreshListing,
  // ListingPrintText and PrintListing choose by which one is non-null.
  if (legacy()) {
    // The older program shows the listing as plain text, and offers to
    // print it only once there is something to print.
    memoExportLog_ = new QPlainTextEdit(tab);
    memoExportLog_->setObjectName(QStringLiteral("MemoExportLog"));
    memoExportLog_->setReadOnly(true);
    memoExportLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoExportLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoExportLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoExportLog_->setFont(listingFont);
    connect(memoExportLog_, &QPlainTextEdit::textChanged, this, Slot(&MainForm::MemoExportLogChange));
    column->addWidget(memoExportLog_, 1);
    // In the legacy layout the button stays disabled until MemoExportLogChange sees text.
    bitBtnOutLogPrn_->setEnabled(false);
  } else {
    listViewExportLog_ = new QListWidget(tab);
    listViewExportLog_->setObjectName(QStringLiteral("ListViewExportLog"));
    // Extended selection lets several lines be marked for a print of the selection only.
    listViewExportLog_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listViewExportLog_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listViewExportLog_->setTextElideMode(Qt::ElideNone);
    listViewExportLog_->setFont(listingFont);
    column->addWidget(listViewExportLog_, 1);
  }
  auto* row = new QHBoxLayout();
  row->addStretch();
  connect(bitBtnOutLogPrn_, &QPushButton::clicked, this, Slot(&MainForm::BitBtnOutLogPrnClick));
  row->addWidget(bitBtnOutLogPrn_);
  column->addLayout(row);
  return tab;
}

QWidget* MainForm::BuildMemoryTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("TabSheetDBArrays"));
  auto* column = new QVBoxLayout(tab);
  column->setSpacing(2);
  gridModel_ = new MemoryGridModel(this);
  stringGrid_ = new StringGridView(tab);
  stringGrid_->setObjectName(QStringLiteral("StringGrid"));
  stringGrid_->setModel(gridModel_);
  QFont gridFont(QStringLiteral("DejaVu Sans"));
  gridFont.setPixelSize(12);
  stringGrid_->setFont(gridFont);
  connect(stringGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { Guarded([&] { StringGridSelectCell(current); }); });

  // The names of the images stand over their first byte columns.
  auto* heads = new QHBoxLayout();
  heads->setSpacing(0);
  // The offset is the grid frame plus 38, the width of the fixed first column that
  // BitBtnShowArraysClick sets.
  heads->addSpacing(stringGrid_->frameWidth() + 38);
  auto* readHead = FixedLabel(QStringLiteral("DBReadArray"), tab);
  // 8 * 33 + 20 is 284 pixels, eight columns of 33 plus the 20-pixel separator column, so the
  // second heading starts over the store image's columns.
  readHead->setFixedWidth(8 * 33 + 20);
  heads->addWidget(readHead);
  heads->addWidget(FixedLabel(QStringLiteral("DBStoreArray"), tab), 1);
  column->addLayout(heads);
  column->addWidget(stringGrid_, 1);

  labelGridPosition_ = FixedLabel(QString(), tab);
  labelGridPosition_->setObjectName(QStringLiteral("LabelCurrentGridPosition"));
  labelBasePosition_ = FixedLabel(QString(), tab);
  labelBasePosition_->setObjectName(QStringLiteral("LabelCurrentBasePosition"));
  auto* row = new QHBoxLayout();
  auto* labels = new QVBoxLayout();
  labels->addWidget(labelGridPosition_);
  labels->addWidget(labelBasePosition_);
  row->addLayout(labels, 1);
  auto* show = new QPushButton(QStringLiteral("Show"), tab);
  show->setObjectName(QStringLiteral("BitBtnShowArrays"));
  connect(show, &QPushButton::clicked, this, Slot(&MainForm::BitBtnShowArraysClick));
  row->addWidget(show);
  column->addLayout(row);
  return tab;
}

// ---- state shown from the core

// A new database or a load is possible only while there is none; the
// other commands need one.
void MainForm::RefreshMenus() {
  const bool open = doc_.Db().Exists();
  menuDBNew_->setEnabled(!open);
  menuDBLoad_->setEnabled(!open);
  menuDBRead_->menuAction()->setEnabled(!open);
  menuDBWrite_->menuAction()->setEnabled(open);
  menuDBStore_->setEnabled(open);
  // menuTXTStore_ is null in the legacy layout.
  if (menuTXTStore_) menuTXTStore_->setEnabled(open);
  menuDBErace_->setEnabled(open);
}

void MainForm::RefreshListing() {
  // The memo's text is replaced as a whole. This fires textChanged, so MemoExportLogChange updates
  // the print button.
  if (memoExportLog_) {
    QStringList lines;
    for (const std::string& line : doc_.Listing().Lines) lines << Qs(line);
    memoExportLog_->setPlainText(lines.join(QLatin1Char('\n')));
    return;
  }
  // The list is cleared and refilled, so any selection made for printing is lost.
  listViewExportLog_->clear();
  for (const std::string& line : doc_.Listing().Lines) listViewExportLog_->addItem(Qs(line));
}

// The print button is for a listing that holds at least one line.
void MainForm::MemoExportLogChange() { bitBtnOutLogPrn_->setEnabled(!memoExportLog_->toPlainText().isEmpty()); }

// The host calls this. busy_ is also read by RunEditCommand, closeEvent and FormKeyDown, which do
// nothing while it is set.
void MainForm::SetBusy(bool busy) {
  busy_ = busy;
  menuBar()->setEnabled(!busy);
  mainPageControl_->setEnabled(!busy);
}

void MainForm::ShowDatabase() {
  panelTreeView_->setVisible(doc_.Db().Exists());
  // The view jumps to the configuration tab only when a database exists.
  if (doc_.Db().Exists()) mainPageControl_->setCurrentWidget(tabSheetConf_);
  RefreshMenus();
}

void MainForm::RestoreTreeView(DBTreeView* tree) {
  // The cast holds because both views are given a NodeTreeModel in BuildConfTab.
  auto* model = static_cast<NodeTreeModel*>(tree->model());
  const Tree& core = model->Hardware() ? doc_.Db().Hardware : doc_.Db().Rooms;
  // While the flag is set, DBTreeViewChange, TreeViewOnExpanding and TreeViewOnCollapsed ignore
  // the signals caused here, so restoring does not write back into the core.
  restoringTree_ = true;
  // This only opens branches; a branch the view has open but the core marks closed is not
  // collapsed here.
  ForEachNode(core, [&](Node& node) {
    if (node.Expanded) tree->expand(model->IndexOf(&node));
  });
  if (const Node* selected = core.Selected) {
    const QModelIndex index = model->IndexOf(selected);
    // The selected node is one the user sees: the branches above it open,
    // as the tree control opens them for a node it selects.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
      doc_.SetExpanded(model->NodeAt(up), true);
      tree->expand(up);
    }
    tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
  restoringTree_ = false;
}

void MainForm::FinishCommand(const QString& caption, bool changed) {
  setWindowTitle(caption);
  // ViewCardEnabled is set before ProcessViewCard, which does nothing while it is off. Recount
  // runs first, so the card shows the new counts.
  editor_.ViewCardEnabled = true;
  doc_.SetDBChanged(changed);
  doc_.Recount();
  ProcessViewCard();
}

void MainForm::Say(std::string_view cp1251) { ShowWarning(host_, cp1251); }

// The result of RunCommand is dropped; a failure is handled by the host and its recovery handler.
void MainForm::Guarded(const std::function<void()>& command) { (void)host_.RunCommand(command); }

void MainForm::RecoverFromFailure() {
  // After a failure, the window is brought back to match what the document now holds, and the card
  // is redrawn.
  SetSettingsEnabled(true);
  panelTreeView_->setVisible(doc_.Db().Exists());
  RefreshMenus();
  editor_.ViewCardEnabled = true;
  ProcessViewCard();
}

// ---- trees and cards

template <class C>
C* MainForm::AddCard() {
  // Each card goes into the stacked widget in the order of BuildCards; ShowCard picks it by
  // pointer, not by its position.
  auto* card = new C(cardContext_, pageControlDB_);
  pageControlDB_->addWidget(card);
  return card;
}

void MainForm::BuildCards() {
  ppkCard_ = AddCard<PPKCard>();
  rs485Card_ = AddCard<Rs485Card>();
  moduleCard_ = AddCard<ModuleCard>();
  adapterCard_ = AddCard<AdapterCard>();
  keyboardCard_ = AddCard<KeyboardCard>();
  groupCard_ = AddCard<GroupCard>();
  zoneCard_ = AddCard<ZoneCard>();
  outputCard_ = AddCard<OutputCard>();
  setInputCard_ = AddCard<SetInputCard>();
  idReaderCard_ = AddCard<IDReaderCard>();
  userCard_ = AddCard<UserCard>();
  roomsCard_ = AddCard<RoomsCard>();
}

void MainForm::DBTreeViewChange(DBTreeView* tree) {
  // Selection changes caused by RestoreTreeView or by the core publishing are not sent back to the
  // core.
  if (restoringTree_ || doc_.Publishing()) return;
  auto* model = static_cast<NodeTreeModel*>(tree->model());
  doc_.Select(model->Which(), model->NodeAt(tree->currentIndex()));
  // Every user selection sends the group card back to its main page.
  groupCard_->ShowMainPage();
  ProcessViewCard();
}

// The core chooses the card (ChooseCard); the window shows the visible
// tree, the base module's caption, the selection and the card.
void MainForm::ProcessViewCard() {
  EditorState& e = editor_;
  // While ViewCardEnabled is off, nothing is redrawn; FinishCommand, RecoverFromFailure and
  // RunEditCommand turn it on.
  if (!e.ViewCardEnabled) return;
  doc_.RefreshModuleCaptions();
  const CardChoice choice = ChooseCard(doc_.Db(), e.TreeTabIndex);
  e.CurrentElement = choice.Current;
  // When ChooseCard gives no page, ActivePage and the delete flag keep their earlier values.
  if (choice.Page) {
    e.ActivePage = *choice.Page;
    e.BitBtnDBDelEnabled = DeleteAllowed(e.ActivePage, e.CurrentElement);
  }

  const bool hardwareShown = e.TreeTabIndex == 0;
  ppkTreeView_->setVisible(hardwareShown);
  groupTreeView_->setVisible(!hardwareShown);
  if (tabSetTree_->currentIndex() != e.TreeTabIndex) {
    // The blocker stops the tab bar's signal, which would otherwise call this method again.
    const QSignalBlocker block(tabSetTree_);
    tabSetTree_->setCurrentIndex(e.TreeTabIndex);
  }

  DBTreeView* tree = hardwareShown ? ppkTreeView_ : groupTreeView_;
  RestoreTreeView(tree);

  QWidget* card = ShowCard(e.ActivePage);
  // With CardPage::None, or a value that matches no card, PanelDB is hidden.
  if (!card) {
    panelDB_->setVisible(false);
    return;
  }
  bitBtnDBDel_->setProperty("deleteAllowed", e.BitBtnDBDelEnabled);
  bitBtnDBDel_->setEnabled(e.BitBtnDBDelEnabled);
  pageControlDB_->setCurrentWidget(card);
  panelDB_->setVisible(true);
}

namespace {

// Fills a card and gives its page.
template <class C>
QWidget* Filled(C* card, void (C::*fill)()) {
  (card->*fill)();
  return card;
}

}  // namespace

// Fills the card of the page from the document and returns it. None, or a value not listed, gives
// nullptr.
QWidget* MainForm::ShowCard(CardPage page) {
  switch (page) {
    case CardPage::None: return nullptr;
    case CardPage::PPK: return Filled(ppkCard_, &PPKCard::ShowPPK);
    case CardPage::Rs485: return Filled(rs485Card_, &Rs485Card::Show485);
    case CardPage::Module: return Filled(moduleCard_, &ModuleCard::ShowModule);
    case CardPage::Adapter: return Filled(adapterCard_, &AdapterCard::ShowAdapter);
    case CardPage::Keyboard: return Filled(keyboardCard_, &KeyboardCard::ShowKeyboard);
    case CardPage::Group: return Filled(groupCard_, &GroupCard::ShowGroup);
    case CardPage::Zone: return Filled(zoneCard_, &ZoneCard::ShowZone);
    case CardPage::Output: return Filled(outputCard_, &OutputCard::ShowOutput);
    case CardPage::SetInput: return Filled(setInputCard_, &SetInputCard::ShowSetInput);
    case CardPage::IDReader: return Filled(idReaderCard_, &IDReaderCard::ShowIDReader);
    case CardPage::User: return Filled(userCard_, &UserCard::ShowUser);
    case CardPage::Rooms: return Filled(roomsCard_, &RoomsCard::ShowRooms);
  }
  return nullptr;
}

void MainForm::BitBtnDBDelEvent() {
  RunEditCommand(cardContext_, [this](Database& db) {
    return DeleteShownElement(db, host_, editor_.ActivePage, editor_.TreeTabIndex);
  });
}

void MainForm::DBTreeViewDblClick(DBTreeView* tree) {
  const bool fromHardware = tree == ppkTreeView_;
  const Tree& source = fromHardware ? doc_.Db().Hardware : doc_.Db().Rooms;
  const Tree& target = fromHardware ? doc_.Db().Rooms : doc_.Db().Hardware;
  // Nothing happens unless the source tree's selected node holds an element and the other tree has
  // nodes.
  if (!source.Selected || !source.Selected->Data || target.Empty()) return;
  const Element* picked = source.Selected->Data;
  // Only zones, ID readers and SET inputs jump. A double-click on one of them finds the same
  // object in the other tree and shows it there.
  const bool jumps = std::holds_alternative<TZone>(*picked) || std::holds_alternative<TIDReader>(*picked) ||
                     std::holds_alternative<TSetInput>(*picked);
  if (!jumps) return;
  for (Node* node : NodesInIndexOrder(target)) {
    // A node matches when its element has the same variant alternative and the same ElementObject
    // as the picked one.
    if (node->Data && node->Data->index() == picked->index() && ElementObject(*node->Data) == ElementObject(*picked)) {
      doc_.Select(fromHardware ? TreeId::Rooms : TreeId::Hardware, node);
      // The tab index moves to the other tree: 1 for rooms, 0 for hardware.
      editor_.TreeTabIndex = fromHardware ? 1 : 0;
      {
        const QSignalBlocker block(tabSetTree_);
        tabSetTree_->setCurrentIndex(editor_.TreeTabIndex);
      }
      ProcessViewCard();
    }
  }
}

// Opening a root closes everything below it first.
void MainForm::TreeViewOnExpanding(DBTreeView* tree, const QModelIndex& index) {
  auto* model = static_cast<NodeTreeModel*>(tree->model());
  const Node* node = model->NodeAt(index);
  // Expansions caused by restoring or publishing are not recorded.
  if (!node || restoringTree_ || doc_.Publishing()) return;
  const bool root = node == (model->Hardware() ? doc_.Db().PanelNode : doc_.Db().RoomsNode);
  // Opening a root first marks every node of that core tree closed, collapses the view and reopens
  // only the root. The flag keeps the collapse and expand signals this causes from being recorded.
  if (root) {
    restoringTree_ = true;
    ForEachNode(model->Hardware() ? doc_.Db().Hardware : doc_.Db().Rooms,
                [this](Node& n) { doc_.SetExpanded(&n, false); });
    tree->collapseAll();
    tree->expand(index);
    restoringTree_ = false;
  }
  doc_.SetExpanded(node, true);
}

void MainForm::TreeViewOnCollapsed(DBTreeView* tree, const QModelIndex& index) {
  if (restoringTree_ || doc_.Publishing()) return;
  auto* model = static_cast<NodeTreeModel*>(tree->model());
  doc_.SetExpanded(model->NodeAt(index), false);
  // A hidden node must not stay the one the card and "Удалить" act on.
  for (QModelIndex up = tree->currentIndex().parent(); up.isValid(); up = up.parent()) {
    if (up != index) continue;
    tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    break;
  }
}

// ---- service mode

void MainForm::ProtectionRefresh() {
  // Only a value of exactly 1 counts as protected; any other value shows the DBArrays tab.
  const bool protectedMode = doc_.ProtectionEnabled() == 1;
  mainPageControl_->setTabVisible(mainPageControl_->indexOf(tabSheetDBArrays_), !protectedMode);
  // The PPK card's protocol display is refreshed with the tab, since it depends on the same mode.
  ppkCard_->ShowProtocols();
}

void MainForm::MenuHelpAbout() {
  AboutForm about(doc_.ProtectionEnabled(), doc_.variant(), this);
  about.exec();
  // Runs after the dialog closes, so whatever protection value remains is what gets shown.
  ProtectionRefresh();
}

// ---- closing and keys

void MainForm::closeEvent(QCloseEvent* event) {
  // A conversion lets events through; it must finish before the window goes.
  if (busy_) {
    // A close asked for while busy is refused outright; the user must close again later.
    event->ignore();
    return;
  }
  // A failure of the question keeps the window, and the database, open.
  bool allowed = false;
  Guarded([&] {
    // An unchanged database closes without asking.
    allowed =
        !doc_.DBChanged() || host_.Ask(MessageIcon::Question, kTitleWarning, "База не сохранена. Завершить работу?"_w);
  });
  if (allowed)
    event->accept();
  else
    event->ignore();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are looked at; every other event goes on unchanged.
  if (event->type() != QEvent::KeyPress) return false;
  // The keys of this window only, whichever of its controls they go to; a
  // key passed on to a control's parent comes here again, but only a key
  // that did nothing is passed on.
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys for other windows, such as dialogs, go on unchanged.
  if (!widget || widget->window() != this) return false;
  bool taken = false;
  // Returning true stops the key from reaching the control.
  Guarded([&] { taken = FormKeyDown(*static_cast<QKeyEvent*>(event)); });
  return taken;
}

bool MainForm::FormKeyDown(const QKeyEvent& key) {
  if (busy_) return false;
  const Qt::KeyboardModifiers modifiers =
      key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (modifiers == Qt::AltModifier) {
    switch (VirtualKey(key)) {
      case Qt::Key_I: MenuHelpAbout(); return true;
      case Qt::Key_C:
        if (legacy()) return false;
        mainPageControl_->setCurrentWidget(tabSheetSet_);
        return true;
      default: return false;
    }
  }
  // The older program has no keys for the port buttons.
  if (legacy()) return false;
  // The digits of the main keyboard choose a port while the port buttons
  // are shown on the visible settings tab; the keypad's are other keys.
  const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
  if (modifiers != Qt::NoModifier || keypad || key.key() < Qt::Key_1 || key.key() > Qt::Key_8) return false;
  if (mainPageControl_->currentWidget() != tabSheetSet_ || !PortChoosing()) return false;
  // Key 3, for example, gives port 3 and button index 2.
  const int number = key.key() - Qt::Key_0;
  // A key for a disabled port button is left unhandled and goes on to the control.
  if (!speedButtonSetComm_[static_cast<std::size_t>(number - 1)]->isEnabled()) return false;
  SpeedButtonSetCommClick(number);
  return true;
}

// ---- the memory view

void MainForm::BitBtnShowArraysClick() {
  // The 38-pixel fixed column matches the heading offset set in BuildMemoryTab.
  stringGrid_->SetFixedColumnWidth(38);
  stringGrid_->setColumnWidth(8, 20);  // grid column 9, the separator
  gridModel_->Fill(doc_.DBReadArray(), doc_.DBStoreArray());
}

void MainForm::StringGridSelectCell(const QModelIndex& index) {
  // The base label is cleared first. An invalid index leaves the grid position label as it was.
  labelBasePosition_->clear();
  if (!index.isValid()) return;
  const int offset = MemoryGridModel::OffsetOf(MemoryGridModel::GridRow(index), MemoryGridModel::GridColumn(index));
  // A negative offset means the cell holds no image byte, so both labels stay empty.
  if (offset < 0) {
    labelGridPosition_->clear();
    return;
  }
  labelGridPosition_->setText(GridPositionText(offset));
  labelBasePosition_->setText(QString::fromStdString(ImageByteLabel(doc_.variant(), offset)));
}

}  // namespace velkor::editor
