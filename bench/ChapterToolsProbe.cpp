// Opens chapter 1 of a book in the real window, then runs one of its tools on it and prints
// marks, NS being CLOCK_MONOTONIC in nanoseconds:
//   chapter_tools_probe BOOK find TEXT
//     "shown NS" once the chapter is shown, "found NS AT" after one Find Next (AT: the hit's
//     byte offset in the pager, its position in the text box; -1 when nothing was found), then
//     "peak KB", the process's peak resident memory (VmHWM).
//   chapter_tools_probe BOOK print PDF SECONDS
//     "clicked NS" at the Print button, "dialog NS" when the print dialog is up (it is
//     accepted at once), "first NS" when the PDF file first holds a page's text (its size past
//     the first page's), then after SECONDS of printing "pdf BYTES" and "peak KB", and the
//     process ends in the middle of the job; a shorter job ends with "done NS", then the same (a
//     run that ends so leaves a work directory behind, which the next reader's start removes).
// (bench/large_chapters.py runs it.)
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ChapterProbe.h"
#include "platform/FindDialog.h"
#include "reader/ChapterList.h"
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"
#include "reader/Tmain.h"

using namespace quire;

namespace {

// Past this size the PDF holds its first page: more than its header and the page's objects.
// The file is written in blocks of 16 KiB, so the first shows once a few pages are done.
constexpr qint64 kFirstPageBytes = 4096;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<Tmain> window = ShowBookWindow(argv[1]);
    if (!window) return 1;
    Tmain& w = *window;
    w.findChild<ChapterList*>(QStringLiteral("chapters"))->setCurrentRow(0);
    w.chaptersClick();
    QCoreApplication::processEvents();
    const QString tool = QString::fromLocal8Bit(argv[2]);
    if (tool == QLatin1String("find")) {
        std::printf("shown %lld\n", ProbeNow());
        auto* dialog = w.findChild<FindDialog*>();
        if (!dialog) return 1;
        dialog->edit()->setText(QString::fromLocal8Bit(argv[3]));
        w.FindDialogFind();
        // The hit as the view shows it: a byte offset in the pager, a position in the box.
        auto* pager = w.findChild<ChapterPager*>(QStringLiteral("pager"));
        auto* box = w.findChild<ChapterTextBox*>(QStringLiteral("textbox"));
        long long hit = -1;
        if (pager->isVisible() && pager->hasSelection()) hit = pager->selectionStart();
        if (box->isVisible() && box->textCursor().hasSelection())
            hit = box->textCursor().selectionStart();
        std::printf("found %lld %lld\n", ProbeNow(), hit);
        PrintPeakMemory();
        return 0;
    }
    if (tool != QLatin1String("print") || argc < 5) return 2;
    const QString pdf = QString::fromLocal8Bit(argv[3]);
    const int seconds = std::atoi(argv[4]);
    QFile::remove(pdf);  // its size tells when the first page is written
    w.Printer().setOutputFormat(QPrinter::PdfFormat);
    w.Printer().setOutputFileName(pdf);
    // The dialog is accepted as soon as it is up; from then on the file is watched from the
    // job's own event passes (the job lets them through to keep the window painted).
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&accept] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(top);
            if (!dialog || !dialog->isVisible()) continue;
            std::printf("dialog %lld\n", ProbeNow());
            accept.stop();
            dialog->accept();
            return;
        }
    });
    accept.start(1);
    QElapsedTimer printing;
    QTimer watch;
    bool first = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!first && QFileInfo(pdf).size() > kFirstPageBytes) {
            first = true;
            std::printf("first %lld\n", ProbeNow());
            printing.start();
        }
        if (first && printing.elapsed() >= seconds * 1000) {
            std::printf("pdf %lld\n", static_cast<long long>(QFileInfo(pdf).size()));
            PrintPeakMemory();
            _exit(0);
        }
    });
    watch.start(1);
    std::printf("clicked %lld\n", ProbeNow());
    w.printbuttonClick();
    // A job shorter than SECONDS ends here.
    std::printf("done %lld\n", ProbeNow());
    std::printf("pdf %lld\n", static_cast<long long>(QFileInfo(pdf).size()));
    PrintPeakMemory();
    return 0;
}
