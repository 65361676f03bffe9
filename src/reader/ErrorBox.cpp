/*
 * Builds the error box's caption from the running program's file name and shows a modal critical
 * message box with it, returning once the box is closed.
 */
#include "reader/ErrorBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace quire {

QString ApplicationTitle(const QString& programPath) {
    const QString name = QFileInfo(programPath).completeBaseName().left(63);
    if (name.isEmpty()) return name;
    // Example: a program file "/opt/READER.bin" gives the base name "READER", then the title
    // "Reader".
    return name.left(1) + name.mid(1).toLower();
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical,
                    ApplicationTitle(QCoreApplication::applicationFilePath()), message,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("errorbox"));
    box.exec();
}

}  // namespace quire
