#include "program.h"

#include <QApplication>
#include <QIcon>
#include <csignal>

#include "app_setup.h"
#include "main_form.h"
#include "qt_host.h"

namespace velkor::app {

int RunDesktopProgram(int argc, char** argv, Variant variant, const char* name) {
  // A save beyond the file size limit then fails like one on a full disk,
  // with its message, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  const QString program = QString::fromLatin1(name);
  editor::InitApplication(app, program);
  // Ties the windows to the installed menu entry and icon (no icon when run
  // from the build folder); both programs share the icon.
  QGuiApplication::setDesktopFileName(program);
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velkor")));
  editor::QtHost host;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  // The window places itself, centred on the screen.
  editor::MainForm form(host, arguments, variant);
  form.show();
  return QApplication::exec();
}

}  // namespace velkor::app
