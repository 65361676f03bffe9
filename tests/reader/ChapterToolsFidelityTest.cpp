// The chapter tools as a person uses them: what copying puts on the clipboard (and that a book
// that forbids copying lets nothing out), where the keys go after a find hit, what the print
// dialog offers, and a window that stays painted but takes no input while a job runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/ChapterTextBox.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

void Select(ChapterTextBox* box, int start, int length) {
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

// The text box's context menu as the reader opens it; the menu is closed again.
QStringList ContextMenuActions(ChapterTextBox* box, const QString& trigger = {}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box->viewport(), &event);
    QStringList names;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (!menu || menu->objectName() != "textboxmenu" || !menu->isVisible()) continue;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            names << action->objectName();
            if (action->objectName() == trigger) action->trigger();
        }
        menu->close();
    }
    return names;
}

TEST(CopyFidelity, ExactCharactersNoBreakSpaceIncluded) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].text.bytes = "one\xA0two\r\n\x93three\x94\xA0";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    auto* box = Part<ChapterTextBox>(w, "textbox");
    const QString whole = QString::fromUtf8("one\u00A0two\n\u201Cthree\u201D\u00A0");

    QTest::mouseClick(Part<QPushButton>(w, "clipbutton"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);

    Select(box, 2, 3);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("e\u00A0t"));

    // What a drag or the X11 selection would carry.
    std::unique_ptr<QMimeData> dragged(box->createMimeDataFromSelection());
    EXPECT_EQ(dragged->text(), QString::fromUtf8("e\u00A0t"));
}

// Every way out of the text box, with copying allowed and forbidden.
TEST(CopyFidelity, ForbiddenCopyingLetsNothingOut) {
    struct Way {
        const char* name;
        std::function<void(Tmain&, ChapterTextBox*)> copy;
    };
    const std::vector<Way> ways = {
        {"Ctrl+C in the text box",
         [](Tmain&, ChapterTextBox* box) {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
         }},
        {"Ctrl+Insert in the text box",
         [](Tmain&, ChapterTextBox* box) {
             QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
         }},
        {"Ctrl+C with the focus on a button",
         [](Tmain& w, ChapterTextBox*) {
             auto* ok = Part<QPushButton>(w, "okbutton");
             ok->setFocus();
             QTest::keyClick(ok, Qt::Key_C, Qt::ControlModifier);
         }},
        {"the context menu's copy entry",
         [](Tmain&, ChapterTextBox* box) { ContextMenuActions(box, "edit-copy"); }},
    };
    for (bool allowed : {true, false}) {
        ReaderHarness harness;
        BookSource book = ThreeChapterBook();
        book.allowCopy = allowed;
        Tmain& w = harness.OpenBook(book);
        harness.ClickChapter(0);
        auto* box = Part<ChapterTextBox>(w, "textbox");
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (allowed ? ", allowed" : ", forbidden"));
            QGuiApplication::clipboard()->setText("before");
            Select(box, 4, 6);
            way.copy(w, box);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), allowed ? "keeper" : "before");
        }
        SCOPED_TRACE(allowed ? "allowed" : "forbidden");
        EXPECT_EQ(ContextMenuActions(box).contains("edit-copy"), allowed);
        EXPECT_TRUE(ContextMenuActions(box).contains("select-all"));
        Select(box, 4, 6);
        std::unique_ptr<QMimeData> dragged(box->createMimeDataFromSelection());
        EXPECT_EQ(dragged->hasText(), allowed);
        EXPECT_EQ(dragged->formats().isEmpty(), !allowed);
    }
}

TEST(FindFocus, AfterAHitTheKeysGoToTheText) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.chapters[0].text.bytes = "alpha beta gamma\r\nbeta";
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    QTest::mouseClick(Part<QPushButton>(w, "findbutton"), Qt::LeftButton);
    auto* dialog = Part<FindDialog>(w, "FindDialog");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClicks(dialog->edit(), "beta");
    QTest::keyClick(dialog->edit(), Qt::Key_Return);
    auto* box = Part<ChapterTextBox>(w, "textbox");
    EXPECT_EQ(box->textCursor().selectedText(), "beta");
    // Activation goes through the window system's event queue.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(dialog->isVisible());
    // The next key moves the caret in the text, not the dialog's field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_FALSE(box->textCursor().hasSelection());
    EXPECT_EQ(box->textCursor().position(), 10);
    EXPECT_EQ(dialog->edit()->text(), "beta");
}

TEST(PrintDialogChoices, AllPagesOnlyAndNothingElseReachesTheJob) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    std::string text;
    for (int i = 0; i < 150; ++i) text += "Line " + std::to_string(i) + "\r\n";
    book.chapters[0].text.bytes = text;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    const QString pdf = QString::fromStdString(harness.dir() + "/choices.pdf");
    w.Printer().setOutputFormat(QPrinter::PdfFormat);
    w.Printer().setOutputFileName(pdf);
    // Choices a person could have made in an earlier dialog or another program.
    w.Printer().setCopyCount(3);
    w.Printer().setCollateCopies(true);
    w.Printer().setPrintRange(QPrinter::PageRange);
    w.Printer().setFromTo(2, 2);

    QStringList offered;
    QTimer inspector;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (const char* name : {"copies", "collate", "reverse", "pageSetCombo", "printRange",
                                 "pagesRadioButton", "from", "to", "pagesLineEdit"}) {
            auto* choice = dialog->findChild<QWidget*>(QString::fromLatin1(name));
            if (choice && choice->isEnabled() && choice->isVisibleTo(choice->window()))
                offered << name;
            // What isVisibleTo() cannot tell while the options are folded away.
            for (QWidget* up = choice; up && up != dialog; up = up->parentWidget())
                if (up->isHidden() && up->objectName() != "QPrintSettingsOutput" &&
                    up->objectName() != "optionsTab" && up->objectName() != "copiesTab" &&
                    up->objectName() != "tabs")
                    choice = nullptr;
            if (choice && choice->isEnabled() && !offered.contains(name)) offered << name;
        }
        dialog->accept();
    });
    // Ahead of the harness's own watcher, which would accept the dialog unseen.
    harness.boxes().setAcceptDialogs(true);
    inspector.start(0);
    QTest::mouseClick(Part<QPushButton>(w, "printbutton"), Qt::LeftButton);
    inspector.stop();

    EXPECT_EQ(offered, QStringList());
    EXPECT_EQ(w.Printer().copyCount(), 1);
    EXPECT_EQ(w.Printer().printRange(), QPrinter::AllPages);
    QByteArray info;
    ASSERT_EQ(RunProgram("pdfinfo", {pdf}, &info), 0);
    int pages = 0;
    for (const QByteArray& line : info.split('\n'))
        if (line.startsWith("Pages:")) pages = line.mid(6).trimmed().toInt();
    EXPECT_GE(pages, 2);  // page 1 and the range "2 to 2" alike
    QByteArray out;
    ASSERT_EQ(RunProgram("pdftotext", {pdf, "-"}, &out), 0);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(out.count("Line " + QByteArray::number(i) + "\n"), 1) << i;
}

// While pages go to the printer the window keeps painting, and a click on "Return To Menu"
// made meanwhile is dropped instead of being carried out after the job.
TEST(PrintJob, WindowRepaintsAndRefusesInputWhileItRuns) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "A line of the long chapter, number " + std::to_string(i) + ".\r\n";
    book.chapters[0].text.bytes = text;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    w.Printer().setOutputFormat(QPrinter::PdfFormat);
    w.Printer().setOutputFileName(QString::fromStdString(harness.dir() + "/busy.pdf"));
    harness.boxes().setAcceptDialogs(true);
    auto* ok = Part<QPushButton>(w, "okbutton");

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && QGuiApplication::overrideCursor()) ++paints;
            return false;
        }
    } counter;
    w.installEventFilter(&counter);
    int ticksDuringJob = 0;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!QGuiApplication::overrideCursor() ||
            !QFile::exists(QString::fromStdString(harness.dir() + "/busy.pdf")))
            return;
        ++ticksDuringJob;
        w.update();
        // A real click, queued as the window system would deliver it.
        const QPoint centre = ok->rect().center();
        QCoreApplication::postEvent(
            ok, new QMouseEvent(QEvent::MouseButtonPress, centre, ok->mapToGlobal(centre),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            ok, new QMouseEvent(QEvent::MouseButtonRelease, centre, ok->mapToGlobal(centre),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    during.start(5);
    QTest::mouseClick(Part<QPushButton>(w, "printbutton"), Qt::LeftButton);
    during.stop();
    QTest::qWait(50);

    EXPECT_GT(ticksDuringJob, 0);
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(Part<ChapterTextBox>(w, "textbox")->isVisible());  // the click was not carried out
}

}  // namespace
}  // namespace quire
