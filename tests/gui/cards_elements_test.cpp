// The zone, output, SET input, TM input and user cards driven as a user
// would: what each control stores and leaves alone, what it enables, the
// renumbering through the number dialogs, the output's references, the
// identifier read from a reader, and a database edited here, saved, loaded
// and built.

#include <QGroupBox>
#include <QScrollBar>
#include <QSpinBox>

#include "cards/two_part_edit.h"
#include "gui_support.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// The first node of `tree` whose element is a T that `pred` accepts.
template <class T, class Pred>
Node* FirstNode(const Tree& tree, Pred pred) {
  for (Node* node : NodesInIndexOrder(tree))
    if (const T* e = node->As<T>(); e && pred(*e)) return node;
  return nullptr;
}

template <class T>
Node* FirstNode(const Tree& tree) {
  return FirstNode<T>(tree, [](const T&) { return true; });
}

// Every text of the card that is cut off or lies outside the card: labels,
// buttons and check boxes narrower than their text, fields narrower than
// what they show.
QStringList CutTexts(QWidget* card) {
  QStringList cut;
  const QRect area = card->rect();
  for (QWidget* w : card->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(card)) continue;
    int needed = 0;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      needed = label->sizeHint().width();
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      if (box->width() < 24) continue;  // narrowed to its square: the label behind it speaks
      text = box->text();
      needed = box->sizeHint().width();
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      text = button->text();
      needed = button->sizeHint().width();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) {
      text = edit->text();
      needed = edit->fontMetrics().horizontalAdvance(text) + 6;
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      text = combo->currentText();
      needed = combo->fontMetrics().horizontalAdvance(text) + 24;
    } else {
      continue;
    }
    const QRect at(w->mapTo(card, QPoint(0, 0)), w->size());
    if (w->width() < needed || !area.contains(at))
      cut << QStringLiteral("%1 \"%2\": %3 < %4").arg(w->objectName(), text).arg(w->width()).arg(needed);
  }
  return cut;
}

}  // namespace

class CardsElementsTest : public GuiFixture {
  Q_OBJECT

 private:
  MainForm& Load(const char* example) {
    MainForm& f = Open();
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/") + QLatin1String(example)};
    Action(&f, "MenuDBReadDB")->trigger();
    if (!f.Doc().Db().Exists()) qFatal("example %s not loaded", example);
    f.Doc().SetDBChanged(false);
    host_->boxes.clear();
    return f;
  }
  // Shows the card of a node, and checks that it is the expected page.
  QWidget* Show(const Node* node, bool rooms, const char* page) {
    Select(node, rooms);
    QWidget* card = CurrentCard();
    if (card->objectName() != QLatin1String(page)) qFatal("card %s shown for %s", qPrintable(card->objectName()), page);
    return card;
  }
  Database& Db() { return const_cast<Database&>(form_->Doc().Db()); }

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  void screenshots() {
    MainForm& f = Load("maximal.dcf");
    const Database& db = f.Doc().Db();
    struct Shot {
      const char* file;
      Node* node;
      bool rooms;
      const char* page;
    };
    Node* baseOutput = FirstNode<TOutput>(db.Hardware, [](const TOutput& o) { return o.Adapter->Placement == 0; });
    const Shot shots[] = {
        {"velkor-card-zone.png",
         FirstNode<TZone>(db.Hardware, [](const TZone& z) { return z.Adapter->Placement == 1; }), false,
         "TabSheetZone"},
        {"velkor-card-output.png", baseOutput, false, "TabSheetOutput"},
        {"velkor-card-setinput.png", FirstNode<TSetInput>(db.Hardware), false, "TabSheetSetInput"},
        {"velkor-card-tminput.png", FirstNode<TIDReader>(db.Hardware), false, "TabSheetIDReader"},
        {"velkor-card-user.png", FirstNode<TUser>(db.Rooms), true, "TabSheetUser"},
    };
    QStringList cut;
    for (const Shot& s : shots) {
      QVERIFY2(s.node, s.file);
      QWidget* card = Show(s.node, s.rooms, s.page);
      QVERIFY(f.grab().save(QStringLiteral(VELKOR_SHOTS_DIR "/") + QLatin1String(s.file)));
      cut << CutTexts(card);
      if (qEnvironmentVariableIsSet("VELKOR_DUMP"))
        for (QWidget* w : card->findChildren<QWidget*>())
          if (w->isVisibleTo(card))
            qDebug() << w->metaObject()->className() << w->objectName() << QRect(w->mapTo(card, QPoint()), w->size())
                     << w->sizeHint() << w->minimumSizeHint();
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(CardsElementsTest)
#include "cards_elements_test.moc"
