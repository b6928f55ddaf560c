// tiebreak-gui: the desktop window. The whole argument text is the input file name;
// `--study PATH...` opens the study of those files and trees beside it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <thread>

#include "gui/main_window.h"
#include "gui/study_window.h"
#include "platform/xdg_places.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tiebreak-gui"));
    QApplication::setDesktopFileName(QStringLiteral("tiebreak-gui"));
    tiebreak::gui::WindowSetup setup;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QStringList studied;
    const bool study = !arguments.isEmpty() && arguments.first() == QStringLiteral("--study");
    if (study) {
        studied = arguments.mid(1);
        arguments.clear();
    }
    setup.arguments = arguments;
    setup.programFile = QApplication::applicationFilePath();
    setup.appPath = QApplication::applicationDirPath();
    // TIEBREAK.INI of the working directory when there is one, else the user's config folder.
    setup.settingsDirectory = QFile::decodeName(QByteArray::fromStdString(tiebreak::SettingsDirectoryFor(
        QFile::encodeName(QDir::currentPath()).toStdString(), tiebreak::ProcessEnvironment())));
    tiebreak::gui::MainWindow window(setup);
    window.show();
    std::unique_ptr<tiebreak::gui::StudyWindow> studyWindow;
    // Started from the desktop action without a file: ask for the tree.
    if (study && studied.isEmpty()) {
        const QString tree = QFileDialog::getExistingDirectory(&window, QStringLiteral("Study the files of"));
        if (!tree.isEmpty()) studied << tree;
    }
    if (study && !studied.isEmpty()) {
        tiebreak::StudyOptions options;
        for (int id = 1; id <= tiebreak::TiebreakCount; ++id)
            options.methods.push_back(static_cast<uint8_t>(id));
        const unsigned cores = std::thread::hardware_concurrency();
        studyWindow = std::make_unique<tiebreak::gui::StudyWindow>(studied, options, cores != 0 ? cores : 1);
        // Beside the main window, which keeps its own place and layout; on the screen as a whole.
        const QRect screen = window.screen()->availableGeometry();
        const QRect main = window.frameGeometry();
        const int right = screen.right() - main.right() - 16;
        const int left = main.left() - 16 - screen.left();
        // The wider side, narrowed to fit it when the chart still has room there.
        const int room = std::max(std::max(right, left), 700);
        studyWindow->resize(studyWindow->size().boundedTo(QSize(room, screen.height())));
        QPoint at(right >= left ? main.right() + 16 : main.left() - 16 - studyWindow->width(), main.top());
        at.setX(std::clamp(at.x(), screen.left(),
                           std::max(screen.left(), screen.right() - studyWindow->width())));
        at.setY(std::clamp(at.y(), screen.top(),
                           std::max(screen.top(), screen.bottom() - studyWindow->height())));
        studyWindow->move(at);
        studyWindow->show();
    }
    return QApplication::exec();
}
