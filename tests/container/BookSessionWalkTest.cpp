// The tool's walk over the chapters, one at a time, against what the reader holds: its chapter
// list and the record each click reads.
#include <gtest/gtest.h>

#include <functional>

#include "BookFileSupport.h"
#include "container/BookSession.h"

namespace quire::test {
namespace {

// The header of a book behind an empty program, its items absent.
std::vector<std::string> Header() {
    // Thirteen lines, so the first record starts at index 13; index 5 is the background's start
    // number and index 7 the music name, the two lines the cases below change.
    return {"Title", "Sub", "navy", "white", "[none]", "0", "0", "[none]", "0", "0", "1", "1", "1"};
}

// Ten lines per record: title, source, a text range of 0 0, a picture named picN.bmp with range 0
// 0, and no sound with range N N, so chapter 3 ends in "[none]", "3", "3".
std::vector<std::string> Records(int count) {
    std::vector<std::string> lines;
    for (int c = 0; c < count; ++c) {
        const std::string n = std::to_string(c + 1);
        for (const std::string& line : {"Chapter " + n, "c" + n + ".txt", std::string("0"),
                                        std::string("0"), "pic" + n + ".bmp", std::string("0"),
                                        std::string("0"), std::string("[none]"), n, n}) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Joins the list title, the record's own fields and each item range as start-end into one string,
// so a whole entry compares in one EXPECT and a mismatch prints readably.
std::string Describe(const std::string& listTitle, const ChapterRecord& r) {
    auto range = [](const ItemRange& x) {
        return std::to_string(x.start) + "-" + std::to_string(x.end);
    };
    return listTitle + "|" + r.title + "|" + r.source + "|" + range(r.text) + "|" + r.picture.name +
           "|" + range(r.picture.range) + "|" + r.sound.name + "|" + range(r.sound.range);
}

// Whatever the contents hold, the walk visits the entries of the reader's chapter list in order,
// each with the record a click on it reads, and CountChapters knows their number beforehand.
TEST(BookSessionWalk, GivesTheReadersListAndItsClicks) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
        std::string tail;  // raw bytes behind the lines
    };
    const Case cases[] = {
        {"as written", [](std::vector<std::string>&) {}, ""},
        {"an empty number line: the list runs one line behind the records",
         [](std::vector<std::string>& l) { l[8] = ""; }, ""},
        {"a bad header number and no extraction: the failed state, no list",
         [](std::vector<std::string>& l) { l[5] = "12x"; }, ""},
        {"a bad header number before present music: read on after its extraction",
         [](std::vector<std::string>& l) {
             l[5] = "12x";
             l[7] = "song.mid";
         },
         ""},
        {"an incomplete last record", [](std::vector<std::string>& l) { l.resize(l.size() - 4); },
         ""},
        {"one empty line behind the records", [](std::vector<std::string>&) {}, "\r\n"},
        {"a Ctrl-Z inside a record",
         [](std::vector<std::string>& l) {
             l[40] =
                 "ab\x1A"
                 "cd";
         },
         ""},
        {"lone CRs and lone LFs", [](std::vector<std::string>&) {}, "x\ry\nz\r\r\n\r"},
        {"only the header", [](std::vector<std::string>& l) { l.resize(13); }, ""},
        {"a header cut short", [](std::vector<std::string>& l) { l.resize(7); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = Header();
        for (const std::string& line : Records(30)) lines.push_back(line);
        c.change(lines);
        TempDir dir;
        const std::string path = dir.File("book");
        WriteFileBytes(path, BookBytes("", CrLfLines(lines) + c.tail));

        // The expected walk comes from the reader's own path, ReadBook then ReadRecord for each
        // list entry, so every case compares against whatever the reader makes of the damage
        // rather than a fixed list.
        BookSession reader(path);
        ASSERT_TRUE(reader.Open().ok());
        reader.ReadBook();
        std::vector<std::string> expected;
        const ChapterTitles& titles = reader.chapterTitles();
        for (size_t i = 0; i < titles.size(); ++i) {
            expected.push_back(Describe(std::string(titles[i]), reader.ReadRecord(int(i))));
        }

        // A second session on the same file reads only the header before counting and walking.
        BookSession tool(path);
        ASSERT_TRUE(tool.Open().ok());
        tool.ReadHeader();
        EXPECT_EQ(tool.header().allowCopy, reader.header().allowCopy);
        EXPECT_EQ(tool.header().music.name, reader.header().music.name);
        // CountChapters is asked before the walk and must already match the list size.
        EXPECT_EQ(tool.CountChapters(), int(expected.size()));
        std::vector<std::string> walked;
        const int visited =
            tool.WalkChapters([&](int index, const std::string& title, const ChapterRecord& r) {
                // Indexes start at 0 and rise by one with each visit.
                EXPECT_EQ(index, int(walked.size()));
                walked.push_back(Describe(title, r));
                return true;
            });
        EXPECT_EQ(visited, int(expected.size()));
        EXPECT_EQ(walked, expected);
    }
}

// The visitor returns true after the first title and false after the second; the walk stops there,
// and its count includes the visit that said stop, so it returns 2.
TEST(BookSessionWalk, StopsWhenTheVisitorSaysSo) {
    std::vector<std::string> lines = Header();
    for (const std::string& line : Records(5)) lines.push_back(line);
    TempDir dir;
    WriteFileBytes(dir.File("book"), BookBytes("", CrLfLines(lines)));
    BookSession book(dir.File("book"));
    ASSERT_TRUE(book.Open().ok());
    book.ReadHeader();
    std::vector<std::string> seen;
    EXPECT_EQ(book.WalkChapters([&](int, const std::string& title, const ChapterRecord&) {
        seen.push_back(title);
        return seen.size() < 2;
    }),
              2);
    EXPECT_EQ(seen, (std::vector<std::string>{"Chapter 1", "Chapter 2"}));
}

}  // namespace
}  // namespace quire::test
