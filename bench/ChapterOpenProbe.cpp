// Opens chapter 1 of a book in the real window and ends at its painted text: prints "chosen NS"
// when the chapter is chosen and "painted NS CPU" once the view that shows it has painted
// (QuitAfterPaint), NS being CLOCK_MONOTONIC in nanoseconds, then "peak KB", the process's
// peak resident memory (VmHWM).
// Usage: chapter_open_probe BOOK   (bench/large_chapters.py runs it)
#include <time.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>

#include "QuitAfterPaint.h"
#include "reader/ChapterList.h"
#include "reader/Tmain.h"

using namespace quire;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tmain w{std::string(argv[1])};
    if (w.halted()) return 1;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    QuitAfterPaint painted;
    // Either view may show the chapter: the text box, or the pager for a large one.
    for (const char* name : {"textbox", "pager"})
        w.findChild<QAbstractScrollArea*>(QString::fromLatin1(name))
            ->viewport()
            ->installEventFilter(&painted);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("chosen %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    w.findChild<ChapterList*>(QStringLiteral("chapters"))->setCurrentRow(0);
    w.chaptersClick();
    app.exec();
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("peak %s\n", line.mid(6).trimmed().split(' ').front().constData());
    return 0;
}
