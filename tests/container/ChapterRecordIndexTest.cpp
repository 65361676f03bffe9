/*
 * Checks that ChapterRecordIndex::ReadRecord returns the same chapter record as reading from the
 * top with SkipHeader and ReadRecordAt. Two TextFiles on one FileContext read the same contents
 * file, one each way, for clicks in any order and outside the records, and no I/O error may stay
 * pending after any click. The second test seeds the index with the record offsets
 * ReadChapterTitles collects while reading the list and checks that clicks then find the listed
 * titles.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "container/ChapterRecordIndex.h"
#include "runtime/FileContext.h"
#include "runtime/TempFilesSupport.h"
#include "runtime/TextFile.h"

namespace quire {
namespace {

// kHeaderLines filler lines, then ten lines per record: record c has text range c*10 to c*10+5
// (record 3: 30 to 35), no picture, and bell.wav at 1 to 2.
std::string Contents(int chapters, const std::string& tail) {
    std::string text;
    for (int i = 0; i < kHeaderLines; ++i) text += "h" + std::to_string(i) + "\r\n";
    for (int c = 0; c < chapters; ++c) {
        text += "Title " + std::to_string(c) + "\r\nsrc\r\n";
        text += std::to_string(c * 10) + "\r\n" + std::to_string(c * 10 + 5) + "\r\n";
        text += "[none]\r\n0\r\n0\r\nbell.wav\r\n1\r\n2\r\n";
    }
    return text + tail;
}

// The index must give exactly the record that reading from the top gives, in any order of
// clicks, past the end and for an incomplete last record.
TEST(ChapterRecordIndex, SameRecordsAsReadingFromTheTop) {
    for (const std::string& tail : {std::string(), std::string("Last\r\nonly two lines"),
                                    std::string("x\r\n\x1A"
                                                "after end\r\n")}) {
        test::TempDir dir;
        const std::string path = dir.path() + "/book.$$$";
        std::ofstream(path, std::ios::binary) << Contents(300, tail);
        FileContext context;
        TextFile plain(context), indexed(context);
        plain.Assign(path);
        indexed.Assign(path);
        ChapterRecordIndex index;
        // Clicks jump back and forth and repeat 299; 300 lands on the tail's partial record, 301
        // past it, and -1 before the first.
        for (int chapter : {5, 299, 0, 150, 300, 301, 299, 7, -1}) {
            plain.Reset();
            SkipHeader(plain);
            const ChapterRecord expected = ReadRecordAt(plain, chapter);
            // Unlike the plain path, the indexed file gets no SkipHeader: ReadRecord is handed the
            // file at its top, here and in the seeded test.
            indexed.Reset();
            const ChapterRecord got = index.ReadRecord(indexed, chapter);
            EXPECT_EQ(got.title, expected.title) << chapter;
            EXPECT_EQ(got.text, expected.text) << chapter;
            EXPECT_EQ(got.sound.name, expected.sound.name) << chapter;
            EXPECT_EQ(got.sound.range, expected.sound.range) << chapter;
            EXPECT_EQ(context.TakePending(), 0);
        }
    }
}

// Offsets learnt while the chapter list is read serve the clicks as they are.
TEST(ChapterRecordIndex, SeededFromTheChapterList) {
    test::TempDir dir;
    const std::string path = dir.path() + "/book.$$$";
    std::ofstream(path, std::ios::binary) << Contents(50, "");
    FileContext context;
    TextFile contents(context);
    contents.Assign(path);
    contents.Reset();
    SkipHeader(contents);
    std::vector<int64_t> offsets;
    const std::vector<std::string> titles = ReadChapterTitles(contents, &offsets);
    ASSERT_EQ(offsets.size(), 50u);
    ChapterRecordIndex index;
    // Seed takes 32-bit offsets, so the int64 ones from ReadChapterTitles are narrowed.
    index.Seed(std::vector<uint32_t>(offsets.begin(), offsets.end()));
    for (int chapter : {49, 0, 17}) {
        contents.Reset();
        EXPECT_EQ(index.ReadRecord(contents, chapter).title, titles[size_t(chapter)]);
    }
}

}  // namespace
}  // namespace quire
