/*
 * Builds and runs the modal number dialogs over the core's NumberDialogs fields, plus the wait
 * window and the list window. LayoutOf gives each dialog kind its caption, its edit rows (labels,
 * object names and a member pointer into NumberDialogs) and an optional type combo, and
 * NumberDialog lays these out in a raised panel, seeded from the fields. On OK, Check writes the
 * typed texts and the combo index into a copy of the fields and runs ValidateNumberDialog; only a
 * passing check writes the copy back and closes the dialog. An exception from the check is stored,
 * the dialog is rejected, and ExecNumberDialog rethrows it once exec has returned, so it never
 * passes through Qt's event loop.
 */
#include "number_dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>
#include <vector>

#include "model/catalogues.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {

// Shared by the number dialogs, the wait window and the list window; CustomizeWindowHint with only
// WindowTitleHint asks for a title bar without the default window buttons.
constexpr Qt::WindowFlags kToolWindow = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// A pixel size keeps the text the same number of pixels high whatever the screen's DPI setting.
QFont WindowFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  return font;
}

// Centres on the primary screen's available area; with no primary screen the window stays where it
// is. Call it after adjustSize or resize, because rect() must already hold the final size.
void CentreOnScreen(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->rect().center());
}

// One number edit of a dialog: the label lines above it, and the field of
// the core it shows.
struct EditRow {
  // Object name of the QLineEdit; a failed check finds the edit to focus by this same name.
  const char* name;
  // The constructor reads the starting text and enabled state through this pointer, and Check
  // writes the typed text into a copy of the fields through it.
  DialogEdit NumberDialogs::*field;
  std::vector<QString> labels;
  // Parallel to `labels` and of the same length, since the constructor indexes it with the label's
  // index; nullptr leaves that label unnamed.
  std::vector<const char*> labelNames;
};

struct Layout {
  QString caption;
  std::vector<EditRow> edits;  // top to bottom
  // The type combo follows the edits when there is one.
  QString comboLabel;
  // nullptr leaves the combo's label unnamed.
  const char* comboLabelName = nullptr;
  // The edits in the order the focus tries them when the dialog opens
  // (indexes into `edits`); empty: top to bottom.
  std::vector<std::size_t> focusFirst = {};
};

// Controller has no edits, only the type combo. For Zone, focusFirst {0, 2, 1} means that on
// opening, focus goes to the zone number, else the group number, else the number in group,
// skipping whichever the caller disabled.
Layout LayoutOf(NumberDialogKind kind) {
  using N = NumberDialogs;
  switch (kind) {
    case NumberDialogKind::Adapter:
      return {QStringLiteral("Атрибуты адаптера или клавиатуры"),
              {{"EditSaNumber", &N::EditSaNumber, {QStringLiteral("Номер в сети:")}, {nullptr}}},
              QStringLiteral("Тип адаптера / клавиатуры:"),
              "LabelSAType"};
    case NumberDialogKind::Controller:
      return {QStringLiteral("Атрибуты модуля"), {}, QStringLiteral("Тип модуля:"), nullptr};
    case NumberDialogKind::Zone:
      return {
          QStringLiteral("Атрибуты шлейфа"),
          {{"EditZoneNumber", &N::EditZoneNumber, {QStringLiteral("Номер шлейфа в аппаратуре:")}, {"LabelZoneNumber"}},
           {"EditZoneInGroupNumber",
            &N::EditZoneInGroupNumber,
            {QStringLiteral("Номер шлейфа в группе и"), QStringLiteral("индикатора на клавиатуре:")},
            {"LabelZoneInGroupNumber1", "LabelZoneInGroupNumber2"}},
           {"EditZoneGroupNumber",
            &N::EditZoneGroupNumber,
            {QStringLiteral("Номер группы:")},
            {"LabelZoneGroupNumber"}}},
          {},
          nullptr,
          {0, 2, 1}};
    case NumberDialogKind::Output:
      return {QStringLiteral("Атрибуты управляемого выхода"),
              {{"EditOutputNumber",
                &N::EditOutputNumber,
                {QStringLiteral("Номер управляемого выхода в аппаратуре:")},
                {nullptr}}},
              {},
              nullptr};
    case NumberDialogKind::SetInput:
      return {
          QStringLiteral("Атрибуты входа SET"),
          {{"EditSetInputNumber", &N::EditSetInputNumber, {QStringLiteral("Номер входа SET в аппаратуре:")}, {nullptr}},
           {"EditSetInputGroupNumber",
            &N::EditSetInputGroupNumber,
            {QStringLiteral("Номер группы:")},
            {"LabelSetInputGroupNumber"}}},
          {},
          nullptr};
    case NumberDialogKind::IDReader:
      return {QStringLiteral("Атрибуты TM входа"),
              {{"EditIDReaderNumber",
                &N::EditIDReaderNumber,
                {QStringLiteral("Номер ТМ входа в аппаратуре:")},
                {"LabelIDReaderNumber"}},
               {"EditIDReaderGroupNumber",
                &N::EditIDReaderGroupNumber,
                {QStringLiteral("Номер группы:")},
                {"LabelIDReaderGroupNumber"}}},
              {},
              nullptr};
    case NumberDialogKind::Group:
      return {QStringLiteral("Атрибуты группы"),
              {{"EditGroupNumber", &N::EditGroupNumber, {QStringLiteral("Номер группы:")}, {nullptr}}},
              {},
              nullptr};
    case NumberDialogKind::User:
      return {QStringLiteral("Атрибуты пользователя"),
              {{"EditUserNumber", &N::EditUserNumber, {QStringLiteral("Номер пользователя:")}, {nullptr}}},
              {},
              nullptr};
  }
  // A kind outside the enum gets an empty layout: a dialog with only its buttons.
  return {};
}

// Object names of the dialog windows, one per kind; an unknown kind leaves the name empty.
const char* DialogName(NumberDialogKind kind) {
  switch (kind) {
    case NumberDialogKind::Adapter: return "TAdapterForm";
    case NumberDialogKind::Controller: return "TControllerForm";
    case NumberDialogKind::Zone: return "TZoneForm";
    case NumberDialogKind::Output: return "TOutputForm";
    case NumberDialogKind::SetInput: return "TSetInputForm";
    case NumberDialogKind::IDReader: return "TIDReaderForm";
    case NumberDialogKind::Group: return "TGroupForm";
    case NumberDialogKind::User: return "TUserForm";
  }
  return "";
}

class NumberDialog : public QDialog {
 public:
  NumberDialog(QWidget* owner, Host& host, Variant variant, NumberDialogKind kind, NumberDialogs& fields)
      : QDialog(owner, kToolWindow),
        host_(host),
        variant_(variant),
        kind_(kind),
        fields_(fields),
        layout_(LayoutOf(kind)) {
    setObjectName(QString::fromLatin1(DialogName(kind)));
    setWindowTitle(layout_.caption);
    setFont(WindowFont());
    setModal(true);

    auto* column = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(bevel);
    int row = 0;
    QFont editFont = font();
    editFont.setPixelSize(16);
    editFont.setBold(true);
    // Each row spans as many grid rows as it has labels, with its edit in column 1 spanning them
    // all. For Zone: label at row 0, two labels at rows 1 and 2 with their edit spanning both, and
    // the group label at row 3.
    for (const EditRow& r : layout_.edits) {
      const DialogEdit& field = fields_.*r.field;
      for (std::size_t i = 0; i < r.labels.size(); ++i) {
        auto* label = new QLabel(r.labels[i], bevel);
        if (r.labelNames[i]) label->setObjectName(QString::fromLatin1(r.labelNames[i]));
        label->setEnabled(field.Enabled);  // a field the caller fixed is greyed with its label
        grid->addWidget(label, row + static_cast<int>(i), 0);
      }
      auto* edit = new QLineEdit(bevel);
      edit->setObjectName(QString::fromLatin1(r.name));
      // At most three characters can be typed; the range itself is left to ValidateNumberDialog.
      edit->setMaxLength(3);
      edit->setFont(editFont);
      edit->setStyleSheet(QStringLiteral("background: white;"));
      edit->setFixedWidth(60);
      edit->setText(Qs(field.Text));
      edit->setEnabled(field.Enabled);
      grid->addWidget(edit, row, 1, static_cast<int>(r.labels.size()), 1);
      row += static_cast<int>(r.labels.size());
      // edits_ keeps the order of layout_.edits, which Check relies on when it pairs edits_[i]
      // with layout_.edits[i].
      edits_.push_back(edit);
    }
    // Only Adapter and Controller have a combo label, so only they get a combo.
    if (!layout_.comboLabel.isEmpty()) {
      auto* label = new QLabel(layout_.comboLabel, bevel);
      if (layout_.comboLabelName) label->setObjectName(QString::fromLatin1(layout_.comboLabelName));
      combo_ = new QComboBox(bevel);
      combo_->setObjectName(QStringLiteral("ComboBoxSAType"));
      const Catalogues& cat = CataloguesFor(variant);
      if (kind == NumberDialogKind::Adapter) {
        // Items follow cat.Devices in order, so AdapterType is a position in that list.
        for (std::string_view device : cat.Devices) combo_->addItem(Qs(device));
        combo_->setCurrentIndex(fields_.AdapterType);
        // Renumbering keeps the type: the label goes out of use with it.
        combo_->setEnabled(fields_.AdapterTypeEnabled);
        label->setEnabled(fields_.AdapterTypeEnabled);
      } else {
        // Items follow AddModuleCodes, so ControllerItem is a position in that list, not a module
        // code.
        for (std::uint8_t code : cat.AddModuleCodes) combo_->addItem(Qs(CatalogueLabel(cat.Modules, code)));
        combo_->setCurrentIndex(fields_.ControllerItem);
      }
      grid->addWidget(label, row, 0);
      grid->addWidget(combo_, row, 1);
    }
    column->addWidget(bevel);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    // Enter presses OK, which also goes through the accept override and its check.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &NumberDialog::accept);
    // Cancel bypasses Check, so the caller's fields stay untouched.
    connect(cancel, &QPushButton::clicked, this, &NumberDialog::reject);

    // Tab goes top to bottom.
    QWidget* previous = nullptr;
    for (QWidget* w : TabOrder()) {
      if (previous) setTabOrder(previous, w);
      previous = w;
    }
    // Sizing comes before centring, because CentreOnScreen uses the final size.
    adjustSize();
    CentreOnScreen(this);
  }

  // What ended the dialog when its check failed unexpectedly; the caller
  // gets it once the dialog's event loop has returned.
  std::exception_ptr Failure() const { return failure_; }

  // Closes only when Check accepts. An exception is kept for ExecNumberDialog and ends the dialog
  // as rejected.
  void accept() override {
    try {
      Check();
    } catch (...) {
      failure_ = std::current_exception();
      QDialog::reject();
    }
  }

 private:
  void Check() {
    // The check works on a copy, so while it fails the caller's fields keep their old values and
    // the dialog stays open.
    NumberDialogs typed = fields_;
    for (std::size_t i = 0; i < edits_.size(); ++i) (typed.*layout_.edits[i].field).Text = Cp(edits_[i]->text());
    if (combo_) {
      if (kind_ == NumberDialogKind::Adapter)
        typed.AdapterType = combo_->currentIndex();
      else
        typed.ControllerItem = combo_->currentIndex();
    }
    if (const auto failure = ValidateNumberDialog(kind_, typed, variant_)) {
      host_.Message(MessageIcon::Error, failure->Title, failure->Message);
      // The failure names the edit to fix; if no edit has that object name, focus stays where it
      // was.
      if (auto* edit = findChild<QLineEdit*>(QString::fromStdString(failure->Field))) {
        edit->setFocus();
        edit->selectAll();
      }
      return;
    }
    fields_ = typed;
    QDialog::accept();
  }

 protected:
  // Focus is set after the base class has shown the window: it goes to the first enabled widget in
  // FocusFirst order. If all are disabled, Qt's default focus stands.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    for (QWidget* w : FocusFirst()) {
      if (w->isEnabled()) {
        w->setFocus();
        break;
      }
    }
  }

 private:
  std::vector<QWidget*> TabOrder() const {
    std::vector<QWidget*> order(edits_.begin(), edits_.end());
    if (combo_) order.push_back(combo_);
    return order;
  }
  std::vector<QWidget*> FocusFirst() const {
    if (layout_.focusFirst.empty()) return TabOrder();
    std::vector<QWidget*> order;
    // focusFirst entries must be valid indexes into edits_.
    for (std::size_t i : layout_.focusFirst) order.push_back(edits_[i]);
    if (combo_) order.push_back(combo_);
    return order;
  }

  Host& host_;
  Variant variant_;
  NumberDialogKind kind_;
  // The caller's fields, written only by a check that passes; they must outlive the dialog.
  NumberDialogs& fields_;
  Layout layout_;
  std::vector<QLineEdit*> edits_;
  // Null when the layout has no combo; Check and the ordering helpers test it.
  QComboBox* combo_ = nullptr;
  std::exception_ptr failure_;
};

}  // namespace

// The dialog lives on this stack frame, so the rethrown exception also destroys it. An exception
// ends the call without a return value.
bool ExecNumberDialog(QWidget* owner, Host& host, Variant variant, NumberDialogKind kind, NumberDialogs& fields) {
  NumberDialog dialog(owner, host, variant, kind, fields);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (dialog.Failure()) std::rethrow_exception(dialog.Failure());
  return ok;
}

// The catalogues for the combo follow the variant set last through SetVariant.
bool QtHost::ShowNumberDialog(NumberDialogKind kind, NumberDialogs& fields) {
  return ExecNumberDialog(Owner(), *this, variant_, kind, fields);
}

// Stays on top and is not modal: the caller shows it and goes on with its search.
SearchForm::SearchForm(QWidget* parent) : QWidget(parent, kToolWindow | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TSearchForm"));
  setWindowTitle(QStringLiteral("Поиск элементов в базе данных"));
  setFont(WindowFont());
  auto* column = new QVBoxLayout(this);
  for (const QString& line : {QStringLiteral("Подождите, идет поиск элементов в базе данных."),
                              QStringLiteral("Этот процесс может занять несколько минут.")}) {
    auto* label = new QLabel(line, this);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
  }
  adjustSize();
  CentreOnScreen(this);
}

// A fixed starting size of 320 by 240; no caption is set here.
GetUsesForm::GetUsesForm(QWidget* parent) : QDialog(parent, kToolWindow) {
  setObjectName(QStringLiteral("TGetUsesForm"));
  setFont(WindowFont());
  auto* column = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBoxGetUses"));
  column->addWidget(list_);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("BitBtnOK"));
  ok->setDefault(true);
  column->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  resize(320, 240);
  CentreOnScreen(this);
}

}  // namespace velkor::editor
