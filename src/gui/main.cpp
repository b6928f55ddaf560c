// tiebreak-gui: the desktop window. The whole argument text is the input file name.
#include <QApplication>
#include <QDir>

#include "gui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tiebreak-gui"));
    QApplication::setDesktopFileName(QStringLiteral("tiebreak-gui"));
    tiebreak::gui::WindowSetup setup;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    setup.arguments = arguments;
    setup.programFile = QApplication::applicationFilePath();
    setup.appPath = QApplication::applicationDirPath();
    setup.settingsDirectory = QDir::currentPath();
    tiebreak::gui::MainWindow window(setup);
    window.show();
    return QApplication::exec();
}
