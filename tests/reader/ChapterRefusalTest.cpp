// A chapter the view does not show: one cut short because TMPDIR filled while it was
// extracted. That is said in the error box and the menu stays as it was; no part of a chapter is
// shown as if it were the whole. A chapter for the pager is never extracted. (Every chapter the
// format holds is shown: ChapterPagerTest.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ReaderTestSupport.h"
#include "reader/ChapterList.h"
#include "reader/ChapterPager.h"
#include "reader/Tmain.h"

namespace quire {
namespace {

// Work files may grow to at most limit bytes while this object lives: a write past it fails
// as on a full disk (EFBIG instead of ENOSPC, with SIGXFSZ ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

QPlainTextEdit* TextBox(Tmain& w) { return w.findChild<QPlainTextEdit*>("textbox"); }

void ExpectMenuStillShown(Tmain& w) {
    EXPECT_TRUE(w.findChild<ChapterList*>("chapters")->isVisible());
    EXPECT_FALSE(TextBox(w)->isVisible());
    EXPECT_TRUE(TextBox(w)->toPlainText().isEmpty());
    EXPECT_FALSE(w.findChild<QPushButton*>("okbutton")->isVisible());
}

TEST(ChapterRefusal, ChapterCutShortByAFullTmpdirIsSaidAndNotShown) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    std::string lines;
    while (lines.size() < 300 * 1024) lines += std::string(78, 'w') + "\r\n";
    book.chapters[1].text.bytes = lines;
    Tmain& w = harness.OpenBook(book);
    {
        const FileSizeLimit full(64 * 1024);
        harness.ClickChapter(1);
    }
    ASSERT_EQ(harness.boxes().boxes().size(), 1);
    const QString text = harness.boxes().boxes().front().text;
    EXPECT_EQ(text.toStdString(),
              "The chapter \"The Storm\" cannot be shown whole: the reader could not copy it out "
              "whole (is the disk full?).");
    ExpectMenuStillShown(w);
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
    // With room again the same chapter opens whole.
    harness.ClickChapter(0);
    QTest::mouseClick(w.findChild<QPushButton*>("okbutton"), Qt::LeftButton);
    harness.ClickChapter(1);
    // One character per byte, a CR LF pair one line break.
    EXPECT_EQ(TextBox(w)->toPlainText().size(), qsizetype(lines.size() - lines.size() / 80));
}

// A chapter past the text box's size is not copied out at all: the pager reads it from the book
// itself, so a full TMPDIR does not stand in its way, and it is shown whole.
TEST(ChapterRefusal, LargeChapterIsReadFromTheBookWhateverTheRoomInTmpdir) {
    ReaderHarness harness;
    BookSource book = ThreeChapterBook();
    const std::string text = std::string(size_t(17) << 20, 'w') + "end";
    book.chapters[1].text.bytes = text;
    Tmain& w = harness.OpenBook(book);
    {
        const FileSizeLimit full(1 << 20);
        harness.ClickChapter(1);
    }
    EXPECT_TRUE(harness.boxes().boxes().isEmpty());
    auto* pager = w.findChild<ChapterPager*>("pager");
    ASSERT_TRUE(pager->isVisible());
    EXPECT_EQ(pager->chapter().size(), int64_t(text.size()));
    EXPECT_EQ(pager->chapter().Read(pager->chapter().size() - 4, 4), "wend");
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
}

}  // namespace
}  // namespace quire
