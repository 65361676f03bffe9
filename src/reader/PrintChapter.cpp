// Printing the open chapter: Tmain::printbuttonClick.
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/print/PrinterTextDevice.h"
#include "reader/BookText.h"
#include "reader/Tmain.h"
#include "reader/WaitCursor.h"
#include "tools/PrintLineBuilder.h"

namespace quire {
namespace {

// The window takes no input while pages go to the printer, so no second print, chapter or
// find can start inside a running job.
class DisabledWhilePrinting {
public:
    explicit DisabledWhilePrinting(QWidget* window) : window_(window) {
        window_->setEnabled(false);
    }
    ~DisabledWhilePrinting() { window_->setEnabled(true); }
    DisabledWhilePrinting(const DisabledWhilePrinting&) = delete;
    DisabledWhilePrinting& operator=(const DisabledWhilePrinting&) = delete;

private:
    QWidget* window_;
};

constexpr qint64 kReadChunk = 64 * 1024;

// Sends the chapter text in work, chunk by chunk, through the printed line rules to device.
void PrintLines(QFile& work, PrinterTextDevice& device) {
    PrintLineBuilder lines([&device](std::string_view line) {
        device.Write(BookText(line));
        device.EndLine();
    });
    while (!work.atEnd()) {
        const QByteArray chunk = work.read(kReadChunk);
        if (chunk.isEmpty()) break;
        lines.Feed(std::string_view(chunk.constData(), size_t(chunk.size())));
    }
    lines.Finish();
}

}  // namespace

void Tmain::printbuttonClick() {
    if (!AllowPrint) return;
    QPrintDialog dialog(&Printer(), this);
    dialog.setObjectName(QStringLiteral("printdialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    WaitCursor hourglass;
    if (textbox->document()->isEmpty()) return;  // nothing to print, no job started

    session_.DiscardPendingError();
    const WorkFile chapter = session_.ExtractChapterText(shownChapterRange());
    QFile work(QString::fromStdString(chapter.path()));
    if (!work.open(QIODevice::ReadOnly)) return;

    DisabledWhilePrinting busy(this);
    PrinterTextDevice device(Printer());
    if (!device.Open()) return;
    device.SetFont(textbox->font());
    PrintLines(work, device);
    device.Close();
}

}  // namespace quire
