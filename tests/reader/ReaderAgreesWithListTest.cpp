// The window and `quire list --json` read damaged books alike: titles, options and every
// chapter's text range, the window's side seen only through what it shows.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "container/BookNames.h"
#include "reader/CaptionLabel.h"
#include "reader/ChapterList.h"
#include "reader/ChapterText.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

std::string ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll().toStdString();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// The contents block of a book file as lines without their CR LF.
std::vector<std::string> ContentsLines(const std::string& book) {
    const size_t size = book.size();
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | uint8_t(book[size - 8 + size_t(i)]);
    const std::string block = book.substr(size - 8 - length, length);
    std::vector<std::string> lines;
    for (size_t at = 0; at < block.size();) {
        const size_t end = std::min(block.find("\r\n", at), block.size());
        lines.push_back(block.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The book with its contents block replaced by lines (joined with CR LF): the items stay
// where they are, the trailer is written anew.
std::string WithContents(const std::string& book, const std::vector<std::string>& lines) {
    const size_t size = book.size();
    uint32_t oldLength = 0;
    for (int i = 3; i >= 0; --i) oldLength = (oldLength << 8) | uint8_t(book[size - 8 + size_t(i)]);
    std::string block;
    for (const std::string& line : lines) block += line + "\r\n";
    std::string out = book.substr(0, size - 8 - oldLength) + block;
    for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(block.size()) >> (8 * i)));
    return out + std::string(kTrailerMagicText);
}

// What the text box shows for the bytes [start, end) of the book: the extraction stops at
// the end of the file and copies nothing for a negative start or an end before the start.
QString ShownText(const std::string& book, int64_t start, int64_t end) {
    end = std::min<int64_t>(end, int64_t(book.size()));
    ChapterText text;
    QString shown;
    if (start >= 0 && end > start)
        shown = text.Assign(std::string_view(book).substr(size_t(start), size_t(end - start)));
    // The text box hands out a no-break space as a plain one.
    return shown.replace(QChar::Nbsp, QLatin1Char(' '));
}

struct Damage {
    const char* what;
    // Contents lines are numbered from 1 as the tool's messages number them.
    std::function<void(std::vector<std::string>&)> apply;
};

TEST(ReaderAgreesWithList, DamagedBooksReadAlike) {
    BookSource source = ThreeChapterBook();
    source.background = Item("cover.bmp", BitmapFileBytes(16, 16));
    source.music = Item("theme.wav", WavFileBytes(20));
    auto line = [](std::vector<std::string>& lines, size_t number) -> std::string& {
        return lines.at(number - 1);
    };
    const Damage damages[] = {
        {"as written", [](std::vector<std::string>&) {}},
        {"a text range past the end of the file",
         [&](std::vector<std::string>& l) { line(l, 17) = "99999999"; }},
        {"a text range that ends before it starts",
         [&](std::vector<std::string>& l) { std::swap(line(l, 16), line(l, 17)); }},
        {"a record number that is not an integer reads 0",
         [&](std::vector<std::string>& l) { line(l, 26) = "12x"; }},
        {"a bad header number cleared by the background's extraction",
         [&](std::vector<std::string>& l) { line(l, 6) = "12x"; }},
        {"a bad header number cleared by the music's extraction: the rest read out of step",
         [&](std::vector<std::string>& l) { line(l, 10) = "12x"; }},
        {"a bad header number with no extraction to clear it: the failed state lasts",
         [&](std::vector<std::string>& l) {
             line(l, 5) = "[none]";
             line(l, 6) = "12x";
         }},
        {"an empty header number line puts the rest out of step",
         [&](std::vector<std::string>& l) { line(l, 9) = ""; }},
        {"options other than exactly 1",
         [&](std::vector<std::string>& l) {
             line(l, 11) = "1 ";
             line(l, 12) = "yes";
         }},
        {"a Ctrl-Z inside the second record",
         [&](std::vector<std::string>& l) { line(l, 25) = "\x1A"; }},
        {"the last record cut short", [](std::vector<std::string>& l) { l.resize(l.size() - 4); }},
    };

    ReaderHarness harness;
    const std::string written = ReadBytes(harness.WriteBookFile(source, "written.bin"));
    const std::vector<std::string> lines = ContentsLines(written);
    ASSERT_EQ(lines.size(), 43u);  // 13 header lines, three records of 10
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<std::string> damaged = lines;
        damage.apply(damaged);
        const std::string path = harness.dir() + "/damaged.bin";
        const std::string book = WithContents(written, damaged);
        WriteBytes(path, book);

        QByteArray output;
        ASSERT_EQ(RunProgram(QUIRE_BIN_DIR "/quire",
                             {"list", QString::fromStdString(path), "--json"}, &output),
                  0)
            << output.toStdString();
        const QJsonObject listed = QJsonDocument::fromJson(output).object();
        ASSERT_FALSE(listed.isEmpty()) << output.toStdString();

        Tmain& w = harness.Open(path);
        ASSERT_FALSE(w.halted());
        EXPECT_EQ(w.findChild<CaptionLabel*>("title")->caption(), listed["title"].toString());
        EXPECT_EQ(w.findChild<CaptionLabel*>("subtitle")->caption(), listed["subtitle"].toString());
        EXPECT_EQ(w.findChild<QPushButton*>("clipbutton")->isEnabled(),
                  listed["allow_copy"].toBool());
        EXPECT_EQ(w.findChild<QPushButton*>("printbutton")->isEnabled(),
                  listed["allow_print"].toBool());
        EXPECT_EQ(w.findChild<CaptionLabel*>("instruct")->isVisible(),
                  listed["show_instruction"].toBool());

        const QJsonArray chapters = listed["chapters"].toArray();
        auto* list = w.findChild<ChapterList*>("chapters");
        ASSERT_EQ(list->count(), chapters.size());
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE("chapter " + std::to_string(i + 1));
            const QJsonObject chapter = chapters[i].toObject();
            EXPECT_EQ(list->title(i).toStdString(), chapter["title"].toString().toStdString());
            harness.ClickChapter(i);
            const QJsonObject text = chapter["text"].toObject();
            // A damaged range may take in pictures and sounds: compared whole, reported short.
            const QString shown = w.findChild<QPlainTextEdit*>("textbox")->toPlainText();
            const QString expected =
                ShownText(book, text["start"].toInteger(), text["end"].toInteger());
            EXPECT_EQ(shown.size(), expected.size());
            EXPECT_TRUE(shown == expected) << shown.left(80).toStdString();
            QTest::mouseClick(w.findChild<QPushButton*>("okbutton"), Qt::LeftButton);
        }
    }
}

}  // namespace
}  // namespace quire
