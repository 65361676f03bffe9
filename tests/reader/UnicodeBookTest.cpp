// Unicode books made by the real `quire make` and read by the real window: titles, the chapter
// list and the chapter text equal their source in every script; right-to-left paragraphs run
// right to left; find folds the case of any alphabet; copy gives the text exactly; bytes that
// are not UTF-8 show as U+FFFD.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/CaptionLabel.h"
#include "reader/ChapterList.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

struct Script {
    const char* name;
    const char* title;
    const char* text;  // UTF-8, lines ended by LF (make writes CR LF)
    bool rightToLeft;
};

const std::vector<Script>& Scripts() {
    static const std::vector<Script> scripts = {
        {"Latin", "Ça déjà vu — Ærø", "Œuvre naïve: Łódź, Dvořák, Ångström.\nZweite Zeile.", false},
        {"Greek", "Σοφία", "Η ΣΟΦΙΑ και η σοφία.\nΤέλος.", false},
        {"Cyrillic", "Жили-были", "Жили-были ДЕД и баба.\nЁлка ёлка.", false},
        {"Arabic", "كتاب", "مرحبا بالعالم.\nسطر ثان.", true},
        {"Hebrew", "ספר", "שלום עולם.\nשורה שנייה.", true},
        {"Devanagari", "कहानी", "नमस्ते दुनिया।\nदूसरी पंक्ति।", false},
        {"Chinese", "红楼梦", "满纸荒唐言，一把辛酸泪。\n第二行。", false},
        {"Japanese", "吾輩は猫である", "吾輩は猫である。名前はまだ無い。\nカタカナ。", false},
        {"emoji", "Smile 😀", "Faces 😀😃 and a family 👨‍👩‍👧 and 🇫🇷.\nEnd.",
         false},
    };
    return scripts;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string TomlQuoted(const std::string& text) { return "\"" + text + "\""; }

struct MadeChapter {
    std::string title;
    std::string text;
};

// Makes a book with the real tool: the manifest's head (title and settings), then the
// chapters; returns its path.
std::string MakeBook(ReaderHarness& harness, std::string manifest,
                     const std::vector<MadeChapter>& chapters) {
    const std::string dir = harness.dir();
    for (size_t i = 0; i < chapters.size(); ++i) {
        const std::string textName = "chapter-" + std::to_string(i + 1) + ".txt";
        WriteBytes(dir + "/" + textName, chapters[i].text);
        manifest += "\n[[chapter]]\ntitle = " + TomlQuoted(chapters[i].title) +
                    "\ntext = " + TomlQuoted(textName) + "\n";
    }
    WriteBytes(dir + "/book.toml", manifest);
    const std::string book = dir + "/made-book";
    QByteArray output;
    EXPECT_EQ(RunProgram(QUIRE_BIN_DIR "/quire",
                         {"make", QString::fromStdString(dir + "/book.toml"), "-o",
                          QString::fromStdString(book), "--reader", QUIRE_BIN_DIR "/quire-reader"},
                         &output),
              0)
        << output.toStdString();
    return book;
}

// One book of every script.
std::string MakeScriptsBook(ReaderHarness& harness) {
    std::vector<MadeChapter> chapters;
    for (const Script& script : Scripts()) chapters.push_back({script.title, script.text});
    return MakeBook(harness,
                    "title = " + TomlQuoted("Книга — 本 — كتاب") + "\n" + "subtitle = " +
                        TomlQuoted("Ελληνικά, עברית, हिन्दी 😀") + "\n" + "allow-copy = true\n",
                    chapters);
}

void PressFindNext(Tmain& w, const QString& text) {
    QLineEdit* edit = Components(w).FindDialog->edit();
    if (edit->text() != text) edit->setText(text);
    QTest::mouseClick(Components(w).FindDialog->findNextButton(), Qt::LeftButton);
}

TEST(UnicodeBook, EveryScriptReadsAsItsSource) {
    ReaderHarness harness;
    const std::string book = MakeScriptsBook(harness);

    QByteArray listed;
    ASSERT_EQ(RunProgram(QUIRE_BIN_DIR "/quire", {"list", QString::fromStdString(book), "--json"},
                         &listed),
              0);
    const QJsonObject list = QJsonDocument::fromJson(listed).object();
    EXPECT_EQ(list["encoding"].toString(), "unicode");
    EXPECT_EQ(list["title"].toString(), QString::fromUtf8("Книга — 本 — كتاب"));

    Tmain& w = harness.Open(book);
    ASSERT_FALSE(w.halted());
    EXPECT_EQ(Components(w).title->caption(), QString::fromUtf8("Книга — 本 — كتاب"));
    EXPECT_EQ(Components(w).subtitle->caption(), QString::fromUtf8("Ελληνικά, עברית, हिन्दी 😀"));
    ASSERT_EQ(Components(w).chapters->count(), int(Scripts().size()));
    const QJsonArray chapters = list["chapters"].toArray();
    for (int i = 0; i < int(Scripts().size()); ++i) {
        const Script& script = Scripts()[size_t(i)];
        SCOPED_TRACE(script.name);
        EXPECT_EQ(Components(w).chapters->title(i), QString::fromUtf8(script.title));
        const QVariant alignment = Components(w).chapters->model()->data(
            Components(w).chapters->model()->index(i, 0), Qt::TextAlignmentRole);
        EXPECT_EQ(alignment.isValid() && (alignment.value<Qt::Alignment>() & Qt::AlignRight),
                  script.rightToLeft);
        EXPECT_EQ(chapters[i].toObject()["title"].toString(), QString::fromUtf8(script.title));
        harness.ClickChapter(i);
        QPlainTextEdit* text = Components(w).textbox;
        EXPECT_EQ(text->toPlainText(), QString::fromUtf8(script.text));
        EXPECT_TRUE(w.windowTitle().contains(QString::fromUtf8(script.title)))
            << w.windowTitle().toStdString();
        // Each paragraph takes its direction from its own first strong character.
        const QTextBlock first = text->document()->firstBlock();
        const Qt::LayoutDirection direction =
            script.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        EXPECT_EQ(first.textDirection(), direction);
        // The layout is left to the text (Qt::LayoutDirectionAuto): a short right-to-left
        // paragraph ends at the box's right edge, a left-to-right one starts at its left.
        ASSERT_NE(first.layout(), nullptr);
        ASSERT_GT(first.layout()->lineCount(), 0);
        const QTextLine line = first.layout()->lineAt(0);
        const QRectF drawn = line.naturalTextRect();  // the line's own x is the margin
        if (script.rightToLeft) {
            EXPECT_GT(drawn.left(), line.x() + line.width() / 2);
            EXPECT_NEAR(drawn.right(), line.x() + line.width(), 1.0);
        } else {
            EXPECT_NEAR(drawn.left(), line.x(), 1.0);
        }

        // Copy with nothing selected takes the whole chapter, exactly.
        QTest::mouseClick(Components(w).clipbutton, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(script.text));
        QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    }
}

// A list entry is laid out in the direction of its own first strong character. A title here is
// a letter and then full stops, which take the direction around them: one that begins with a
// Hebrew or Arabic letter stands at the right, the letter rightmost and the stops running left
// of it; a Latin one stands at the left with its letter first, also when a Hebrew letter
// follows (which would otherwise end up leftmost). Told apart by the ink: the letter's strip of
// the row holds more than a strip of stops.
TEST(UnicodeBook, ListEntriesRunInTheirOwnDirection) {
    ReaderHarness harness;
    const std::string stops = " . . . . . . . . . .";
    struct Entry {
        std::string title;
        bool rightToLeft;
        bool oneLetter;  // stops at the far end, for the ink's comparison
    };
    const std::vector<Entry> entries = {
        {"\xD7\x90" + stops, true, true},           // א
        {"\xD8\xA8" + stops, true, true},           // ب
        {"W" + stops, false, true},                 //
        {"W" + stops + " \xD7\x90", false, false},  // Latin first, Hebrew after
    };
    std::vector<MadeChapter> chapters;
    for (const Entry& entry : entries) chapters.push_back({entry.title, "x"});
    Tmain& w = harness.Open(MakeBook(harness, "title = \"T\"\n", chapters));
    ASSERT_FALSE(w.halted());
    ChapterList* list = Components(w).chapters;
    list->setCurrentRow(-1);
    const int letterWidth = list->fontMetrics().horizontalAdvance(QChar('W'));
    for (int row = 0; row < int(entries.size()); ++row) {
        const Entry& entry = entries[size_t(row)];
        SCOPED_TRACE(entry.title);
        const QImage image = list->viewport()->grab(list->rowRect(row)).toImage();
        const QRgb background = image.pixel(0, 0);
        auto inkIn = [&](int from, int to) {  // pixels unlike the background, columns from..to
            int ink = 0;
            for (int x = std::max(from, 0); x <= std::min(to, image.width() - 1); ++x)
                for (int y = 0; y < image.height(); ++y) ink += image.pixel(x, y) != background;
            return ink;
        };
        int first = image.width(), last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (inkIn(x, x) == 0) continue;
            first = std::min(first, x);
            last = x;
        }
        ASSERT_LT(first, last);
        const int leftMargin = first, rightMargin = image.width() - 1 - last;
        const int leftInk = inkIn(first, first + letterWidth - 1);
        const int rightInk = inkIn(last - letterWidth + 1, last);
        if (entry.rightToLeft) {
            EXPECT_LT(rightMargin, leftMargin);
            EXPECT_GT(rightInk, leftInk);
        } else {
            EXPECT_LT(leftMargin, rightMargin);
            if (entry.oneLetter) {
                EXPECT_GT(leftInk, rightInk);
            }
        }
    }
}

TEST(UnicodeBook, FindFoldsTheCaseOfEveryAlphabet) {
    ReaderHarness harness;
    const std::string book = MakeScriptsBook(harness);
    Tmain& w = harness.Open(book);
    struct Case {
        int chapter;
        const char* find;
        std::vector<const char*> hits;  // the selected text of each hit in turn
    };
    const std::vector<Case> cases = {
        {2, "дед", {"ДЕД"}},
        {2, "ёлка", {"Ёлка", "ёлка"}},
        {2, "ЖИЛИ", {"Жили"}},
        // Σ, σ and the final ς all fold to σ; accents stay (ί is not ι).
        {1, "σοφια", {"ΣΟΦΙΑ"}},
        {1, "ΣΟΦΊΑ", {"σοφία"}},
        // A hit is whole characters: the family's joined emoji are found as typed.
        {8, "😃", {"😃"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        harness.ClickChapter(c.chapter);
        QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
        for (const char* hit : c.hits) {
            PressFindNext(w, QString::fromUtf8(c.find));
            EXPECT_EQ(Components(w).textbox->textCursor().selectedText(), QString::fromUtf8(hit));
        }
        // No more hits: the selection stays on the last one.
        PressFindNext(w, QString::fromUtf8(c.find));
        EXPECT_EQ(Components(w).textbox->textCursor().selectedText(),
                  QString::fromUtf8(c.hits.back()));
        Components(w).FindDialog->CloseDialog();
        QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    }
}

// Bytes that are not UTF-8 in a Unicode book: each shows as one U+FFFD, the rest reads on.
TEST(UnicodeBook, InvalidBytesShowAsReplacementCharacters) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.encoding = BookEncoding::kUnicode;
    book.chapters[0].title = "Bad \xC3 title";
    book.chapters[0].text.bytes =
        "a\xFF"
        "b\xE2\x82 c\xED\xA0\x80 d\r\n\xF0\x9F\x98\x80";
    Tmain& w = harness.OpenBook(book);
    ASSERT_FALSE(w.halted());
    EXPECT_EQ(Components(w).chapters->title(0), QString::fromUtf8("Bad \xEF\xBF\xBD title"));
    harness.ClickChapter(0);
    EXPECT_EQ(Components(w).textbox->toPlainText(),
              QString::fromUtf8("a\xEF\xBF\xBD"
                                "b\xEF\xBF\xBD\xEF\xBF\xBD c"
                                "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD d\n\xF0\x9F\x98\x80"));
}

// Printing a Unicode book: lines of 80 columns where an East Asian wide character takes two,
// broken at the last space, or between two wide characters in Chinese and Japanese, which
// have no spaces. The PDF is read back with pdftotext.
TEST(UnicodeBook, PrintedLinesCountColumns) {
    auto times = [](const QString& one, int count) {
        QString text;
        for (int i = 0; i < count; ++i) text += one;
        return text;
    };
    const QString chinese = times(QString::fromUtf8("满纸荒唐言，一把辛酸泪。"), 8);  // 96 wide
    const QString japanese = times(QString::fromUtf8("吾輩は猫である。名前はまだ無い。"), 6);
    const QString russian = times(QString::fromUtf8("Жили-были дед и баба. "), 8).trimmed();
    const QString mixed = QString(70, 'x') + times(QString::fromUtf8("字"), 10);
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.encoding = BookEncoding::kUnicode;
    book.chapters[0].text.bytes =
        (chinese + "\r\n" + japanese + "\r\n" + russian + "\r\n" + mixed).toStdString();
    harness.OpenBook(book);
    harness.ClickChapter(0);
    const std::optional<QStringList> printed = PrintOpenChapter(harness);
    ASSERT_TRUE(printed);
    // 40 wide characters make 80 columns; the Cyrillic line breaks at spaces, in characters.
    QStringList expected = {chinese.left(40),  chinese.mid(40, 40),  chinese.mid(80),
                            japanese.left(40), japanese.mid(40, 40), japanese.mid(80)};
    QString rest = russian;
    while (rest.size() > 80) {
        const int space = rest.lastIndexOf(' ', 80);
        expected.append(rest.left(space));
        rest = rest.mid(space + 1);
    }
    expected.append(rest);
    expected +=
        {QString(70, 'x') + times(QString::fromUtf8("字"), 5), times(QString::fromUtf8("字"), 5)};
    EXPECT_EQ(*printed, expected);
}

// A book made on a Cyrillic system (Windows-1251 bytes in the old layout) rehosted with
// --code-page 1251 reads right in the window: caption, list and text.
TEST(UnicodeBook, OldCyrillicBookRehostedReadsRight) {
    ReaderHarness harness;
    BookSource old = ThreeChapterBook();
    old.title = "\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0";  // Война и мир
    old.chapters[0].title = "\xC3\xEB\xE0\xE2\xE0 \xEF\xE5\xF0\xE2\xE0\xFF";  // Глава первая
    old.chapters[0].text.bytes =
        "\xC6\xE8\xEB\xE8-\xE1\xFB\xEB\xE8 \xE4\xE5\xE4 \xE8 "
        "\xE1\xE0\xE1\xE0.\r\n\xA8\xEB\xEA\xE0.";
    const std::string oldPath = harness.WriteBookFile(old, "old.bin");
    const std::string newPath = harness.dir() + "/new-book";
    const QString reader = QUIRE_BIN_DIR "/quire-reader";
    QByteArray output;
    ASSERT_EQ(
        RunProgram(QUIRE_BIN_DIR "/quire",
                   {"rehost", QString::fromStdString(oldPath), "-o",
                    QString::fromStdString(newPath), "--reader", reader, "--code-page", "1251"},
                   &output),
        0)
        << output.toStdString();
    Tmain& w = harness.Open(newPath);
    ASSERT_FALSE(w.halted());
    EXPECT_EQ(Components(w).title->caption(), QString::fromUtf8("Война и мир"));
    EXPECT_EQ(Components(w).chapters->title(0), QString::fromUtf8("Глава первая"));
    harness.ClickChapter(0);
    EXPECT_EQ(Components(w).textbox->toPlainText(),
              QString::fromUtf8("Жили-были дед и баба.\nЁлка."));
}

}  // namespace
}  // namespace quire
