// Opens chapter 1 of a book in the real window and ends at its painted text: prints "chosen NS"
// when the chapter is chosen and "painted NS CPU" once the view that shows it has painted
// (QuitAfterPaint), NS being CLOCK_MONOTONIC in nanoseconds, then "peak KB", the process's
// peak resident memory (VmHWM).
// Usage: chapter_open_probe BOOK   (bench/large_chapters.py runs it)
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>

#include "ChapterProbe.h"
#include "QuitAfterPaint.h"
#include "reader/ChapterList.h"
#include "reader/Tmain.h"

using namespace quire;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<Tmain> w = ShowBookWindow(argv[1]);
    if (!w) return 1;
    QuitAfterPaint painted;
    // Either view may show the chapter: the text box, or the pager for a large one.
    for (const char* name : {"textbox", "pager"})
        w->findChild<QAbstractScrollArea*>(QString::fromLatin1(name))
            ->viewport()
            ->installEventFilter(&painted);
    std::printf("chosen %lld\n", ProbeNow());
    w->findChild<ChapterList*>(QStringLiteral("chapters"))->setCurrentRow(0);
    w->chaptersClick();
    app.exec();
    PrintPeakMemory();
    return 0;
}
