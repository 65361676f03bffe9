// The window as a book opens: menu state, layout, colours, titles, background, start-up
// failures. Real books from the real writer, opened in the real Tmain under the offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include "reader/ChapterList.h"

#include "ReaderTestSupport.h"
#include "reader/AutoScroller.h"
#include "reader/CaptionLabel.h"
#include "reader/PictureBox.h"
#include "reader/Tmain.h"
#include "runtime/SmallDiskSupport.h"

namespace quire {
namespace {

// Keeps everything else of ThreeChapterBook and replaces only its chapters, with count plain
// chapters titled "Chapter 1" to "Chapter count". A count of 0 gives a book with no chapters.
BookSource BookWithChapters(int count) {
    BookSource book = ThreeChapterBook();
    book.chapters.clear();
    for (int i = 0; i < count; ++i)
        book.chapters.push_back(TextChapter("Chapter " + std::to_string(i + 1), "Text."));
    return book;
}

// One row per case: the chapter count and the instruction's y, the list's top and the list's
// height that are expected for it.
struct MenuCase {
    int chapters;
    int instructTop, chaptersTop, chaptersHeight;
};

class MenuLayoutTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuLayoutTest, MenuStateFollowsTheNumberOfChapters) {
    const MenuCase c = GetParam();
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(BookWithChapters(c.chapters));
    // A halted window is one whose start-up failed, so there is no menu layout to check.
    ASSERT_FALSE(w.halted());

    EXPECT_EQ(w.windowTitle(), "The Lighthouse");
    // The client size is fixed and does not depend on the chapter count; the x positions below are
    // worked out from this width of 632.
    EXPECT_EQ(w.size(), QSize(632, 453));
    EXPECT_EQ(Components(w).chapters->count(), c.chapters);
    for (int i = 0; i < c.chapters; ++i)
        EXPECT_EQ(Components(w).chapters->title(i), QString("Chapter %1").arg(i + 1));
    EXPECT_EQ(Components(w).instruct->y(), c.instructTop);
    EXPECT_EQ(Components(w).chapters->geometry(), QRect(88, c.chaptersTop, 457, c.chaptersHeight));
    // Centred on the 632-pixel width: an instruction 200 wide would stand at (632 - 200) / 2 =
    // 216.
    EXPECT_EQ(Components(w).instruct->x(), (632 - Components(w).instruct->width()) / 2);
    EXPECT_EQ(Components(w).title->y(), 8);
    EXPECT_EQ(Components(w).subtitle->y(), 38);

    // The menu state: titles, instruction, list and Quit; nothing of a chapter.
    for (QWidget* shown : {(QWidget*)Components(w).title, (QWidget*)Components(w).subtitle,
                           (QWidget*)Components(w).instruct, (QWidget*)Components(w).chapters,
                           (QWidget*)Components(w).quitbutton})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    // The components used only while a chapter is shown, and the background picture, stay hidden
    // in the menu state.
    for (QWidget* hidden : {(QWidget*)Components(w).textbox, (QWidget*)Components(w).okbutton,
                            (QWidget*)Components(w).printbutton, (QWidget*)Components(w).findbutton,
                            (QWidget*)Components(w).clipbutton, (QWidget*)Components(w).Image,
                            (QWidget*)Components(w).bevel, (QWidget*)Components(w).backimage})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), Components(w).quitbutton);
    // Opening leaves exactly one work file, book.$$$, and nothing beside it.
    EXPECT_TRUE(harness.WorkFiles().contains("book.$$$"));
    EXPECT_EQ(harness.WorkFiles().size(), 1);
}

// The chosen counts show two layouts. With 0 or 3 chapters the instruction is at 88 and the list
// at 104, 153 tall. With 4 or 12 chapters everything moves up to 64 and 80 and the list grows to
// 290.
INSTANTIATE_TEST_SUITE_P(Chapters, MenuLayoutTest,
                         ::testing::Values(MenuCase{0, 88, 104, 153}, MenuCase{3, 88, 104, 153},
                                           MenuCase{4, 64, 80, 290}, MenuCase{12, 64, 80, 290}));

TEST(BookOpening, OptionsSetInstructionAndButtons) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.showInstruction = false;
    book.allowCopy = false;
    book.allowPrint = true;
    Tmain& w = harness.OpenBook(book);
    EXPECT_FALSE(Components(w).instruct->isVisible());
    // A hidden instruction still gets the position of the short layout.
    EXPECT_EQ(Components(w).instruct->y(), 88);  // placed all the same
    // Copying and printing follow the book's flags: allowCopy false disables the copy button, and
    // allowPrint true enables the print button.
    EXPECT_FALSE(Components(w).clipbutton->isEnabled());
    EXPECT_TRUE(Components(w).printbutton->isEnabled());
}

struct ColourCase {
    std::string window, text;
    QColor expectedWindow, expectedText;
    std::string expectedWindowName;  // as the header keeps it: cut to 20 characters
};

// The cases show that colour names match only when the spelling is exact. "White", "grey" and "red
// " with its trailing space match nothing. An unmatched window colour falls back to the palette's
// Base colour, and an unmatched text colour falls back to black.
TEST(BookOpening, ColoursByExactName) {
    // The designed window colour is the system's window colour, the list box's background.
    const QColor designed = QApplication::palette().color(QPalette::Base);
    const std::vector<ColourCase> cases = {
        {"white", "navy", QColor(255, 255, 255), QColor(0, 0, 128), "white"},
        {"White", "Navy", designed, QColor(0, 0, 0), "White"},
        {"grey", "red ", designed, QColor(0, 0, 0), "grey"},
        {"teal", "teal", QColor(0, 128, 128), QColor(0, 128, 128), "teal"},
        {"purple", "yellowyellowyellowyellow", QColor(128, 0, 128), QColor(0, 0, 0), "purple"},
        // A window colour name past 20 characters is kept cut, and names no colour.
        {"purplepurplepurplepurple", "navy", designed, QColor(0, 0, 128), "purplepurplepurplepu"},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.window + "/" + c.text);
        ReaderHarness harness;
        BookSource book = ThreeChapterBook();
        book.windowColour = c.window;
        book.textColour = c.text;
        Tmain& w = harness.OpenBook(book);
        EXPECT_EQ(w.palette().color(QPalette::Window), c.expectedWindow);
        for (CaptionLabel* label :
             {Components(w).title, Components(w).subtitle, Components(w).instruct})
            EXPECT_EQ(label->textColour(), c.expectedText);
        // The header keeps the window name as given, up to 20 characters, whether or not it named
        // a colour. The last case's 24 characters are kept as their first 20.
        EXPECT_EQ(w.session().header().backColourName, c.expectedWindowName);
    }
}

TEST(BookOpening, TitlesAreCentredOnTheOuterWidth) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.title = std::string(120, 'W');
    Tmain& w = harness.OpenBook(book);
    // Before the window is first shown its frame is not known yet: the outer width at
    // start-up is the client width.
    const int outer = 632;
    // A title of 120 W's is wider than the 632-pixel window, so centring gives it a negative x. A
    // width of 1000 would give (632 - 1000) / 2 = -184.
    EXPECT_GT(Components(w).title->width(), outer);
    EXPECT_LT(Components(w).title->x(), 0);
    EXPECT_EQ(Components(w).title->x(), (outer - Components(w).title->width()) / 2);
    EXPECT_EQ(Components(w).subtitle->x(), (outer - Components(w).subtitle->width()) / 2);
}

TEST(BookOpening, ComponentsPastTheRightEdgeGiveAScrollBar) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    Tmain& plain = harness.OpenBook(book);
    // Lets pending events run before the scroll bars' visibility is read.
    QTest::qWait(0);
    EXPECT_FALSE(Components(plain).scroller->horizontal()->isVisible());
    EXPECT_FALSE(Components(plain).scroller->vertical()->isVisible());

    book.title = std::string(120, 'W');
    Tmain& w = harness.OpenBook(book);
    QTest::qWait(0);
    QScrollBar* bar = Components(w).scroller->horizontal();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FALSE(Components(w).scroller->vertical()->isVisible());
    // Scrolling moves the components; back at 0 they stand where they were placed.
    const QPoint quitAt = Components(w).quitbutton->pos();
    // The horizontal bar moves every component left by its value: at 100, the Quit button stands
    // 100 pixels left of where it was placed.
    bar->setValue(100);
    EXPECT_EQ(Components(w).quitbutton->pos(), quitAt - QPoint(100, 0));
    bar->setValue(0);
    EXPECT_EQ(Components(w).quitbutton->pos(), quitAt);
}

TEST(BookOpening, AmpersandInTitleMarksAnAccelerator) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    // "&&" is shown as a single "&", and "&C" marks C as the accelerator and is shown without the
    // ampersand. The window title keeps the raw text, and the caption's width is measured on the
    // shown text.
    book.title = "Salt && Pepper &Co";
    Tmain& w = harness.OpenBook(book);
    EXPECT_EQ(Components(w).title->shownText(), "Salt & Pepper Co");
    EXPECT_EQ(w.windowTitle(), "Salt && Pepper &Co");
    EXPECT_EQ(Components(w).title->width(),
              QFontMetrics(Components(w).title->font()).horizontalAdvance("Salt & Pepper Co"));
}

TEST(BookOpening, EmptyTitleGivesAnEmptyCaption) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.title = "";
    Tmain& w = harness.OpenBook(book);
    // An empty title gives an empty window title, with no fallback text put in its place.
    EXPECT_EQ(w.windowTitle(), "");
}

// A 64×48 green bitmap is stretched to the whole 632×453 client area, so a pixel far outside the
// source size is still green. No work file besides book.$$$ is left behind for the picture.
TEST(BookOpening, BitmapBackgroundIsFittedToTheClientArea) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.background = Item("C:\\PICS\\COVER.BMP", BitmapFileBytes(64, 48, Qt::green));
    Tmain& w = harness.OpenBook(book);
    EXPECT_TRUE(w.hasBackground());
    EXPECT_TRUE(Components(w).backimage->isVisible());
    EXPECT_EQ(Components(w).backimage->picture().bitmap().size(), QSize(632, 453));
    EXPECT_EQ(Components(w).backimage->picture().bitmap().pixelColor(300, 200), QColor(Qt::green));
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// A metafile background is kept as a metafile, with no bitmap made from it, and it leaves no work
// file behind either.
TEST(BookOpening, MetafileBackgroundIsNotFitted) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.background = Item("cover.wmf", SharedTestFile("wmf/ink122-shapes.wmf"));
    Tmain& w = harness.OpenBook(book);
    EXPECT_TRUE(w.hasBackground());
    EXPECT_TRUE(Components(w).backimage->picture().isMetafile());
    EXPECT_TRUE(Components(w).backimage->picture().bitmap().isNull());
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// Bytes that are no picture give one Critical box. Its text starts with the picture's name and
// does not contain "quire-", and its caption differs from the book's title. The menu opens all the
// same, with all three chapters and no background.
TEST(BookOpening, RefusedBackgroundIsReportedAndTheMenuStillOpens) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.background = Item("cover.bmp", "this is not a picture");
    Tmain& w = harness.OpenBook(book);
    ASSERT_EQ(harness.boxes().boxes().size(), 1);
    const QString text = harness.boxes().boxes()[0].text;
    EXPECT_TRUE(text.startsWith("The background picture \"cover.bmp\" cannot be shown: "))
        << text.toStdString();
    EXPECT_FALSE(text.contains("quire-")) << text.toStdString();
    EXPECT_EQ(harness.boxes().boxes()[0].icon, int(QMessageBox::Critical));
    EXPECT_NE(harness.boxes().boxes()[0].caption, "The Lighthouse");
    EXPECT_FALSE(w.hasBackground());
    EXPECT_FALSE(Components(w).backimage->isVisible());
    EXPECT_EQ(Components(w).chapters->count(), 3);
    EXPECT_TRUE(Components(w).chapters->isVisible());
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

// Overwriting the file's last four bytes is enough to make the book be refused and the reader
// halt.
TEST(BookOpening, WrongTrailerShowsTheMessageAndHalts) {
    ReaderHarness harness;
    const std::string path = harness.WriteBookFile(ThreeChapterBook());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() - 4);
    file.write("JJJJ");
    file.close();
    Tmain& w = harness.Open(path);
    EXPECT_TRUE(w.halted());
    ASSERT_EQ(harness.boxes().boxes().size(), 1);
    const auto& box = harness.boxes().boxes()[0];
    EXPECT_EQ(box.caption, "File error");
    EXPECT_EQ(box.text, "Invalid or incomplete book file.  Program halted.");
    EXPECT_EQ(box.icon, int(QMessageBox::NoIcon));
    // The informative line names the book's path in quotes, separately from the fixed main text.
    EXPECT_EQ(box.informative,
              QString::fromStdString("\"" + path + "\" holds no book, or a damaged one."));
}

// A TMPDIR without room for the contents is not a damaged book: the box says the disk is full
// and which folder it is, and the reader ends.
TEST(BookOpening, AFullTmpdirIsSaidAsAFullDisk) {
    // Three thousand chapters, repeating the three originals, give contents too large for the
    // small disk made below. The test is skipped where that disk cannot be mounted.
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    while (book.chapters.size() < 3000)
        book.chapters.push_back(book.chapters[book.chapters.size() % 3]);
    const std::string path = harness.WriteBookFile(book);
    const std::string full = harness.dir() + "/full";
    ASSERT_EQ(::mkdir(full.c_str(), 0700), 0);
    test::SmallDisk disk(full, 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(full));
    Tmain& w = harness.Open(path);
    // TMPDIR is put back right after opening, or unset if it was unset before, so later tests in
    // the process do not use the full folder.
    if (hadTmpdir)
        qputenv("TMPDIR", savedTmpdir);
    else
        qunsetenv("TMPDIR");
    EXPECT_TRUE(w.halted());
    ASSERT_EQ(harness.boxes().boxes().size(), 1);
    const QString text = harness.boxes().boxes()[0].text;
    EXPECT_TRUE(text.contains("the disk holding " + QString::fromStdString(full) + " is full"))
        << text.toStdString();
    // The disk-full wording replaces a generic I/O error message rather than being added to it.
    EXPECT_FALSE(text.contains("I/O error")) << text.toStdString();
}

TEST(BookOpening, MissingBookFileIsAWrongTrailer) {
    ReaderHarness harness;
    Tmain& w = harness.Open(harness.dir() + "/no-such-book");
    EXPECT_TRUE(w.halted());
    ASSERT_EQ(harness.boxes().boxes().size(), 1);
    // A book file that does not exist halts the same way, but the informative line says that the
    // file does not exist.
    EXPECT_EQ(harness.boxes().boxes()[0].informative.toStdString(),
              "\"" + harness.dir() + "/no-such-book\" does not exist.");
}

TEST(Keyboard, EscapeAndEnterOnTheQuitButtonClose) {
    // Each key gets a fresh harness, because closing the window ends it. Closing through the Quit
    // button also removes the work files.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        ReaderHarness harness;
        Tmain& w = harness.OpenBook(ThreeChapterBook());
        ASSERT_EQ(QApplication::focusWidget(), Components(w).quitbutton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        EXPECT_FALSE(w.isVisible()) << key;
        EXPECT_TRUE(harness.WorkFiles().isEmpty());
    }
}

TEST(Keyboard, ArrowKeysInTheListOpenChapters) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    Components(w).chapters->setFocus();
    // Down in the focused list opens a chapter at once; its title becomes the window title.
    QTest::keyClick(Components(w).chapters, Qt::Key_Down);
    EXPECT_TRUE(Components(w).textbox->isVisible());
    EXPECT_EQ(w.windowTitle(), "The Keeper");
    // In the text box Escape does nothing; on a button it quits.
    QTest::keyClick(Components(w).textbox, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(Components(w).okbutton, Qt::LeftButton);
    Components(w).chapters->setFocus();
    QTest::keyClick(Components(w).chapters, Qt::Key_Down);
    EXPECT_EQ(w.windowTitle(), "The Storm");
    // Tab moves focus out of the text box to another component, and Escape there quits, unlike
    // Escape in the text box.
    QTest::keyClick(Components(w).textbox, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), Components(w).textbox);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST(Window, ComponentsCarryAccessibleNames) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    // Every interactive control must have a non-empty accessible name, and the title caption's
    // accessible name is the book's title.
    for (QWidget* widget : {(QWidget*)Components(w).chapters, (QWidget*)Components(w).textbox,
                            (QWidget*)Components(w).quitbutton, (QWidget*)Components(w).okbutton,
                            (QWidget*)Components(w).findbutton, (QWidget*)Components(w).printbutton,
                            (QWidget*)Components(w).clipbutton})
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    EXPECT_EQ(Components(w).title->accessibleName(), "The Lighthouse");
}

}  // namespace
}  // namespace quire
