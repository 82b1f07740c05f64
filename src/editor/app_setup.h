#pragma once
// The program as a whole: its title, and what is set up once for every
// window before the main window is made.

#include <QString>

class QApplication;

namespace velkor::editor {

// The application's title, "Программа конфигурирования ППК \"Ворсан\"": the
// base of the main window's caption, and the title of the box in which an
// unexpected failure of a command is reported.
QString ProgramTitle();

// The application's name (the installed program's), style, fonts and
// Russian standard buttons.
void InitApplication(QApplication& app, const QString& name = QStringLiteral("velkor"));

}  // namespace velkor::editor
