#include "platform/print/PrinterTextDevice.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "platform/PrintedPdf.h"

namespace quire {
namespace {

using test::PdfLayoutLines;
using test::PdfPageCount;
using test::PdfWord;
using test::PdfWords;

constexpr double kTolerancePoints = 0.05;

// The text box's font: 13 pixels at 96 per inch.
QFont TextBoxFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    return font;
}

// Prints through the device into a PDF of A4 pages at the printer's high resolution.
class PrinterTextDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        pdf_ = dir_.filePath("out.pdf");
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(pdf_);
        printer_.setPageSize(QPageSize(QPageSize::A4));
    }

    void Print(const std::function<void(PrinterTextDevice&)>& write,
               const QFont& font = TextBoxFont()) {
        PrinterTextDevice device(printer_);
        ASSERT_TRUE(device.Open());
        device.SetFont(font);
        fontHeight_ = QFontMetrics(device.printerFont(), &printer_).height();
        averageCharWidth_ = QFontMetricsF(device.printerFont(), &printer_).averageCharWidth();
        write(device);
        device.Close();
        pagesStarted_ = device.pagesStarted();
    }

    void PrintLines(const QStringList& lines) {
        Print([&](PrinterTextDevice& device) {
            for (const QString& line : lines) {
                device.Write(line);
                device.EndLine();
            }
        });
    }

    // The height of the text box's font on the printer, device units.
    int FontHeight() {
        PrinterTextDevice device(printer_);
        device.SetFont(TextBoxFont());
        return QFontMetrics(device.printerFont(), &printer_).height();
    }

    double Points(double deviceUnits) const { return deviceUnits * 72.0 / printer_.resolution(); }

    const PdfWord& Word(const std::vector<PdfWord>& words, const QString& text) {
        for (const PdfWord& word : words) {
            if (word.text == text) return word;
        }
        ADD_FAILURE() << "no word " << text.toStdString();
        static const PdfWord none;
        return none;
    }

    QTemporaryDir dir_;
    QString pdf_;
    QPrinter printer_{QPrinter::HighResolution};
    int fontHeight_ = 0;
    double averageCharWidth_ = 0;
    int pagesStarted_ = 0;
};

TEST_F(PrinterTextDeviceTest, LinesAndBlankLinesReadBack) {
    PrintLines({"First line", "", "Third line", "Fourth"});

    EXPECT_EQ(PdfLayoutLines(pdf_), QStringList({"First line", "", "Third line", "Fourth"}));
    EXPECT_EQ(PdfPageCount(pdf_), 1);
    // A line with text moves down by the font height + 2 device units, a blank line by the
    // font height.
    const std::vector<PdfWord> words = PdfWords(pdf_);
    const double textLine = Points(fontHeight_ + 2), blankLine = Points(fontHeight_);
    EXPECT_NEAR(Word(words, "Third").yMin - Word(words, "First").yMin, textLine + blankLine,
                kTolerancePoints);
    EXPECT_NEAR(Word(words, "Fourth").yMin - Word(words, "Third").yMin, textLine, kTolerancePoints);
    // Writing starts at the top left of the printable area.
    const QRectF printable = printer_.pageRect(QPrinter::Point);
    EXPECT_NEAR(Word(words, "First").xMin, printable.left(), kTolerancePoints);
    EXPECT_NEAR(Word(words, "First").yMin, printable.top(), 1.0);
}

// The screen font's pixel size is kept as a point size: 13 pixels at 96 per inch is 9.75
// points, not 13 printer dots.
TEST_F(PrinterTextDeviceTest, PixelFontPrintsAtItsPointSize) {
    PrintLines({"Size"});
    const PdfWord fromPixels = Word(PdfWords(pdf_), "Size");

    QFont points("DejaVu Sans");
    points.setPointSizeF(9.75);
    Print([](PrinterTextDevice& device) { device.Write(u"Size"); }, points);
    const PdfWord fromPoints = Word(PdfWords(pdf_), "Size");

    EXPECT_NEAR(fromPixels.yMax - fromPixels.yMin, fromPoints.yMax - fromPoints.yMin,
                kTolerancePoints);
    EXPECT_NEAR(fromPixels.xMax - fromPixels.xMin, fromPoints.xMax - fromPoints.xMin,
                kTolerancePoints);
    EXPECT_GT(fromPixels.yMax - fromPixels.yMin, 9.0);
}

// A line wider than the printable width breaks after the last character that fits.
TEST_F(PrinterTextDeviceTest, WideLineBreaksAfterTheLastCharacterThatFits) {
    const QString wide(400, u'x');
    PrintLines({wide, "after"});

    QStringList lines = PdfLayoutLines(pdf_);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.last(), "after");
    lines.removeLast();
    EXPECT_EQ(lines.join(QString()), wide);

    const QRectF printable = printer_.pageRect(QPrinter::Point);
    const std::vector<PdfWord> words = PdfWords(pdf_);
    const PdfWord& first = words.front();
    const double charWidth = (first.xMax - first.xMin) / first.text.size();
    EXPECT_LE(first.xMax, printable.right() + kTolerancePoints);
    EXPECT_GT(first.xMax + charWidth, printable.right());
    // The rest continues on the next line, a text line's height lower.
    EXPECT_NEAR(words[1].yMin - first.yMin, Points(fontHeight_ + 2), kTolerancePoints);

    // A line just as wide as the printable width is not broken.
    const QString fitting(first.text.size(), u'x');
    PrintLines({fitting, "after"});
    EXPECT_EQ(PdfLayoutLines(pdf_), QStringList({fitting, "after"}));
}

// After a line end the device starts a new page when the position lies lower than the
// printable height minus twice the height of the line just ended; no blank page ends the job.
TEST_F(PrinterTextDeviceTest, PageBreaksFollowTheLineHeightRule) {
    const int height = printer_.height();  // printable height, device units
    const int lineHeight = FontHeight() + 2;
    // Line k ends at k * lineHeight; the page is full after the first k beyond the limit.
    const int linesPerPage = (height - 2 * lineHeight) / lineHeight + 1;

    struct Case {
        int lines, pages;
    };
    for (const Case c :
         {Case{linesPerPage, 1}, Case{2 * linesPerPage, 2}, Case{2 * linesPerPage + 1, 3}}) {
        SCOPED_TRACE(c.lines);
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i) lines << QString("line %1").arg(i);
        PrintLines(lines);
        EXPECT_EQ(PdfPageCount(pdf_), c.pages);
        EXPECT_EQ(pagesStarted_, c.pages);
        if (c.pages >= 2) {
            const QStringList second = PdfLayoutLines(pdf_, 2, 2);
            ASSERT_FALSE(second.isEmpty());
            EXPECT_EQ(second.first().trimmed(), QString("line %1").arg(linesPerPage + 1));
        }
    }
}

// Blank lines move down by the font height and are tested against the full printable height;
// text that would then cross the bottom of the printable area goes to the next page.
TEST_F(PrinterTextDeviceTest, TextAfterBlankLinesNeverCrossesThePageBottom) {
    Print([&](PrinterTextDevice& device) {
        device.Write(u"top");
        device.EndLine();
        const int blankLines = (printer_.height() - fontHeight_ - 2) / fontHeight_;
        for (int i = 0; i < blankLines; ++i) device.EndLine();
        device.Write(u"tail");
        device.EndLine();
    });
    EXPECT_EQ(PdfPageCount(pdf_), 2);
    const std::vector<PdfWord> words = PdfWords(pdf_);
    EXPECT_EQ(Word(words, "tail").page, 2);
    EXPECT_NEAR(Word(words, "tail").yMin, Word(words, "top").yMin, kTolerancePoints);
}

TEST_F(PrinterTextDeviceTest, TabLineFeedAndFormFeedMoveThePosition) {
    Print([](PrinterTextDevice& device) {
        device.Write(u"ab\tcd\nef\fgh");
        device.EndLine();
    });
    const std::vector<PdfWord> words = PdfWords(pdf_);
    const PdfWord &ab = Word(words, "ab"), &cd = Word(words, "cd"), &ef = Word(words, "ef"),
                  &gh = Word(words, "gh");
    // Tab stops every 8 average character widths.
    EXPECT_NEAR(cd.xMin - ab.xMin, Points(8 * averageCharWidth_), kTolerancePoints);
    // Line feed: one line down, no return to the left edge.
    EXPECT_NEAR(ef.yMin - cd.yMin, Points(fontHeight_ + 2), kTolerancePoints);
    EXPECT_NEAR(ef.xMin, cd.xMax, 0.5);
    // Form feed: top left of a new page.
    EXPECT_EQ(ab.page, 1);
    EXPECT_EQ(gh.page, 2);
    EXPECT_NEAR(gh.xMin, ab.xMin, kTolerancePoints);
    EXPECT_NEAR(gh.yMin, ab.yMin, kTolerancePoints);
    EXPECT_EQ(PdfPageCount(pdf_), 2);
}

// A line written in pieces, with a font change on the way, lies where it would lie written
// whole.
TEST_F(PrinterTextDeviceTest, PiecesOfALineJoinUp) {
    QFont larger("DejaVu Sans");
    larger.setPixelSize(26);
    Print([&](PrinterTextDevice& device) {
        device.Write(u"whole line");
        device.EndLine();
        device.Write(u"pieced ");
        device.Write(u"together");
        device.EndLine();
        device.Write(u"pieced line");
        device.EndLine();
        device.Write(u"small");
        device.SetFont(larger);
        device.Write(u"LARGE");
        device.EndLine();
    });
    const std::vector<PdfWord> words = PdfWords(pdf_);
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[3].text, "together");
    EXPECT_EQ(words[5].text, "line");
    EXPECT_NEAR(words[3].xMin, words[5].xMin, 0.1);
    // The larger font's text starts where the smaller font's text ends.
    const PdfWord &small = words[6], &large = words[7];
    EXPECT_EQ(large.text, "LARGE");
    EXPECT_NEAR(large.xMin, small.xMax, 0.1);
    EXPECT_GT(large.yMax - large.yMin, 1.5 * (small.yMax - small.yMin));
}

// A font whose single character is wider and taller than the page still makes progress: one
// character per line, each line on a page of its own.
TEST_F(PrinterTextDeviceTest, FontLargerThanThePageDoesNotStall) {
    QFont huge("DejaVu Sans");
    huge.setPointSize(1000);
    Print(
        [](PrinterTextDevice& device) {
            device.Write(u"WW");
            device.EndLine();
        },
        huge);
    EXPECT_EQ(pagesStarted_, 2);
    EXPECT_EQ(PdfPageCount(pdf_), 2);
}

TEST_F(PrinterTextDeviceTest, WritesOutsideAnOpenJobAreIgnored) {
    PrinterTextDevice device(printer_);
    device.Write(u"never");
    device.EndLine();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.pagesStarted(), 0);
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.isOpen());
    device.Write(u"once");
    device.Close();
    EXPECT_FALSE(device.isOpen());
    device.Write(u"after");
    EXPECT_EQ(PdfLayoutLines(pdf_), QStringList({"once"}));
}

}  // namespace
}  // namespace quire
