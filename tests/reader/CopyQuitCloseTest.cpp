// Copy to the clipboard, quit and shutdown.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

#include "ReaderTestSupport.h"
#include "container/SignalCleanup.h"
#include "platform/FindDialog.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// How many clean-ups the signal handler could still take: every free slot is taken with one
// that does nothing, counted, and given back.
int FreeSignalCleanupSlots() {
    std::vector<int> taken;
    for (int handle; (handle = SignalCleanup::Add([](const void*) {}, nullptr)) >= 0;) {
        taken.push_back(handle);
    }
    for (int handle : taken) SignalCleanup::Drop(handle);
    return int(taken.size());
}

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
    // Other libraries may make folders of their own there; the reader's are quire-* (the
    // book's work directory, and Qt's runtime directory when the session has none).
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
        ASSERT_FALSE(workDirs().isEmpty());
        ::kill(pid_t(reader.processId()), signalNumber);
        ASSERT_TRUE(reader.waitForFinished(10000));
        EXPECT_TRUE(workDirs().isEmpty()) << signalNumber;
    }
}

// A window that is deleted takes its work directory out of the signal handler's reach: a
// shutdown signal after that must neither run a clean-up on the destroyed directory object
// nor remove what now lies at the directory's old path, and must still end the process.
TEST(Shutdown, ADeletedWindowLeavesTheSignalHandlerNothing) {
    ReaderHarness harness;
    const std::string book = harness.WriteBookFile(ThreeChapterBook());
    const int freeBefore = FreeSignalCleanupSlots();
    auto window = std::make_unique<Tmain>(book);
    ASSERT_FALSE(window->halted());
    const QString work = QString::fromStdString(window->session().workDirectory().path());
    ASSERT_TRUE(QDir(work).exists());
    EXPECT_EQ(FreeSignalCleanupSlots(), freeBefore - 1);
    window.reset();
    ASSERT_FALSE(QDir(work).exists());
    EXPECT_EQ(FreeSignalCleanupSlots(), freeBefore);

    // Something else at the old path, then a signal in a child: the handler runs what is
    // registered there (and, under the sanitizers, would stop at a use of freed memory).
    ASSERT_TRUE(QDir().mkpath(work));
    QFile witness(work + "/witness");
    ASSERT_TRUE(witness.open(QIODevice::WriteOnly));
    witness.close();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SignalCleanup::Install();
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(QFile::exists(work + "/witness"));
    QDir(work).removeRecursively();
}

}  // namespace
}  // namespace quire
