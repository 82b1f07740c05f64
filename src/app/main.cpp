// velkor: the desktop configurator.

#include <QApplication>
#include <QIcon>
#include <csignal>

#include "main_form.h"
#include "qt_host.h"

int main(int argc, char** argv) {
  // A save beyond the file size limit then fails like one on a full disk,
  // with its message, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  velkor::editor::InitApplication(app);
  // Ties the windows to the installed menu entry and icon (no icon when run
  // from the build folder).
  QGuiApplication::setDesktopFileName(QStringLiteral("velkor"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velkor")));
  velkor::editor::QtHost host;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  // The window places itself, centred on the screen.
  velkor::editor::MainForm form(host, arguments);
  form.show();
  return QApplication::exec();
}
