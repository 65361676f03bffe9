// Which file a start of the reader opens and what its start-up box says under the first line:
// the built reader as a bare program, books made by the real writer behind it, damaged and
// missing files.
#include "reader/StartupBook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QMessageBox>
#include <filesystem>

#include "ReaderTestSupport.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// The advice is expected word for word in two places: as the problem line of a bare reader and as
// the informative text of its box.
const std::string kBareAdvice =
    "This reader has no book behind it. Make a book with \"quire make MANIFEST -o BOOK\", or "
    "open one with \"quire-reader BOOK\" or \"quire open BOOK\".";

class StartupBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        reader_ = std::string(QUIRE_BIN_DIR) + "/quire-reader";
        if (!std::filesystem::exists(reader_)) GTEST_SKIP() << "no built reader at " << reader_;
        book_ = harness_.dir() + "/book";
        // The book is made by the built reader as its program, so its file is both a reader and a
        // book, as a made book is.
        ASSERT_TRUE(WriteBook(reader_, ThreeChapterBook(), book_).ok());
        // A made book whose trailer was damaged on its way: still a book, never a bare reader.
        damaged_ = harness_.dir() + "/damaged";
        std::filesystem::copy_file(book_, damaged_);
        QFile file(QString::fromStdString(damaged_));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Only the last four bytes are overwritten. The case tables still expect this file to
        // count as a book, never as a bare reader, and its problem line says it holds no book or a
        // damaged one.
        file.seek(file.size() - 4);
        file.write("JJJJ");
    }

    ReaderHarness harness_;
    std::string reader_;
    std::string book_;
    std::string damaged_;
};

// Whenever the own file is a book, damaged or not, it is the book opened and any arguments are
// ignored. Only the bare reader takes its first argument: then path and known name are both that
// argument and bareReader is false. With no argument the bare reader keeps its own path and the
// known name passed in.
TEST_F(StartupBookTest, ABookReadsItselfAndOnlyABareReaderTakesAFile) {
    const std::string file = harness_.dir() + "/other-book";
    struct Case {
        std::string own;
        std::vector<std::string> arguments;
        std::string path, knownName;
        bool bare;
    } cases[] = {
        {book_, {}, book_, "/home/ann/Lighthouse", false},
        {book_, {"anything"}, book_, "/home/ann/Lighthouse", false},
        {book_, {file, "more"}, book_, "/home/ann/Lighthouse", false},
        {damaged_, {file}, damaged_, "/home/ann/Lighthouse", false},
        {reader_, {}, reader_, "/home/ann/Lighthouse", true},
        {reader_, {file}, file, file, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own + " with " + std::to_string(c.arguments.size()) + " arguments");
        // The second argument is the name the program was started by. It is expected back as
        // knownName whenever the own file is chosen.
        const StartupBook chosen = ChooseStartupBook(c.own, "/home/ann/Lighthouse", c.arguments);
        EXPECT_EQ(chosen.path, c.path);
        EXPECT_EQ(chosen.knownName, c.knownName);
        EXPECT_EQ(chosen.bareReader, c.bare);
    }
}

// A missing parent folder also reads "does not exist". A directory reads "not a file". A readable
// file without a book reads "holds no book". The message quotes knownName, not path.
TEST_F(StartupBookTest, TheBoxNamesTheFileAsItIsKnownAndWhatIsWrong) {
    const std::string missing = harness_.dir() + "/no-such-book";
    const std::string folder = harness_.dir() + "/a-folder";
    std::filesystem::create_directory(folder);
    const struct {
        StartupBook book;
        std::string line;
    } cases[] = {
        {{reader_, "/usr/bin/quire-reader", true}, kBareAdvice},
        {{missing, missing, false}, "\"" + missing + "\" does not exist."},
        {{missing + "/inner", missing + "/inner", false},
         "\"" + missing + "/inner\" does not exist."},
        {{folder, folder, false}, "\"" + folder + "\" cannot be read: it is not a file."},
        {{reader_, reader_, false}, "\"" + reader_ + "\" holds no book, or a damaged one."},
        // The own file is read through its system name; the box names the book's real path.
        {{damaged_, "/home/ann/My Book", false},
         "\"/home/ann/My Book\" holds no book, or a damaged one."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book.path);
        EXPECT_EQ(StartupProblemLine(c.book).toStdString(), c.line);
    }
}

TEST_F(StartupBookTest, BareReaderBoxKeepsItsFirstLineAndCaptionAndGivesTheAdvice) {
    // A bare reader halts with exactly one box. The caption and first line stay the generic file
    // error with no icon, and only the informative text carries the advice.
    Tmain& w = harness_.Open(ChooseStartupBook(reader_, "/usr/bin/quire-reader", {}));
    EXPECT_TRUE(w.halted());
    ASSERT_EQ(harness_.boxes().boxes().size(), 1);
    const auto& box = harness_.boxes().boxes()[0];
    EXPECT_EQ(box.caption, "File error");
    EXPECT_EQ(box.text, "Invalid or incomplete book file.  Program halted.");
    EXPECT_EQ(box.icon, int(QMessageBox::NoIcon));
    EXPECT_EQ(box.informative.toStdString(), kBareAdvice);
}

// An argument given to a made book must not turn into a session on another file.
TEST_F(StartupBookTest, ABookGivenArgumentsStillOpensItself) {
    Tmain& w = harness_.Open(ChooseStartupBook(book_, "/home/ann/Lighthouse", {"anything"}));
    EXPECT_FALSE(w.halted());
    EXPECT_TRUE(harness_.boxes().boxes().isEmpty());
    EXPECT_EQ(w.session().path(), book_);
}

}  // namespace
}  // namespace quire
