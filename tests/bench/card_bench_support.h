#pragma once
// What the card benchmarks share: the main window on the offscreen platform
// with the largest example loaded, a host that answers without windows, and
// BM_CardEdit, which times one edit on a card with everything the edit sets
// off (the stored field, the recount, the captions, the card shown again).
// A source file registers its cases with
//   BENCHMARK_CAPTURE(BM_CardEdit, zone, SelectZone, EditZone);

#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

#include "main_form.h"
#include "qt_host.h"
#include "tree_model.h"

namespace velkor::cardbench {

// Boxes are dropped, questions answered Yes (or OK), the file dialog gives the
// example and the number dialogs take what `numbers` writes into them.
class QuietHost : public editor::QtHost {
 public:
  void Message(MessageIcon, std::string_view, std::string_view) override {}
  bool Ask(MessageIcon, std::string_view, std::string_view) override { return true; }
  bool Confirm(MessageIcon, std::string_view, std::string_view) override { return true; }
  QString OpenFileName(const QString&) override { return QStringLiteral(VELKOR_EXAMPLES_DIR "/maximal.dcf"); }
  bool ShowNumberDialog(NumberDialogKind kind, NumberDialogs& fields) override {
    return numbers && numbers(kind, fields);
  }

  std::function<bool(NumberDialogKind, NumberDialogs&)> numbers;

 protected:
  void ShowBox(MessageIcon, const QString&, const QString&) override {}
};

struct CardWindow {
  QuietHost host;
  editor::MainForm form{host, {}};

  const Database& Db() { return form.Doc().Db(); }
  template <class T>
  T* Control(const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
  }
  // Selects a node in its tree, the way a click does.
  void Select(const Node* node, bool rooms) {
    Control<QTabBar>("TabSetTree")->setCurrentIndex(rooms ? 1 : 0);
    auto* tree = Control<QTreeView>(rooms ? "GroupTreeView" : "PPKTreeView");
    tree->setCurrentIndex((rooms ? form.RoomsModel() : form.HardwareModel()).IndexOf(node));
  }
  // "Удалить" on the selected node.
  void DeleteSelected() { Control<QPushButton>("BitBtnDBDel")->click(); }
};

// The main window with examples/maximal.dcf loaded through its menu.
inline std::unique_ptr<CardWindow> OpenMaximal() {
  auto window = std::make_unique<CardWindow>();
  window->form.show();
  window->Control<QAction>("MenuDBReadDB")->trigger();
  return window;
}

// `select` brings up the card (untimed) and tells whether the edit can be
// made there; each iteration runs `edit` with the iteration's number.
inline void BM_CardEdit(benchmark::State& state, bool (*select)(CardWindow&), void (*edit)(CardWindow&, int)) {
  const std::unique_ptr<CardWindow> window = OpenMaximal();
  if (!window->Db().Exists()) {
    state.SkipWithError("examples/maximal.dcf did not load");
    return;
  }
  if (!select(*window)) {
    state.SkipWithError("the card does not offer the edit");
    return;
  }
  int i = 0;
  for (auto _ : state) edit(*window, i++);
}

}  // namespace velkor::cardbench
