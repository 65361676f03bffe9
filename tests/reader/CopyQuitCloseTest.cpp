// Copy to the clipboard, quit and shutdown.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <csignal>

#include "ReaderTestSupport.h"
#include "platform/FindDialog.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

QString Select(Tmain& w, int start, int length) {
    QTextCursor cursor = Components(w).textbox->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    Components(w).textbox->setTextCursor(cursor);
    return cursor.selectedText();
}

TEST(CopyToClipboard, SelectionOrWholeChapter) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    const std::string longLine(300, 'q');
    book.chapters[0].text.bytes = "abcdef\r\nsecond line\r\n" + longLine;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    QClipboard* clipboard = QGuiApplication::clipboard();

    Select(w, 2, 3);
    QTest::mouseClick(Components(w).clipbutton, Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), "cde");

    Select(w, 0, 0);
    QTest::mouseClick(Components(w).clipbutton, Qt::LeftButton);
    EXPECT_EQ(clipboard->text(),
              QString("abcdef\nsecond line\n") + QString::fromStdString(longLine));
    EXPECT_EQ(Components(w).textbox->textCursor().selectedText().size(), 6 + 1 + 11 + 1 + 300);

    Select(w, 19, 300);  // more than a short string holds
    QTest::mouseClick(Components(w).clipbutton, Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), QString::fromStdString(longLine));
}

TEST(CopyToClipboard, ForbiddenLeavesTheClipboard) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    book.allowCopy = false;
    Tmain& w = harness.OpenBook(book);
    harness.ClickChapter(0);
    QGuiApplication::clipboard()->setText("before");
    EXPECT_FALSE(Components(w).clipbutton->isEnabled());
    w.clipbuttonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST(Shutdown, ClosingRemovesEveryWorkFileAndTheDirectory) {
    for (bool openChapter : {false, true}) {
        ReaderHarness harness;
        Tmain& w = harness.OpenBook(ThreeChapterBook());
        const QString work = QString::fromStdString(w.session().workDirectory().path());
        ASSERT_TRUE(QDir(work).exists());
        if (openChapter) {
            harness.ClickChapter(0);
            QTest::mouseClick(Components(w).findbutton, Qt::LeftButton);
            ASSERT_TRUE(Components(w).FindDialog->isVisible());
        }
        QTest::mouseClick(Components(w).quitbutton, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(Components(w).FindDialog->isVisible());
        EXPECT_FALSE(QDir(work).exists()) << openChapter;
    }
}

// The reader program with a book appended, run as a process under the offscreen platform and
// ended by a signal: it removes its work directory on the way out.
TEST(Shutdown, SignalsRemoveTheWorkDirectory) {
    ReaderHarness harness;
    const std::string book = harness.dir() + "/signal-book";
    ASSERT_EQ(
        WriteBook(std::string(QUIRE_BIN_DIR) + "/quire-reader", ThreeChapterBook(), book).ok(),
        true);
    const QString tmp = QString::fromStdString(harness.dir() + "/tmp");
    QDir().mkpath(tmp);
    // Other libraries may make folders of their own there; the reader's is quire-*.
    const auto workDirs = [&] {
        return QDir(tmp).entryList({"quire-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", tmp);
        env.insert("SDL_AUDIODRIVER", "dummy");
        reader.setProcessEnvironment(env);
        reader.start(QString::fromStdString(book), {});
        ASSERT_TRUE(reader.waitForStarted());
        // The work directory appears once the book is open.
        for (int i = 0; i < 200 && workDirs().isEmpty(); ++i) QTest::qWait(25);
        ASSERT_EQ(workDirs().size(), 1);
        ::kill(pid_t(reader.processId()), signalNumber);
        ASSERT_TRUE(reader.waitForFinished(10000));
        EXPECT_TRUE(workDirs().isEmpty()) << signalNumber;
    }
}

}  // namespace
}  // namespace quire
