#include "gui/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/text_encoding.h"

namespace tiebreak::gui {

void QtMessages::show(const std::string& text) {
    // A carriage return alone breaks the line in the box, as it does on the system the texts come from.
    QString shown = QString::fromStdString(Cp1252ToUtf8(text));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kalveron Tiebreak tool"), shown, QMessageBox::Ok,
                    parent_.data());
    // The hourglass of a run in progress gives way to the normal pointer while the box waits.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

}  // namespace tiebreak::gui
