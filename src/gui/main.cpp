// tiebreak-gui: the desktop window. The whole argument text is the input file name.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "gui/main_window.h"
#include "platform/xdg_places.h"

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
    // TIEBREAK.INI of the working directory when there is one, else the user's config folder.
    setup.settingsDirectory = QFile::decodeName(QByteArray::fromStdString(tiebreak::SettingsDirectoryFor(
        QFile::encodeName(QDir::currentPath()).toStdString(), tiebreak::ProcessEnvironment())));
    tiebreak::gui::MainWindow window(setup);
    window.show();
    return QApplication::exec();
}
