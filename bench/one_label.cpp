// The smallest Qt window: one label. bench/window_start.sh compares the main window's start with it.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Kalveron Tiebreak tool"));
    label.setWindowTitle(QStringLiteral("one-label window"));
    label.show();
    return QApplication::exec();
}
