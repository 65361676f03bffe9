// Printing the open chapter: Tmain::printbuttonClick.
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include "reader/ChapterTextBox.h"

#include "platform/PrinterTextDevice.h"
#include "reader/BookText.h"
#include "reader/Tmain.h"
#include "reader/WaitCursor.h"
#include "tools/PrintDialogSettings.h"
#include "tools/PrintJobGuard.h"
#include "tools/PrintLineBuilder.h"

namespace quire {
namespace {

// Bytes read from the work file per step; the line builder holds no more than one line, so memory
// stays near this size.
constexpr qint64 kReadChunk = 64 * 1024;

}  // namespace

void Tmain::printbuttonClick() {
    if (!AllowPrint) return;
    QPrintDialog dialog(&Printer(), this);
    dialog.setObjectName(QStringLiteral("printdialog"));
    OfferAllPagesOnly(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintAllPagesOnce(Printer());
    WaitCursor hourglass;
    // Runs only after the dialog is accepted, with the wait cursor shown; an empty document
    // returns before any work file is made.
    if (textbox->document()->isEmpty()) return;  // nothing to print, no job started

    session_.DiscardPendingError();
    const WorkFile chapter = session_.ExtractChapterText({ChapterStart, ChapterEnd});
    QFile work(QString::fromStdString(chapter.path()));
    if (!work.open(QIODevice::ReadOnly)) return;

    PrintJobGuard busy(this);
    PrinterTextDevice device(Printer());
    if (device.Open()) {
        device.SetFont(textbox->font());
        // Each finished line is converted from book bytes and sent to the printer, and the guard
        // then keeps the window responsive once per line.
        PrintLineBuilder lines([&device, &busy](std::string_view line) {
            device.Write(BookText(line));
            device.EndLine();
            busy.KeepResponsive();
        });
        while (!work.atEnd()) {
            const QByteArray chunk = work.read(kReadChunk);
            // An empty read ends the loop even when atEnd is still false, so a failing read cannot
            // loop forever.
            if (chunk.isEmpty()) break;
            lines.Feed(std::string_view(chunk.constData(), size_t(chunk.size())));
        }
        // Prints the last line that has no CR; it must come before the device is closed.
        lines.Finish();
        device.Close();
    }
    work.close();
}

}  // namespace quire
