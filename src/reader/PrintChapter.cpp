// Printing the open chapter: Tmain::printbuttonClick.
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <functional>
#include <string>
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

constexpr int64_t kReadChunk = 64 * 1024;

// Prints the chapter text that nextChunk gives, a chunk at a time (empty at its end), through
// the printed line rules, letting the window repaint between lines (see PrintJobGuard). No job
// starts when the printer cannot be opened.
void PrintLines(QWidget* window, QPrinter& printer, const std::function<std::string()>& nextChunk) {
    PrintJobGuard busy(window);
    PrinterTextDevice device(printer);
    if (!device.Open()) return;
    // The designed font, whatever size the reader chose to read in.
    device.SetFont(WindowFonts::TextBox());
    PrintLineBuilder lines([&device, &busy](std::string_view line) {
        device.Write(BookText(line));
        device.EndLine();
        busy.KeepResponsive();
    });
    lines.SetUtf8(ShownBookEncoding() == BookEncoding::kUnicode);
    for (std::string chunk = nextChunk(); !chunk.empty(); chunk = nextChunk()) lines.Feed(chunk);
    lines.Finish();
    device.Close();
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

    if (paged_) {
        // The pager's range is read from the book where it lies, a chunk at a time: a work
        // file copied out first would take seconds for a chapter of a GiB, and as much room.
        const PagedChapter& shown = pager->chapter();
        int64_t at = 0;
        PrintLines(this, Printer(), [&shown, &at] {
            std::string chunk = shown.Read(at, kReadChunk);
            at += int64_t(chunk.size());
            return chunk;
        });
        return;
    }
    session_.DiscardPendingError();
    const WorkFile chapter = session_.ExtractChapterText(shownChapterRange());
    QFile work(QString::fromStdString(chapter.path()));
    if (!work.open(QIODevice::ReadOnly)) return;
    PrintLines(this, Printer(), [&work] { return work.read(kReadChunk).toStdString(); });
}

}  // namespace quire
