// Printing the open chapter: Tmain::printbuttonClick.
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"

#include "platform/print/PrinterTextDevice.h"
#include "reader/BookText.h"
#include "reader/PrintDialogSettings.h"
#include "reader/PrintJobGuard.h"
#include "reader/Tmain.h"
#include "reader/WaitCursor.h"
#include "reader/WindowFonts.h"
#include "tools/PrintLineBuilder.h"

namespace quire {
namespace {

constexpr qint64 kReadChunk = 64 * 1024;

// Sends the chapter text in work, chunk by chunk, through the printed line rules to device,
// letting the window repaint between lines (see PrintJobGuard).
void PrintLines(QFile& work, PrinterTextDevice& device, PrintJobGuard& busy) {
    PrintLineBuilder lines([&device, &busy](std::string_view line) {
        device.Write(BookText(line));
        device.EndLine();
        busy.KeepResponsive();
    });
    lines.SetUtf8(ShownBookEncoding() == BookEncoding::kUnicode);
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
    OfferAllPagesOnly(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintAllPagesOnce(Printer());
    WaitCursor hourglass;
    // Nothing to print, no job started.
    if (paged_ ? pager->chapter().size() == 0 : textbox->document()->isEmpty()) return;

    session_.DiscardPendingError();
    const WorkFile chapter = session_.ExtractChapterText(shownChapterRange());
    QFile work(QString::fromStdString(chapter.path()));
    if (!work.open(QIODevice::ReadOnly)) return;

    PrintJobGuard busy(this);
    PrinterTextDevice device(Printer());
    if (!device.Open()) return;
    // The designed font, whatever size the reader chose to read in.
    device.SetFont(WindowFonts::TextBox());
    PrintLines(work, device, busy);
    device.Close();
}

}  // namespace quire
