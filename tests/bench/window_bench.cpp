// A full legacy write through the window, against velkor-panel-sim paced at
// 9600 bit/s 8N1 and taking 5 s to copy RAM to FLASH: from the moment the
// exchange window is up to its "OK". The bound is the line's: bytes on the
// wire × 10 / 9600 + the transfer's one wait of a second after the
// handshake + the copy. `ratio` is time / bound.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "main_form.h"
#include "qt_host.h"

namespace {

using namespace velkor;

// Bytes on the wire, both directions, of one legacy write with full replies:
// the mode byte and its answer, the RAM blocks with their acknowledgements,
// both read-backs, the copy and the exit.
constexpr long long kBlocks = 126;  // 8064 / 64
constexpr long long kWireBytes = 2 + kBlocks * (71 + 4) + 2 * kBlocks * (7 + 64 + 4) + (4 + 4) + 4;
constexpr double kLinkedWait = 1.0;
constexpr double kCopy = 5.0;

// Boxes counted, questions answered Yes, the example as the file to open.
class QuietHost : public editor::QtHost {
 public:
  void Message(MessageIcon, std::string_view, std::string_view) override { ++messages; }
  bool Ask(MessageIcon, std::string_view, std::string_view) override { return true; }
  QString OpenFileName(const QString&) override { return QStringLiteral(VELKOR_EXAMPLES_DIR "/legacy-site.dcf"); }
  int messages = 0;

 protected:
  void ShowBox(MessageIcon, const QString&, const QString&) override { ++messages; }
};

void BM_LegacyWriteThroughTheWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString ptyFile = dir.filePath(QStringLiteral("pty"));
  QProcess sim;
  sim.start(QStringLiteral(VELKOR_PANEL_SIM),
            {QStringLiteral("--pty-file"), ptyFile, QStringLiteral("--legacy"), QStringLiteral("--pace"),
             QStringLiteral("--copy-delay"), QStringLiteral("5000")});
  QFile pty(ptyFile);
  if (!sim.waitForStarted(5000) || !QTest::qWaitFor([&] { return pty.exists() && pty.size() > 0; }, 30000) ||
      !pty.open(QIODevice::ReadOnly)) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  qputenv("VELKOR_COM1", pty.readAll().trimmed());

  QuietHost host;
  editor::MainForm form(host, {}, Variant::Legacy);
  form.show();
  form.findChild<QPushButton*>(QStringLiteral("BitBtnSetCommChange"))->click();
  form.findChild<QPushButton*>(QStringLiteral("SpeedButtonSetComm1"))->click();
  form.findChild<QAction*>(QStringLiteral("MenuDBReadDB"))->trigger();
  host.messages = 0;
  const double bound = static_cast<double>(kWireBytes) * 10.0 / 9600.0 + kLinkedWait + kCopy;

  for (auto _ : state) {
    QElapsedTimer clock;
    double seconds = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* button = modal ? modal->findChild<QPushButton*>(QStringLiteral("BitBtnCancel")) : nullptr;
      if (!button) return;
      if (!clock.isValid()) clock.start();
      if (button->text() != QStringLiteral("OK")) return;
      seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      watch.stop();
      button->click();
    });
    watch.start(1);
    form.findChild<QAction*>(QStringLiteral("MenuDBStore"))->trigger();
    watch.stop();
    if (seconds < 0 || host.messages != 0) {
      state.SkipWithError("the write failed");
      break;
    }
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["bound_s"] = bound;
    state.counters["ratio"] = seconds / bound;
  }
  state.counters["wire_bytes"] = static_cast<double>(kWireBytes);
  sim.terminate();
  if (!sim.waitForFinished(30000)) sim.kill();
}
BENCHMARK(BM_LegacyWriteThroughTheWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
