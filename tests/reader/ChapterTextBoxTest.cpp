// The chapter text box with lines far longer than a piece (see ChapterText): the chapter opens,
// Find selects exactly its hits past and across piece breaks, a triple click selects a whole
// line, and every copy gives exactly the chapter's characters, never a break the text box
// added.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/ChapterTextBox.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

constexpr int64_t kPiece = ChapterText::kLongestPiece;

// Prose without a line end, `size` bytes long.
std::string Prose(size_t size) {
    const std::string sentence =
        "The keeper climbed the hundred and twelve steps of the tower, counting them aloud, and "
        "at the top he trimmed the wicks and polished the great glass until it shone. ";
    std::string text;
    while (text.size() < size) text += sentence;
    text.resize(size);
    return text;
}

// A chapter written with LF alone between its lines, as many editors write: a paragraph of
// two and a half pieces, a paragraph with "lantern" in its second piece, a run of letters with
// "lmnopq" across the place where its first piece is full, and a last line after a CR LF.
struct LongLineChapter {
    std::string bytes;
    int64_t lantern;   // byte offset of "lantern"
    int64_t straddle;  // byte offset of "lmnopq"

    LongLineChapter() {
        bytes = Prose(size_t(kPiece * 5 / 2)) + "\n";
        std::string second = Prose(size_t(kPiece + 2000));
        second.replace(size_t(kPiece + 1000), 9, " lantern ");
        lantern = int64_t(bytes.size()) + kPiece + 1001;
        bytes += second + "\n";
        straddle = int64_t(bytes.size()) + kPiece - 3;
        bytes += std::string(size_t(kPiece - 3), 'x') + "lmnopq" + std::string(100, 'x');
        bytes += "\r\nThe end.";
    }
    // The characters the reader must get for bytes [from, to): CR LF as one '\n'.
    QString Characters(int64_t from, int64_t to) const {
        QString text = QString::fromLatin1(bytes.substr(size_t(from), size_t(to - from)));
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
};

class LongLines : public ::testing::Test {
protected:
    void SetUp() override {
        BookSource book = ThreeChapterBook();
        book.chapters[0].text.bytes = chapter.bytes;
        harness.OpenBook(book);
        harness.ClickChapter(0);
        box = Part<ChapterTextBox>(harness.window(), "textbox");
    }
    void PressFindNext(const QString& text) {
        QTest::mouseClick(Components(harness.window()).findbutton, Qt::LeftButton);
        Components(harness.window()).FindDialog->edit()->setText(text);
        QTest::mouseClick(Components(harness.window()).FindDialog->findNextButton(),
                          Qt::LeftButton);
    }
    QString CopiedByButton() {
        QTest::mouseClick(Components(harness.window()).clipbutton, Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }

    LongLineChapter chapter;
    ReaderHarness harness;
    ChapterTextBox* box = nullptr;
};

TEST_F(LongLines, ChapterOpensInPiecesAndCopiesWhole) {
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(harness.boxes().boxes().isEmpty());
    // Four lines, cut into eight pieces: the tests cross real piece breaks.
    EXPECT_EQ(box->document()->blockCount(), 8);
    // Nothing selected: the whole chapter, its LF line ends kept, its CR LF one line end.
    EXPECT_EQ(CopiedByButton(), chapter.Characters(0, int64_t(chapter.bytes.size())));
}

TEST_F(LongLines, FindSelectsExactlyAWordPastAndAWordAcrossAPieceBreak) {
    PressFindNext("lantern");
    QTextCursor cursor = box->textCursor();
    EXPECT_EQ(cursor.selectedText(), "lantern");
    EXPECT_EQ(cursor.block().blockNumber(), 4);  // the second piece of the second line
    EXPECT_EQ(box->selectedCharacters(), "lantern");

    // A hit cut by a piece break is selected on both sides of it, and copied without it.
    PressFindNext("lmnopq");
    cursor = box->textCursor();
    EXPECT_EQ(cursor.selectedText(), QString("lmn") + QChar::ParagraphSeparator + "opq");
    EXPECT_EQ(CopiedByButton(), "lmnopq");
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lmnopq");
    EXPECT_EQ(harness.window().findPosition(), chapter.straddle + 1);
}

TEST_F(LongLines, SelectionAcrossPieceBreaksCopiesTheChapterCharacters) {
    // From 10 bytes before the first break of the first line to the middle of the third line.
    const int64_t firstBreak = box->chapter().PieceBreakPositions().front();
    ASSERT_EQ(box->chapter().ByteOffsetOf(firstBreak), firstBreak);
    const int64_t from = firstBreak - 10, to = chapter.straddle + 50;
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(int(box->chapter().PositionOf(from)));
    cursor.setPosition(int(box->chapter().PositionOf(to)), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    EXPECT_EQ(CopiedByButton(), chapter.Characters(from, to));

    // Across one break only, selected with the keyboard as a reader would: six characters in
    // six steps, the break taking no step of its own.
    cursor.setPosition(int(firstBreak - 3));
    box->setTextCursor(cursor);
    for (int i = 0; i < 6; ++i) QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(CopiedByButton(), chapter.Characters(firstBreak - 3, firstBreak + 3));
}

TEST_F(LongLines, CaretPassesAPieceBreakAsTheEndOfAScreenLine) {
    const int64_t firstBreak = box->chapter().PieceBreakPositions().front();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(int(firstBreak - 1));
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(box->textCursor().position(), firstBreak + 1);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(box->textCursor().position(), firstBreak - 1);
    // A word step back from the next piece goes to the start of the word before the cut (the
    // first line has no line end, so positions before the break are byte offsets).
    cursor.setPosition(int(firstBreak + 1));
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier);
    const auto word = size_t(box->textCursor().position());
    ASSERT_LT(word, size_t(firstBreak - 1));
    EXPECT_EQ(chapter.bytes[word - 1], ' ');
    EXPECT_EQ(chapter.bytes.substr(word, size_t(firstBreak) - 1 - word).find(' '),
              std::string::npos);
    // And forward again, to the first word of the next piece.
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(box->textCursor().position(), firstBreak + 1);
}

TEST_F(LongLines, TripleClickSelectsTheWholeChapterLine) {
    // In the middle and the last of the first line's three pieces.
    for (const int piece : {0, 1}) {
        SCOPED_TRACE(piece);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(int(box->chapter().PieceBreakPositions()[size_t(piece)] + 100));
        box->setTextCursor(cursor);
        box->ensureCursorVisible();
        const QPoint at = box->cursorRect().center();
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(CopiedByButton(), chapter.Characters(0, kPiece * 5 / 2 + 1));
    }
}

}  // namespace
}  // namespace quire
