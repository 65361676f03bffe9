// Chapter view and find, each against a baseline in the same run:
//  - opening a 10 MiB chapter (click to text shown) vs reading the same file into a bare
//    QPlainTextEdit;
//  - opening a 10 MiB chapter of a Unicode book (Cyrillic prose, two bytes a letter) vs the
//    same opening of a 10 MiB Windows-1252 chapter;
//  - opening the last chapter of a 100,000-chapter book vs opening its first;
//  - one find step over a 16 MiB chapter (the largest the text box shows) with its only hit at
//    the end vs `grep -F -i -b -o -m1` over the same bytes.
// Run: build-bench/bin/chapter_bench   (QT_QPA_PLATFORM=offscreen is set when unset)
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include "reader/ChapterList.h"

#include "BenchTiming.h"
#include "container/BookWriter.h"
#include "platform/FindDialog.h"
#include "reader/ChapterPager.h"
#include "reader/Tmain.h"
#include "runtime/CodePage.h"

using namespace quire;
using quire::bench::MedianMs;
using quire::bench::Report;

namespace {

std::string ProseBytes(size_t size) {
    const std::string paragraph =
        "The keeper climbed the hundred and twelve steps of the tower, counting them aloud, and "
        "at the top he trimmed the wicks and polished the great lens until it shone.\r\n";
    std::string text;
    text.reserve(size + paragraph.size());
    while (text.size() < size) text += paragraph;
    text.resize(size);
    return text;
}

BookChapterSource Chapter(const std::string& title, std::string text) {
    BookChapterSource chapter;
    chapter.title = title;
    chapter.sourcePath = title + ".txt";
    chapter.text.name = "text";
    chapter.text.bytes = std::move(text);
    return chapter;
}

std::string MakeBook(const QTemporaryDir& dir, const std::string& name, BookSource book) {
    book.title = "Bench";
    book.windowColour = "white";
    book.textColour = "black";
    book.allowCopy = book.allowPrint = book.showInstruction = true;
    const std::string path = dir.path().toStdString() + "/" + name;
    const Status status = WriteBook("", book, path);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        std::exit(1);
    }
    return path;
}

ChapterList* Chapters(Tmain& w) { return w.findChild<ChapterList*>(QStringLiteral("chapters")); }

void OpenChapter(Tmain& w, int row) {
    w.okbuttonClick();
    Chapters(w)->setCurrentRow(row);
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 7;

    {  // 10 MiB chapter vs a bare text box
        const std::string text = ProseBytes(10 << 20);
        BookSource book;
        book.chapters = {Chapter("Big", text), Chapter("Small", "x")};
        Tmain w(MakeBook(dir, "big.book", book));
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return 1;
        // Each run comes from another chapter's view, so the text really loads again.
        const double big = MedianMs(
            runs, [&] { OpenChapter(w, 0); }, [&] { OpenChapter(w, 1); });
        const QString file = dir.path() + "/big.txt";
        {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(text.data(), qint64(text.size()));
        }
        QPlainTextEdit bare;
        bare.resize(553, 356);
        bare.show();
        const double baseline = MedianMs(
            runs,
            [&] {
                QFile in(file);
                in.open(QIODevice::ReadOnly);
                const QByteArray bytes = in.readAll();
                bare.setPlainText(QString::fromStdU16String(
                    DecodeWindows1252(std::string_view(bytes.constData(), size_t(bytes.size())))));
                QCoreApplication::processEvents();
            },
            [&] { bare.setPlainText(QString()); });
        Report("open a 10 MiB chapter", big, "read file + bare QPlainTextEdit", baseline, 1.3);
        w.close();
    }

    {  // 10 MiB of UTF-8 vs 10 MiB of Windows-1252, each opened in its own book
        const std::string paragraph =
            "\xD0\xA1\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB6 \xD0\xBF\xD0\xBE\xD0\xB4"
            "\xD0\xBD\xD1\x8F\xD0\xBB\xD1\x81\xD1\x8F \xD0\xBD\xD0\xB0 \xD0\xB1\xD0\xB0"
            "\xD1\x88\xD0\xBD\xD1\x8E \xD0\xB8 \xD0\xB7\xD0\xB0\xD0\xB6\xD1\x91\xD0\xB3 "
            "\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xBD\xD1\x8C. ";  // Сторож поднялся на башню и зажёг
                                                           // огонь.
        std::string cyrillic;
        while (cyrillic.size() < (10u << 20)) {
            for (int i = 0; i < 12; ++i) cyrillic += paragraph;
            cyrillic += "\r\n";
        }
        cyrillic.resize(10u << 20);
        while ((uint8_t(cyrillic.back()) & 0xC0) == 0x80 || uint8_t(cyrillic.back()) >= 0xC0)
            cyrillic.pop_back();  // whole characters only
        BookSource unicode;
        unicode.encoding = BookEncoding::kUnicode;
        unicode.chapters = {Chapter("Big", cyrillic), Chapter("Small", "x")};
        BookSource western;
        western.chapters = {Chapter("Big", ProseBytes(10 << 20)), Chapter("Small", "x")};
        double times[2] = {};
        const BookSource* books[2] = {&unicode, &western};
        for (int b = 0; b < 2; ++b) {
            Tmain w(MakeBook(dir, b == 0 ? "unicode.book" : "western.book", *books[b]));
            w.show();
            if (!QTest::qWaitForWindowExposed(&w)) return 1;
            times[b] = MedianMs(
                runs, [&] { OpenChapter(w, 0); }, [&] { OpenChapter(w, 1); });
            w.close();
        }
        Report("open a 10 MiB Unicode chapter", times[0], "open a 10 MiB Windows-1252 chapter",
               times[1], 1.2);
    }

    {  // the last of 100,000 chapters vs the first
        BookSource book;
        for (int i = 0; i < 100000; ++i)
            book.chapters.push_back(Chapter("Chapter " + std::to_string(i), "Text of chapter."));
        Tmain w(MakeBook(dir, "many.book", book));
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return 1;
        const auto toMenu = [&] {
            w.okbuttonClick();
            Chapters(w)->setCurrentRow(-1);
        };
        const double first = MedianMs(
            runs, [&] { Chapters(w)->setCurrentRow(0); }, toMenu);
        // The first time, the chapter's record is found by reading the contents from the top
        // (and where every record starts is learnt on the way); later openings go straight to it.
        const double lastCold = MedianMs(
            1, [&] { Chapters(w)->setCurrentRow(99999); }, toMenu);
        const double last = MedianMs(
            runs, [&] { Chapters(w)->setCurrentRow(99999); }, toMenu);
        if (w.windowTitle() != QStringLiteral("Chapter 99999") ||
            !w.findChild<QPlainTextEdit*>(QStringLiteral("textbox"))->isVisible()) {
            std::fprintf(stderr, "the last chapter did not open: %s\n",
                         qPrintable(w.windowTitle()));
            return 1;
        }
        Report("open chapter 100,000 of 100,000, first time", lastCold, "open chapter 1 of 100,000",
               first, 2.0);
        Report("open chapter 100,000 of 100,000, again", last, "open chapter 1 of 100,000", first,
               2.0);
        w.close();
    }

    {  // one find step over the largest chapter the text box shows, the only hit at the end,
       // vs grep over the same bytes
        std::string text = ProseBytes(size_t(ChapterPager::kLargestBoxChapter));
        const std::string needle = "Gull Rock Light";
        text.replace(text.size() - needle.size(), needle.size(), needle);
        BookSource book;
        book.chapters = {Chapter("Huge", text)};
        const std::string path = MakeBook(dir, "huge.book", book);
        const QString file = dir.path() + "/huge.txt";
        {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(text.data(), qint64(text.size()));
        }
        text.clear();
        text.shrink_to_fit();
        Tmain w(path);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) return 1;
        Chapters(w)->setCurrentRow(0);
        w.findbuttonClick();
        // A find text other than the last one searches from the top: two that hit at the same
        // place, taken in turn.
        auto* dialog = w.findChild<FindDialog*>(QStringLiteral("FindDialog"));
        const QString texts[] = {QStringLiteral("gull rock light"),
                                 QStringLiteral("gull rock ligh")};
        int press = 0;
        const double find = MedianMs(runs, [&] {
            dialog->setFindText(texts[press++ % 2]);
            w.FindDialogFind();
        });
        const double grep = MedianMs(runs, [&] {
            QProcess process;
            process.start("grep", {"-F", "-i", "-b", "-o", "-m1", "gull rock light", file});
            process.waitForFinished(-1);
        });
        Report("find step over a 16 MiB chapter", find, "grep -F -i -b -o -m1", grep, 1.5);
        w.close();
    }
    return 0;
}
