#pragma once
// What the GUI tests share: a host that records boxes and answers
// questions, the panel simulator, finding controls by name, answering the
// modal windows as they come up, and a fixture around the main window.

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <cstring>
#include <deque>
#include <memory>

#include "about_form.h"
#include "cards/reaction_combo.h"
#include "cards/serial_number_edit.h"
#include "cards/two_part_edit.h"
#include "denied_device.h"
#include "host/scripted_host.h"
#include "main_form.h"
#include "memory_view.h"
#include "model/compose.h"
#include "model/new_db.h"
#include "qt_host.h"
#include "qt_text.h"
#include "tree_model.h"

// Tests that run for both programs take the program from their data.
Q_DECLARE_METATYPE(velkor::Variant)

namespace velkor::guitest {

using namespace velkor::editor;

struct Box {
  QString title;
  QString text;
};

// Records every box and answers questions and file dialogs from queues.
class TestHost : public QtHost {
 public:
  void Message(MessageIcon, std::string_view title, std::string_view text) override {
    boxes.push_back({Qs(title), QsMessage(text)});
  }
  // Boxes the host composes itself (a file error naming the file).
  void ShowBox(MessageIcon, const QString& title, const QString& text) override { boxes.push_back({title, text}); }
  bool Ask(MessageIcon, std::string_view title, std::string_view text) override {
    questions.push_back({Qs(title), QsMessage(text)});
    if (whileAsking) whileAsking();
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  // OK/"Отмена" questions are answered and recorded as the Yes/No ones.
  bool Confirm(MessageIcon icon, std::string_view title, std::string_view text) override {
    return Ask(icon, title, text);
  }
  QString OpenFileName(const QString&) override { return Next(); }
  QString SaveFileName(const QString&) override { return Next(); }
  bool ChoosePrinter(QPrinter& printer) override {
    if (pdfPath.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    if (printSelection) printer.setPrintRange(QPrinter::Selection);
    return true;
  }
  QString Next() {
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
  }
  QStringList BoxTexts() const {
    QStringList out;
    for (const Box& b : boxes) out << b.text;
    return out;
  }

  std::vector<Box> boxes;
  std::vector<Box> questions;
  std::deque<bool> answers;
  std::deque<QString> files;
  // Runs while a question is up, before it is answered.
  std::function<void()> whileAsking;
  QString pdfPath;
  bool printSelection = false;
};

// A panel simulator on a pseudo-terminal, mapped to COM1; stopped by pid.
class Simulator {
 public:
  bool Start(const QString& dir, const QStringList& extra = {}) {
    ptyFile_ = dir + QStringLiteral("/pty");
    report_ = dir + QStringLiteral("/report.json");
    events_ = dir + QStringLiteral("/events");
    QStringList args{QStringLiteral("--pty-file"), ptyFile_, QStringLiteral("--report"),     report_,
                     QStringLiteral("--events"),   events_,  QStringLiteral("--copy-delay"), QStringLiteral("50")};
    args << extra;
    process_.start(QStringLiteral(VELKOR_SIM), args);
    if (!process_.waitForStarted(5000)) return false;
    QFile pty(ptyFile_);
    if (!QTest::qWaitFor([&] { return pty.exists() && pty.size() > 0; }, 30000)) return false;
    if (!pty.open(QIODevice::ReadOnly)) return false;
    const QByteArray path = pty.readAll().trimmed();
    qputenv("VELKOR_COM1", path);
    return !path.isEmpty();
  }
  ~Simulator() {
    Stop();
    qputenv("VELKOR_COM1", "/nonexistent/com1");
  }
  // What the panel has heard so far, one line per event.
  QStringList Events() const {
    QFile f(events_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Ends the simulator and returns its report.
  QJsonObject Finish() {
    Stop();
    QFile f(report_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
  }

 private:
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished(1000);
  }
  QProcess process_;
  QString ptyFile_, report_, events_;
};

// The data of a test run once for each program: a column "variant".
inline void BothPrograms() {
  QTest::addColumn<Variant>("variant");
  QTest::newRow("current") << Variant::Current;
  QTest::newRow("legacy") << Variant::Legacy;
}

// An example database of the program.
inline QString ExampleOf(Variant variant) {
  return variant == Variant::Legacy ? QStringLiteral(VELKOR_EXAMPLES_DIR "/legacy-site.dcf")
                                    : QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf");
}

// The simulator's options for a panel that the program serves.
inline QStringList PanelOf(Variant variant, QStringList options = {}) {
  if (variant == Variant::Legacy) options << QStringLiteral("--legacy");
  return options;
}

template <class T>
T* Find(QObject* root, const char* name) {
  T* found = root->findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no control %s", name);
  return found;
}

inline QAction* Action(QObject* form, const char* name) { return Find<QAction>(form, name); }

// A node found by the captions from its tree's root down, "/" between them.
inline Node* NodeAt(const Tree& tree, const QString& path) {
  const std::vector<std::unique_ptr<Node>>* level = &tree.Roots;
  Node* found = nullptr;
  for (const QString& part : path.split(QLatin1Char('/'))) {
    found = nullptr;
    for (const auto& node : *level)
      if (Qs(node->Caption) == part) found = node.get();
    if (!found) return nullptr;
    level = &found->Children;
  }
  return found;
}

// A choice in a drop-down list as the user makes it.
inline void Pick(QComboBox* combo, int row) {
  combo->setCurrentIndex(row);
  emit combo->activated(row);
}

// Types a text as keys, Cyrillic letters too.
inline void Type(QWidget* edit, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types over an edit's text, key by key (a masked edit from its first
// position).
inline void TypeOver(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (!edit->inputMask().isEmpty()) edit->setCursorPosition(0);
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  Type(edit, text);
}

// Does to a control what a user does: chooses a combo item (by index or
// text), types a text over an edit's, sets a spin edit, clicks a box,
// ticks or clears an item of a check list.
inline void Act(QWidget* control, const QVariant& value) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    Pick(combo, value.typeId() == QMetaType::QString ? combo->findText(value.toString()) : value.toInt());
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    spin->setValue(value.toInt());
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    box->click();
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->selectAll();
    Type(edit, value.toString());
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    QListWidgetItem* item = list->findItems(value.toString(), Qt::MatchExactly).value(0);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
}

// Answers the next modal exchange window: waits for its "OK" and presses it.
// `shot`: a picture of the window as it ends, for people to look at.
inline void PressOkWhenDone(int timeoutMs, const QString& shot = {}) {
  auto* timer = new QTimer();
  auto* elapsed = new QElapsedTimer();
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [timer, elapsed, timeoutMs, shot] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* button = modal ? modal->findChild<QPushButton*>(QStringLiteral("BitBtnCancel")) : nullptr;
    if ((button && button->text() == QStringLiteral("OK")) || elapsed->elapsed() > timeoutMs) {
      if (modal && !shot.isEmpty()) modal->grab().save(shot);
      if (button) button->click();
      timer->stop();
      timer->deleteLater();
      delete elapsed;
    }
  });
  timer->start(20);
}

// Presses "Отмена" of the next modal exchange window once `now` holds while
// it is up: a moment of the transfer, not a time. Lives as long as the test
// that made it, so that it never looks at what that test has freed.
class CancelWhen {
 public:
  explicit CancelWhen(std::function<bool(QWidget* window)> now) : now_(std::move(now)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* button = modal ? modal->findChild<QPushButton*>(QStringLiteral("BitBtnCancel")) : nullptr;
      if (!button || button->text() != QStringLiteral("Отмена") || !now_(modal)) return;
      timer_.stop();
      button->click();
      pressed = true;
    });
    timer_.start(20);
  }
  bool pressed = false;

 private:
  std::function<bool(QWidget*)> now_;
  QTimer timer_;
};

inline bool LogShows(QWidget* window, const QString& line) {
  auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("MemoProgress"));
  return memo && memo->toPlainText().split(QLatin1Char('\n')).contains(line);
}

// One answer to a number dialog: the dialog expected, the texts typed into
// its edits, the type item chosen (-1 leaves it) and the button pressed.
struct DialogAnswer {
  const char* dialog;
  std::vector<std::pair<const char*, QString>> edits;
  int typeItem = -1;
  bool ok = true;
  std::function<void()> whileOpen = {};  // runs once the dialog is up, before the answer
};

// Answers the next number dialogs in turn as they come up; a failed closing
// check keeps a dialog open, so one dialog may take several answers.
// `log` gets, per answer, the focused control after the press (or "closed").
inline void AnswerDialogs(std::vector<DialogAnswer> answers, QStringList* log) {
  auto* timer = new QTimer();
  auto queue = std::make_shared<std::deque<DialogAnswer>>(answers.begin(), answers.end());
  auto pending = std::make_shared<QPointer<QWidget>>();
  QObject::connect(timer, &QTimer::timeout, [timer, queue, pending, log] {
    QWidget* modal = QApplication::activeModalWidget();
    if (*pending) {
      // The previous press left its dialog open: note where the focus went.
      if (modal != pending->data()) return;
      QWidget* focus = QApplication::focusWidget();
      *log << (focus ? focus->objectName() : QString());
      *pending = nullptr;
    }
    if (queue->empty()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    // Answered once active: only then does the focus move as a user sees it.
    if (!modal || modal->objectName() != QString::fromLatin1(queue->front().dialog) ||
        QApplication::activeWindow() != modal)
      return;
    const DialogAnswer a = queue->front();
    queue->pop_front();
    if (a.whileOpen) a.whileOpen();
    for (const auto& [name, text] : a.edits) Find<QLineEdit>(modal, name)->setText(text);
    if (a.typeItem >= 0) Find<QComboBox>(modal, "ComboBoxSAType")->setCurrentIndex(a.typeItem);
    QPointer<QWidget> dialog(modal);
    Find<QPushButton>(modal, a.ok ? "BitBtnOK" : "BitBtnCancel")->click();
    if (dialog && dialog->isVisible())
      *pending = dialog;
    else
      *log << QStringLiteral("closed");
  });
  timer->start(10);
}

// The main window under test with its recording host.
class GuiFixture : public QObject {
 protected:
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<MainForm> form_;

  MainForm& Open(const QStringList& args = {}, Variant variant = Variant::Current) {
    form_.reset();
    host_ = std::make_unique<TestHost>();
    form_ = std::make_unique<MainForm>(*host_, args, variant);
    form_->show();
    return *form_;
  }
  // The window with COM1 open: the current program opens it from its
  // command line, the legacy one has it chosen on the settings tab.
  MainForm& OpenOnCom1(Variant variant) {
    if (variant == Variant::Current) return Open({QStringLiteral("/com1")});
    MainForm& f = Open({}, variant);
    Find<QPushButton>(&f, "BitBtnSetCommChange")->click();
    Find<QPushButton>(&f, "SpeedButtonSetComm1")->click();
    return f;
  }
  void NewDatabase() {
    Action(form_.get(), "MenuDBNew")->trigger();
    QVERIFY(form_->Doc().Db().Exists());
  }
  QWidget* CurrentCard() { return Find<QStackedWidget>(form_.get(), "PageControlDB")->currentWidget(); }
  // What the user sees of the visible tree: the caption of its selected
  // node, or "hidden" when the tree or its nodes are not shown.
  QString VisibleTree() {
    auto* tree = Find<QTreeView>(form_.get(), form_->Editor().TreeTabIndex == 0 ? "PPKTreeView" : "GroupTreeView");
    if (!Find<QWidget>(form_.get(), "PanelTreeView")->isVisible() || !tree->isVisible() ||
        tree->model()->rowCount() == 0)
      return QStringLiteral("hidden");
    return tree->currentIndex().data().toString();
  }
  // Selects a node in its tree, the way a click does.
  void Select(const Node* node, bool rooms) {
    Find<QTabBar>(form_.get(), "TabSetTree")->setCurrentIndex(rooms ? 1 : 0);
    auto* tree = Find<QTreeView>(form_.get(), rooms ? "GroupTreeView" : "PPKTreeView");
    NodeTreeModel& model = rooms ? form_->RoomsModel() : form_->HardwareModel();
    tree->setCurrentIndex(model.IndexOf(node));
  }

  // Selects the node at `path` in its tree ("Помещения/..." is the rooms
  // tree) and returns the card shown.
  QWidget* ShowPath(const QString& path) {
    const bool rooms = path.startsWith(QStringLiteral("Помещения"));
    const Database& db = form_->Doc().Db();
    Node* node = NodeAt(rooms ? db.Rooms : db.Hardware, path);
    if (!node) qFatal("no node %s", qPrintable(path));
    Select(node, rooms);
    return CurrentCard();
  }

  // initTestCase: the application set up, and no COM number that reaches a
  // real device of the machine.
  static void InitGuiTests() {
    InitApplication(*qApp);
    for (int n = 1; n <= 8; ++n)
      qputenv(QStringLiteral("VELKOR_COM%1").arg(n).toLatin1().constData(),
              QStringLiteral("/nonexistent/com%1").arg(n).toLatin1());
  }
  // cleanup: the window closed without the unsaved-changes question.
  void CloseForm() {
    if (form_) form_->Doc().SetDBChanged(false);
    form_.reset();
    host_.reset();
  }
};

// The texts in view under `root` that their control cuts off, and the
// controls that lie outside it.
inline QStringList CutTexts(QWidget* root) {
  QStringList cut;
  const QRect area = root->rect();
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root)) continue;
    int needed = 0;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      needed = label->sizeHint().width();
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      if (box->width() < 24) continue;  // narrowed to its square: the label behind it speaks
      text = box->text();
      needed = box->sizeHint().width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
      needed = button->sizeHint().width();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
      needed = group->fontMetrics().horizontalAdvance(text) + 10;
    } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) {
      text = edit->text();
      needed = edit->fontMetrics().horizontalAdvance(text) + 6;
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      text = combo->currentText();
      needed = combo->fontMetrics().horizontalAdvance(text) + 24;
    } else {
      continue;
    }
    const QRect at(w->mapTo(root, QPoint(0, 0)), w->size());
    if (w->width() < needed || !area.contains(at))
      cut << QStringLiteral("%1 \"%2\": %3 < %4").arg(w->objectName(), text).arg(w->width()).arg(needed);
  }
  return cut;
}

}  // namespace velkor::guitest
