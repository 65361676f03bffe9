/*
 * Exercises the reading of chapter records: ReadRecordAt after SkipHeader on hand-built contents,
 * ReadChapterTitles, and a round trip through a book made by WriteBook. The round trip follows the
 * reader's order: LocateContents on the book, ExtractRange of the contents block into a
 * WorkDirectory file, the BookHeader steps with their items extracted in between, the chapter
 * list, then each record read from the top with its text, picture and sound extracted under their
 * work names and compared with what was written. Record numbers convert without the failed state
 * that header numbers raise, and indexes outside the records give empty records.
 */
#include "container/ChapterRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookFileSupport.h"
#include "container/BookNames.h"
#include "container/BookTrailer.h"
#include "container/BookWriter.h"
#include "container/ItemName.h"
#include "container/RangeExtraction.h"
#include "container/WorkDirectory.h"
#include "runtime/UntypedFile.h"

namespace quire {
namespace {

using test::ContentsFixture;
using test::CrLfLines;
using test::ReadFileBytes;

std::vector<std::string> Header() {
    return {"T", "S", "blue", "white", "[none]", "0", "0", "[none]", "0", "0", "1", "1", "1"};
}

std::string Describe(const ChapterRecord& r) {
    auto range = [](const ItemRange& x) {
        return "[" + std::to_string(x.start) + "," + std::to_string(x.end) + "]";
    };
    return r.title + "|" + r.source + "|" + range(r.text) + "|" + r.picture.name +
           range(r.picture.range) + "|" + r.sound.name + range(r.sound.range);
}

// Each record number line is converted on its own: leading spaces pass ("  300" is 300); a
// trailing space, an empty line and 2147483648 (past the 32-bit range) give 0; "$12C" reads as hex
// 300; and "-5" stays negative.
TEST(ChapterRecord, RecordNumbersAreTextLinesConvertedWithoutError) {
    std::vector<std::string> lines = Header();
    std::vector<std::string> record = {"Title", "src", "  300", "300 ",       "P.BMP",
                                       "$12C",  "",    "S.WAV", "2147483648", "-5"};
    lines.insert(lines.end(), record.begin(), record.end());
    ContentsFixture fixture(CrLfLines(lines));
    SkipHeader(fixture.file());
    ChapterRecord r = ReadRecordAt(fixture.file(), 0);
    EXPECT_EQ(Describe(r), "Title|src|[300,0]|P.BMP[300,0]|S.WAV[0,-5]");
    EXPECT_EQ(fixture.context().TakePending(), kIoOk);  // unlike a header number, no failed state
}

// Record i has the text range i to i*10, so record 2 reads [2,20]; index 3 finds only the title
// Half, and -1, 4 and 1000000 yield an empty record.
TEST(ChapterRecord, ReadRecordAtFindsEachRecordInTurn) {
    std::vector<std::string> lines = Header();
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        std::vector<std::string> record = {"C" + n, "src" + n, n,        n + "0", "[none]",
                                           "1",     "2",       "[none]", "3",     "4"};
        lines.insert(lines.end(), record.begin(), record.end());
    }
    lines.push_back("Half");  // an incomplete fourth record
    ContentsFixture fixture(CrLfLines(lines));
    const struct {
        int index;
        std::string expected;
    } cases[] = {
        {-1, "||[0,0]|[0,0]|[0,0]"},
        {0, "C0|src0|[0,0]|[none][1,2]|[none][3,4]"},
        {2, "C2|src2|[2,20]|[none][1,2]|[none][3,4]"},
        {3, "Half||[0,0]|[0,0]|[0,0]"},
        {4, "||[0,0]|[0,0]|[0,0]"},
        {1000000, "||[0,0]|[0,0]|[0,0]"},
    };
    for (const auto& c : cases) {
        fixture.file().Reset();  // every chapter click reads from the top again
        SkipHeader(fixture.file());
        EXPECT_EQ(Describe(ReadRecordAt(fixture.file(), c.index)), c.expected)
            << "index " << c.index;
    }
    fixture.file().Reset();
    SkipHeader(fixture.file());
    // The incomplete fourth record still gives its title to the chapter list.
    EXPECT_EQ(ReadChapterTitles(fixture.file()),
              (std::vector<std::string>{"C0", "C1", "C2", "Half"}));
    EXPECT_EQ(fixture.context().TakePending(), kIoOk);
}

// A book made by the real writer, read back the way the reader does: trailer, contents work
// file, header steps with their extractions, chapter list, then each record and its items.
TEST(ChapterRecord, BookFromTheWriterReadsBackItemForItem) {
    test::TempDir dir;
    const std::string program = test::PatternBytes(5000, 7);
    test::WriteFileBytes(dir.File("program"), program);

    BookSource source;
    source.title = "The Lighthouse";
    source.subtitle = "A story";
    source.windowColour = "navy";
    source.textColour = "yellow";
    source.background = {"C:\\ART\\BACK.bmp", "", 0, -1, test::PatternBytes(3000, 1)};
    source.music = {"TUNE.mid", "", 0, -1, test::PatternBytes(9000, 2)};
    source.allowPrint = true;
    for (int i = 0; i < 3; ++i) {
        BookChapterSource chapter;
        chapter.title = "Chapter " + std::to_string(i);
        chapter.sourcePath = "TEXT\\C" + std::to_string(i) + ".TXT";
        chapter.text.bytes = test::PatternBytes(8192 * i + 17, 10 + i);
        // Texts of 17, 8209 and 16401 bytes; chapter 0's picture has zero bytes yet is named, and
        // the check below treats it as present, so presence follows the name.
        if (i != 1) chapter.picture = {"PIC.JPEG", "", 0, -1, test::PatternBytes(100 * i, 20)};
        if (i == 2) chapter.sound = {"C:\\SOUNDS\\BELL.WAV", "", 0, -1, "RIFF"};
        source.chapters.push_back(chapter);
    }
    ASSERT_TRUE(WriteBook(dir.File("program"), source, dir.File("book")).ok());

    FileContext context;
    UntypedFile book(context);
    book.Assign(dir.File("book"));
    book.Reset();
    const Result<ContentsLocation> where = LocateContents(book);
    ASSERT_TRUE(where.ok()) << where.status().message();
    WorkDirectory work;
    ASSERT_TRUE(work.status().ok()) << work.status().message();
    // The contents block is copied out to book.$$$ in the work directory and read from there as a
    // text file, not from inside the book.
    ExtractRange(book, int32_t(where->start), int32_t(where->end), work.WorkFilePath("book.$$$"));

    TextFile contents(context);
    contents.Assign(work.WorkFilePath("book.$$$"));
    contents.Reset();
    ASSERT_EQ(context.TakePending(), kIoOk);
    BookHeader header;
    // The header steps run in this order on one text file, with each item extracted from the book
    // right after the step that reads its name and range.
    header.ReadTitles(contents);
    header.ReadColours(contents);
    header.ReadBackground(contents);
    ASSERT_TRUE(header.background.present());
    const std::string backPath = work.WorkFilePath(PictureWorkName(header.background.name));
    ExtractRange(book, header.background.range.start, header.background.range.end, backPath);
    // A background named .bmp in a Windows path is extracted as chapter.bmp in the work directory.
    EXPECT_EQ(backPath, work.path() + PathSeparator() + "chapter.bmp");
    EXPECT_EQ(ReadFileBytes(backPath), source.background.bytes);
    header.ReadMusic(contents);
    const std::string musicPath = work.WorkFilePath(MusicWorkName(header.music.name));
    ExtractRange(book, header.music.range.start, header.music.range.end, musicPath);
    // TUNE.mid goes to chapter.MID.
    EXPECT_EQ(musicPath, work.path() + PathSeparator() + "chapter.MID");
    EXPECT_EQ(ReadFileBytes(musicPath), source.music.bytes);
    header.ReadOptions(contents);
    EXPECT_EQ(header.title, "The Lighthouse");
    EXPECT_EQ(header.subtitle, "A story");
    EXPECT_EQ(header.backColourName, "navy");
    EXPECT_EQ(header.textColourName, "yellow");
    EXPECT_FALSE(header.allowCopy);
    EXPECT_TRUE(header.allowPrint);
    EXPECT_FALSE(header.showInstruction);
    // The chapter list follows the options directly, with no SkipHeader, since the header steps
    // leave the file just past the header.
    EXPECT_EQ(ReadChapterTitles(contents),
              (std::vector<std::string>{"Chapter 0", "Chapter 1", "Chapter 2"}));
    EXPECT_EQ(context.TakePending(), kIoOk);

    for (int i = 0; i < 3; ++i) {
        const BookChapterSource& expected = source.chapters[size_t(i)];
        contents.Reset();
        // Each record is read from the top again: Reset, SkipHeader, then ReadRecordAt with the
        // chapter's index.
        SkipHeader(contents);
        ChapterRecord record = ReadRecordAt(contents, i);
        EXPECT_EQ(record.title, expected.title);
        EXPECT_EQ(record.source, expected.sourcePath);
        ExtractRange(book, record.text.start, record.text.end, work.WorkFilePath("chapter.$$$"));
        EXPECT_EQ(ReadFileBytes(work.WorkFilePath("chapter.$$$")), expected.text.bytes);
        EXPECT_EQ(record.picture.present(), i != 1);
        if (record.picture.present()) {
            // PIC.JPEG comes out as chapter.JPE.
            EXPECT_EQ(PictureWorkName(record.picture.name), "chapter.JPE");
            std::string path = work.WorkFilePath(PictureWorkName(record.picture.name));
            ExtractRange(book, record.picture.range.start, record.picture.range.end, path);
            EXPECT_EQ(ReadFileBytes(path), expected.picture.bytes);
        }
        EXPECT_EQ(record.sound.present(), i == 2);
        if (record.sound.present()) {
            // WorkFilePath keeps only BELL.WAV from the Windows path, as the next line checks.
            std::string path = work.WorkFilePath(record.sound.name);
            EXPECT_EQ(path, work.path() + PathSeparator() + "BELL.WAV");
            ExtractRange(book, record.sound.range.start, record.sound.range.end, path);
            EXPECT_EQ(ReadFileBytes(path), "RIFF");
        }
        EXPECT_EQ(context.TakePending(), kIoOk) << "chapter " << i;
    }
}

}  // namespace
}  // namespace quire
