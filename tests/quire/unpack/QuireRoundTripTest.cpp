// quire unpack and quire rehost: items and settings leave a book and come back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "quire/inspect/ContentsCheck.h"

namespace quire::test {
namespace {

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Item bytes as length and hash, so a failing comparison prints something readable.
std::string Digest(const std::string& bytes) {
    return std::to_string(bytes.size()) + " bytes #" +
           std::to_string(std::hash<std::string>{}(bytes));
}

// Everything the reader reads from a book, item bytes included, in one comparable list; an
// absent item only as absent, whatever its name.
std::vector<std::string> WhatTheReaderReads(const fs::path& path) {
    BookSession book(path);
    Status status = book.Open();
    EXPECT_TRUE(status.ok()) << status.message();
    book.ReadBook();
    const BookHeader& h = book.header();
    std::vector<std::string> seen = {h.title, h.subtitle, h.backColourName, h.textColourName,
                                     std::to_string(h.allowCopy) + std::to_string(h.allowPrint) +
                                         std::to_string(h.showInstruction)};
    auto item = [&](const ItemEntry& entry) {
        if (!entry.present()) {
            seen.push_back("absent");
            return;
        }
        seen.push_back(entry.name);
        std::string bytes;
        EXPECT_TRUE(book.ReadChapterText(entry.range, &bytes).ok());
        seen.push_back(Digest(bytes));
    };
    item(h.background);
    item(h.music);
    for (size_t i = 0; i < book.chapterTitles().size(); ++i) {
        const ChapterRecord record = book.ReadRecord(int(i));
        seen.emplace_back(book.chapterTitles()[i]);
        seen.push_back(record.title);
        seen.push_back(record.source);
        std::string text;
        EXPECT_TRUE(book.ReadChapterText(record.text, &text).ok());
        seen.push_back(Digest(text));
        item(record.picture);
        item(record.sound);
    }
    return seen;
}

class QuireRoundTripTest : public QuireTest {};

// A book laid out as written, with Windows-1252 titles, names with paths and a name used
// twice, comes back byte for byte from its unpacked manifest.
TEST_F(QuireRoundTripTest, MakeOfAnUnpackedBookGivesTheSameBytes) {
    ASSERT_TRUE(WriteBook(reader_, SampleBook(), Path("book")).ok());

    ToolRun unpack = Quire({"unpack", "book", "out"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
    EXPECT_EQ(unpack.err, "");  // laid out as written: no note
    EXPECT_EQ(Entries(Path("out")),
              (std::vector<std::string>{"BELL.WAV", "COVER.BMP", "EMPTY.TXT", "KEEPER-2.BMP",
                                        "KEEPER.BMP", "KEEPER.TXT", "STORM.TXT", "THEME.MID",
                                        "manifest.toml"}));
    EXPECT_EQ(ReadFile(Path("out/STORM.TXT")), SampleBook().chapters[1].text.bytes);

    ToolRun make = Quire({"make", "out/manifest.toml", "-o", "again", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;
    EXPECT_EQ(ReadFile(Path("again")), ReadFile(Path("book")));
}

// The same from a manifest in UTF-8: the unpacked manifest stores the converted texts raw and
// keeps every name and source path as the first make wrote them.
TEST_F(QuireRoundTripTest, UnpackOfAMadeBookRebuildsIt) {
    WriteFile(Path("src/text/one.txt"),
              "Premi\xC3\xA8re\nligne \xE2\x80\x9C"
              "deux\xE2\x80\x9D\r\n");
    WriteFile(Path("src/text/two.txt"), "");
    WriteFile(Path("src/pics/cover.bmp"), BitmapFile(40, 25));
    WriteFile(Path("src/pics/one.wmf"),
              ReadFile(std::string(QUIRE_SHARED_TESTDATA) + "/wmf/ink122-shapes.wmf"));
    WriteFile(Path("src/sounds/theme.mid"), MidiFile());
    WriteFile(Path("src/sounds/bell.wav"), WaveFile(100));
    WriteFile(Path("src/book.toml"), R"(title = "Le Phare – été"
subtitle = "Deux chapitres"
window-colour = "teal"
text-colour = "yellow"
background = "pics/cover.bmp"
music = "sounds/theme.mid"
allow-copy = true
show-instruction = true

[[chapter]]
title = "Première"
text = "text/one.txt"
picture = "pics/one.wmf"
sound = "sounds/bell.wav"

[[chapter]]
title = "Vide"
text = "text/two.txt"
sound = "sounds/bell.wav"
)");
    ToolRun make = Quire({"make", "src/book.toml", "-o", "book", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;
    ToolRun unpack = Quire({"unpack", "book", "out"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
    EXPECT_EQ(unpack.err, "");
    ToolRun again = Quire({"make", "out/manifest.toml", "-o", "again", "--reader", "reader"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadFile(Path("again")), ReadFile(Path("book")));
}

// Names from a book never reach outside the directory, and odd names still round-trip.
TEST_F(QuireRoundTripTest, UnpackKeepsHostileNamesInsideTheDirectory) {
    BookSource book = SampleBook();
    book.background.name = "..\\..\\evil.bmp";
    book.music.name = "../../etc/passwd.mid";
    book.chapters[0].picture.name = "C:..";  // final component ".." after the ":"
    book.chapters[0].sound.name = "manifest.toml";
    book.chapters[1].sourcePath = "";
    book.chapters[2].sourcePath = "a/b/..";
    book.chapters[1].title = "Tab\tand\nline feed \x01";
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());

    ToolRun unpack = Quire({"unpack", "book", "out"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
    EXPECT_FALSE(fs::exists(Path("evil.bmp")));
    EXPECT_EQ(Entries(Path("out")),
              (std::vector<std::string>{"KEEPER.BMP", "KEEPER.TXT", "chapter-1-picture.bmp",
                                        "chapter-2.txt", "chapter-3.txt", "evil.bmp",
                                        "manifest-2.toml", "manifest.toml", "passwd.mid"}));
    ToolRun make = Quire({"make", "out/manifest.toml", "-o", "again", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;
    EXPECT_EQ(ReadFile(Path("again")), ReadFile(Path("book")));
}

TEST_F(QuireRoundTripTest, UnpackRefusesANonEmptyDirectoryAndABrokenBook) {
    ASSERT_TRUE(WriteBook(reader_, SampleBook(), Path("book")).ok());
    WriteFile(Path("full/keep.txt"), "mine");
    ToolRun intoFull = Quire({"unpack", "book", "full"});
    EXPECT_EQ(intoFull.exitCode, 1);
    EXPECT_NE(intoFull.err.find("full: is not empty"), std::string::npos) << intoFull.err;
    EXPECT_EQ(Entries(Path("full")), std::vector<std::string>{"keep.txt"});

    std::vector<std::string> lines = ContentsLines(Path("book"));
    lines[16] = "99999999";  // chapter 1 text end, far past the stored items
    ReplaceContents(Path("book"), JoinCrLf(lines));
    ToolRun broken = Quire({"unpack", "book", "out"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("line 16: the chapter 1 text range"), std::string::npos)
        << broken.err;
    EXPECT_FALSE(fs::exists(Path("out/manifest.toml")));
}

// An old book: another program in front (of another length), items in another order with
// gaps between them, names with DOS paths, an option written as "yes". Rehosting keeps what
// the reader reads and lays the book out as written behind our reader.
TEST_F(QuireRoundTripTest, RehostMovesABookFromAnotherProgram) {
    std::string old = "MZ" + PatternBytes(10000, 7);
    auto place = [&](const std::string& bytes) {
        old += PatternBytes(13, 8);  // a gap the writer would not leave
        std::pair<size_t, size_t> range{old.size(), old.size() + bytes.size()};
        old += bytes;
        return range;
    };
    auto sound = place("RIFF" + PatternBytes(3000, 9));
    auto text2 = place("Second chapter.\r\n");
    auto picture = place("\x01\x00\x09\x00" + PatternBytes(900, 10));  // a metafile
    auto text1 = place("First chapter, \xE9t\xE9.\r\n");
    auto background = place("BM" + PatternBytes(1500, 11));
    auto n = [](size_t v) { return std::to_string(v); };
    std::vector<std::string> lines = {
        "Old Book",
        "From 1995",
        "teal",
        "yellow",
        "C:\\BOOK\\PICS\\COVER.BMP",
        n(background.first),
        n(background.second),
        "none",
        "0",
        "0",
        "1",
        "yes",
        "1",
        "First",
        "C:\\BOOK\\ONE.TXT",
        n(text1.first),
        n(text1.second),
        "C:\\BOOK\\PICS\\LAMP.WMF",
        n(picture.first),
        n(picture.second),
        "[none]",
        "0",
        "0",
        "Second",
        "C:\\BOOK\\TWO.TXT",
        n(text2.first),
        n(text2.second),
        "[none]",
        "0",
        "0",
        "C:\\BOOK\\SND\\GULLS.WAV",
        n(sound.first),
        n(sound.second),
    };
    std::string block = JoinCrLf(lines);
    old += block;
    for (int k = 0; k < 4; ++k) old += char((block.size() >> (8 * k)) & 0xFF);
    old += "jjjj";
    WriteFile(Path("old.exe"), old);

    ToolRun rehost = Quire({"rehost", "old.exe", "-o", "new", "--reader", "reader"});
    ASSERT_EQ(rehost.exitCode, 0) << rehost.err;
    EXPECT_EQ(WhatTheReaderReads(Path("new")), WhatTheReaderReads(Path("old.exe")));
    EXPECT_EQ(ReadFile(Path("new")).substr(0, 4096), ReadFile(reader_));
    CheckedContents rehosted;
    ASSERT_TRUE(CheckContents(Path("new"), &rehosted).ok());
    EXPECT_TRUE(rehosted.laidOutAsWritten);
    EXPECT_EQ(rehosted.music.name, "[none]");  // an absent item is written the writer's way
    EXPECT_EQ(rehosted.optionLines[1], "0");   // "yes" was off for the reader, and stays off

    // Rehosting a book onto the program it already has, in place, changes no byte.
    std::string before = ReadFile(Path("new"));
    ToolRun again = Quire({"rehost", "new", "-o", "new", "--reader", "reader"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadFile(Path("new")), before);
}

}  // namespace
}  // namespace quire::test
