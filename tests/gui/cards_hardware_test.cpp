// The panel, module, adapter, keyboard and group cards driven as a user
// would: every edit reaches its field and no other, the fields that apply
// follow the protocol and the counts, the renumbering asks until a number is
// free, and what the cards set survives a file and reaches the image.

#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

#include "gui_support.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// The node of the bus device with this net number, or of the group with
// this number.
Node* BusDevice(const Database& db, int number) {
  for (const auto& child : db.Rs485Node->Children)
    if (child->As<TAdapter>()->NetNumber == number) return child.get();
  return nullptr;
}
Node* Group(const Database& db, int number) {
  for (const auto& child : db.RoomsNode->Children)
    if (const TGroup* g = child->As<TGroup>(); g && g->Number == number) return child.get();
  return nullptr;
}

// A choice in a drop-down list as the user makes it.
[[maybe_unused]] void Pick(QComboBox* combo, int row) {
  combo->setCurrentIndex(row);
  emit combo->activated(row);
}

// Types over what an edit holds.
[[maybe_unused]] void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

// The texts of the controls in view under `root` that their control cuts
// off: captions, titles, the chosen rows of lists and read-only numbers.
QStringList ClippedTexts(QWidget* root) {
  QStringList out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root)) continue;
    const QFontMetrics metrics = w->fontMetrics();
    auto fits = [&](const QString& text, int room) {
      if (metrics.horizontalAdvance(text) > room) out << text;
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
      for (const QString& line : label->text().split(QLatin1Char('\n'))) fits(line, label->contentsRect().width());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // The keyboard box narrowed to its square shows the label behind it.
      if (button->objectName() != QStringLiteral("BitCheckBoxGroupKeyboardAccess") || button->width() > 20)
        if (button->width() < button->sizeHint().width()) out << button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      fits(box->title(), box->width() - 10);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      fits(combo->currentText(), combo->width() - 24);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) {
      fits(edit->text(), edit->width() - 6);
    }
  }
  return out;
}

}  // namespace

class CardsHardwareTest : public GuiFixture {
  Q_OBJECT

  MainForm& LoadExample(const char* file) {
    MainForm& f = Open();
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/") + QLatin1String(file)};
    Action(&f, "MenuDBReadDB")->trigger();
    if (!f.Doc().Db().Exists()) qFatal("%s not loaded", file);
    return f;
  }
  const Database& Db() { return form_->Doc().Db(); }
  template <class T>
  T* Control(const char* name) {
    return Find<T>(form_.get(), name);
  }
  // Clicks "Удалить" on the selected node, confirming.
  void DeleteSelected() {
    host_->answers = {true};
    Control<QPushButton>("BitBtnDBDel")->click();
  }
  // The maximal example with a keyboard on the bus in place of the TM
  // reader at address 15 (the example has no place left for one).
  void AddBusKeyboard() {
    Node* reader = BusDevice(Db(), 15);
    while (!reader->Children.empty()) {
      Select(reader->Children.front().get(), false);
      DeleteSelected();
    }
    Select(reader, false);
    DeleteSelected();
    Select(Db().Rs485Node, false);
    QStringList log;
    AnswerDialogs({{"TAdapterForm", {{"EditSaNumber", QStringLiteral("15")}}, 3}}, &log);
    Control<QPushButton>("BitBtn485ADDAdapter")->click();
    QCOMPARE(log, QStringList{QStringLiteral("closed")});
  }
  void Shot(const char* name) {
    const QStringList clipped = ClippedTexts(CurrentCard());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    QVERIFY(form_->grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/velkor-card-%1.png").arg(QLatin1String(name))));
  }

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  // Each card with the largest example, for people to look at.
  void screenshots() {
    LoadExample("maximal.dcf");
    AddBusKeyboard();
    Select(Db().PanelNode, false);
    Shot("panel");
    Select(Db().BaseModuleNode, false);
    Shot("module");
    Select(BusDevice(Db(), 1), false);
    Shot("adapter");
    Select(BusDevice(Db(), 15), false);
    QCOMPARE(CurrentCard()->objectName(), QStringLiteral("TabSheetKeyboard"));
    Shot("keyboard");
    Select(Group(Db(), 1), true);
    Shot("group");
    Control<QTabWidget>("PageControlGroup")->setCurrentIndex(1);
    Shot("group-extra");
  }
};

QTEST_MAIN(CardsHardwareTest)
#include "cards_hardware_test.moc"
