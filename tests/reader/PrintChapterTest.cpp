// Printing the open chapter to a real PDF through the print dialog and the printer text
// device, read back with pdftotext.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "ReaderTestSupport.h"
#include "reader/ChapterPager.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// Prints chapter 0 of a book whose chapter text is `text`; returns the PDF's text lines with
// trailing blanks removed, or nothing when no PDF was written.
std::optional<QStringList> PrintChapter(const std::string& text, bool allowPrint = true,
                                        int* pages = nullptr) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.allowPrint = allowPrint;
    book.chapters[0].text.bytes = text;
    harness.OpenBook(book);
    harness.ClickChapter(0);
    return PrintOpenChapter(harness, pages);
}

std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string("word") + char('a' + i % 26);
    return text;
}

TEST(PrintChapter, LongLinesBreakAtTheLastSpaceBeforeTheLimit) {
    const std::string line = Words(40);  // 40 six-letter words: 239 characters
    const auto lines = PrintChapter(line);
    ASSERT_TRUE(lines);
    QStringList expected;
    QString rest = QString::fromStdString(line);
    while (rest.size() > 80) {
        const int space = rest.lastIndexOf(' ', 80);
        expected.append(rest.left(space));
        rest = rest.mid(space + 1);
    }
    expected.append(rest);
    EXPECT_EQ(*lines, expected);
    for (const QString& printed : *lines) EXPECT_LE(printed.size(), 80);
}

TEST(PrintChapter, LineRules) {
    struct Case {
        const char* name;
        std::string text;
        QStringList expected;
    };
    const QString x81(81, 'x');
    const QString y80(80, 'y');
    const std::vector<Case> cases = {
        {"81 without a space print whole", std::string(81, 'x') + "tail", {x81, "tail"}},
        {"exactly 80 do not break", std::string(80, 'y') + "\r\nnext", {y80, "next"}},
        {"CR LF CR LF gives a blank line", "one\r\n\r\ntwo", {"one", "", "two"}},
        {"lone CR drops a control character after it",
         "one\rtwo\r\tthree\r\rfour",
         {"one", "two", "three", "four"}},
        {"last line without a line end", "first\r\nlast", {"first", "last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = PrintChapter(c.text);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, c.expected);
    }
}

TEST(PrintChapter, NothingWhenTheBookForbidsIt) {
    EXPECT_FALSE(PrintChapter("some text", /*allowPrint=*/false));
}

TEST(PrintChapter, EmptyChapterStartsNoJob) { EXPECT_FALSE(PrintChapter("")); }

TEST(PrintChapter, LongChapterGoesOverSeveralPages) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "Line " + std::to_string(i) + "\r\n";
    int pages = 0;
    const auto lines = PrintChapter(text, true, &pages);
    ASSERT_TRUE(lines);
    EXPECT_GE(pages, 3);
    EXPECT_TRUE(lines->contains("Line 0"));
    EXPECT_TRUE(lines->contains("Line 299"));
}

// A chapter the pager shows is printed from the book's range as it lies, a chunk at a time:
// every line, in order, and no work file is written.
TEST(PrintChapter, PagedChapterPrintsEveryLineFromTheBook) {
    std::string text;
    const int count = int(ChapterPager::kMostBoxLines) + 1;
    for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\r\n";
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].text.bytes = text;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    ASSERT_TRUE(w.findChild<ChapterPager*>("pager")->isVisible());
    const auto lines = PrintOpenChapter(harness, nullptr);
    ASSERT_TRUE(lines);
    QStringList printed = *lines;
    printed.removeAll(QString());
    ASSERT_EQ(printed.size(), count);
    for (int i = 0; i < count; i += 997) EXPECT_EQ(printed[i], QStringLiteral("Line %1").arg(i));
    EXPECT_EQ(printed.last(), QStringLiteral("Line %1").arg(count - 1));
}

}  // namespace
}  // namespace quire
