// quire check and quire make judge every picture and sound with the reader's own decoders (in
// quire-picture): an item the reader refuses, or shows only in part, is named with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "QuireTestSupport.h"
#include "quire/judge/ItemJudging.h"
#include "runtime/SmallDiskSupport.h"

namespace quire::test {
namespace {

const std::string kShared = QUIRE_SHARED_TESTDATA;

enum class Slot { kBackground, kMusic, kPicture, kSound };

std::string Cut(const std::string& bytes, size_t size) { return bytes.substr(0, size); }

// A WAV whose format chunk names encoding 0, which no decoder knows.
std::string WaveOfNoEncoding() {
    std::string bytes = WaveFile(100);
    bytes[20] = bytes[21] = '\0';
    return bytes;
}

// A 24-bit bitmap file that says it holds 10000 x 10000 pixels: more than the reader's decoder
// accepts, so the size alone refuses it.
std::string HugeBitmapHeader() {
    std::string bytes = BitmapFile(1, 1);
    for (int at : {18, 22}) {
        bytes[size_t(at)] = char(10000 & 0xFF);
        bytes[size_t(at) + 1] = char(10000 >> 8);
    }
    return bytes;
}

// A plain metafile of 100 x 100 units that draws runs of 64 letters in a font 8000 units high:
// at the reader's sizes every letter is thousands of pixels tall, and the runs are more work
// than the reader allows a picture.
std::string TextFloodMetafile(int runs) {
    std::string bytes;
    const auto u16 = [&bytes](int value) {
        bytes += char(value & 0xFF);
        bytes += char((value >> 8) & 0xFF);
    };
    const auto record = [&](int function, const std::vector<int>& words) {
        const uint32_t size = uint32_t(3 + words.size());
        u16(int(size & 0xFFFF));
        u16(int(size >> 16));
        u16(function);
        for (int word : words) u16(word);
    };
    for (int word : {1, 9, 0x300, 0, 0, 1, 0, 0, 0}) u16(word);  // plain header, one object
    record(0x020C, {100, 100});                                  // window extent
    std::vector<int> font = {-8000, 0, 0, 0, 400};
    font.resize(5 + 4 + 1, 0);  // style bytes, precisions, an empty face name
    record(0x02FB, font);       // create font
    record(0x012D, {0});        // select it
    std::vector<int> run = {64};
    for (int i = 0; i < 32; ++i) run.push_back('W' | ('W' << 8));
    run.insert(run.end(), {0, 0});                       // y, x
    for (int i = 0; i < runs; ++i) record(0x0521, run);  // text out
    record(0, {});                                       // end
    return bytes;
}

struct JudgeCase {
    const char* what;
    Slot slot;
    std::string name;  // a plain file name, the same in the book and in the manifest
    std::string bytes;
    const char* verdict;  // "cannot show", "cannot play", "shows only part of"; "": fine
    const char* reason;   // a part of the reason given
};

std::vector<JudgeCase> Cases() {
    const std::string rle = ReadFile(kShared + "/bmp/rle8.bmp");
    const std::string metafile = ReadFile(kShared + "/wmf/ink122-shapes.wmf");
    return {
        {"an RLE bitmap", Slot::kPicture, "KEEPER.BMP", rle, "", ""},
        {"a metafile", Slot::kPicture, "SHAPES.WMF", metafile, "", ""},
        {"a WAV as music", Slot::kMusic, "THEME.WAV", WaveFile(300), "", ""},
        {"a bitmap cut inside its pixels", Slot::kPicture, "KEEPER.BMP",
         Cut(BitmapFile(30, 20), 54 + 300), "cannot show", "pixel"},
        {"a broken bitmap as the background", Slot::kBackground, "COVER.BMP",
         "BM" + PatternBytes(300, 5), "cannot show", ""},
        {"RLE data cut short", Slot::kPicture, "KEEPER.BMP", Cut(rle, 1078 + 1700),
         "shows only part of", "end-of-bitmap"},
        {"a metafile cut among its records", Slot::kPicture, "SHAPES.WMF",
         Cut(metafile, metafile.size() / 2), "shows only part of", "end record"},
        {"a metafile cut inside its header", Slot::kPicture, "SHAPES.WMF", Cut(metafile, 30),
         "cannot show", "metafile header is cut off"},
        {"a metafile whose text would hold the reader", Slot::kBackground, "COVER.WMF",
         TextFloodMetafile(100), "cannot show", "more work than the reader allows"},
        {"the same text flood as a chapter picture", Slot::kPicture, "FLOOD.WMF",
         TextFloodMetafile(100), "cannot show", "more work than the reader allows"},
        {"a little of that text", Slot::kPicture, "FEW.WMF", TextFloodMetafile(1), "", ""},
        {"a picture beyond the reader's limits", Slot::kBackground, "COVER.BMP", HugeBitmapHeader(),
         "cannot show", "10000 x 10000 pixels is larger than"},
        {"a WAV of an unknown encoding", Slot::kSound, "BELL.WAV", WaveOfNoEncoding(),
         "cannot play", "no WAV sound"},
        {"text named as a WAV", Slot::kSound, "BELL.WAV", "Ding, dong.\r\n", "cannot play",
         "no WAV sound"},
        {"text named as MIDI music", Slot::kMusic, "THEME.MID", "Tra la la.\r\n", "cannot play",
         "the kind of sound is not known"},
    };
}

std::string Described(Slot slot, const std::string& name, const std::string& title) {
    switch (slot) {
        case Slot::kBackground:
            return "the background picture \"" + name + "\"";
        case Slot::kMusic:
            return "the music \"" + name + "\"";
        case Slot::kPicture:
            return "the picture \"" + name + "\" of chapter 1 \"" + title + "\"";
        case Slot::kSound:
            break;
    }
    return "the sound \"" + name + "\" of chapter 1 \"" + title + "\"";
}

class QuireJudgeTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        if (!PictureToolBuilt()) GTEST_SKIP() << "quire-picture is not built here (QUIRE_GUI=OFF)";
    }

    std::vector<std::string> Entries(const fs::path& directory) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(directory)) {
            names.push_back(fs::relative(entry.path(), directory));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Each item put into the sample book in its slot: check names it at its name line with the
// reader's verdict, or says ok.
TEST_F(QuireJudgeTest, CheckJudgesEveryItemAsTheReaderWould) {
    for (const JudgeCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        BookSource book = SampleBook();
        BookItemSource item{c.name, "", 0, -1, c.bytes};
        int line = 0;
        switch (c.slot) {
            case Slot::kBackground:
                book.background = item, line = 5;
                break;
            case Slot::kMusic:
                book.music = item, line = 8;
                break;
            case Slot::kPicture:
                book.chapters[0].picture = item, line = 18;
                break;
            case Slot::kSound:
                book.chapters[0].sound = item, line = 21;
                break;
        }
        ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
        const std::string before = ReadFile(Path("book"));
        ToolRun run = Quire({"check", "book"});
        EXPECT_EQ(ReadFile(Path("book")), before);
        const size_t firstLineEnd = run.out.find('\n');
        ASSERT_NE(firstLineEnd, std::string::npos) << run.out;
        const std::string rest = run.out.substr(firstLineEnd + 1);
        if (*c.verdict == '\0') {
            EXPECT_EQ(run.exitCode, 0) << run.out;
            EXPECT_EQ(rest, "book: ok\n");
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        const std::string expected = "book:" + std::to_string(line) + ": the reader " + c.verdict +
                                     " " + Described(c.slot, c.name, "The Keeper") + ": ";
        EXPECT_TRUE(rest.starts_with(expected)) << rest;
        EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
        EXPECT_NE(rest.find(c.reason), std::string::npos) << rest;
    }
}

// The same items in a manifest: make fails with the same verdict at the item's manifest line,
// and leaves no book and no temporary file; the inputs stay as they were.
TEST_F(QuireJudgeTest, MakeRefusesWhatTheReaderWouldRefuse) {
    WriteFile(Path("in/one.txt"), "The first chapter.\n");
    for (const JudgeCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("out"));
        fs::create_directories(Path("out"));
        fs::remove_all(Path("in/items"));
        WriteFile(Path("in/items/" + c.name), c.bytes);
        const std::string path = "items/" + c.name;
        std::string manifest = "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";
        int line = 0;
        if (c.slot == Slot::kBackground || c.slot == Slot::kMusic) {
            manifest += std::string(c.slot == Slot::kMusic ? "music" : "background") + " = \"" +
                        path + "\"\n";
            line = 4;
        }
        manifest += "[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\n";
        if (c.slot == Slot::kPicture || c.slot == Slot::kSound) {
            manifest += std::string(c.slot == Slot::kPicture ? "picture" : "sound") + " = \"" +
                        path + "\"\n";
            line = 7;
        }
        WriteFile(Path("in/book.toml"), manifest);
        const std::vector<std::string> inputs = Entries(Path("in"));
        const std::string itemBytes = ReadFile(Path("in/items/" + c.name));

        ToolRun make = Quire({"make", "in/book.toml", "-o", "out/book", "--reader", "reader"});
        EXPECT_EQ(Entries(Path("in")), inputs);
        EXPECT_EQ(ReadFile(Path("in/items/" + c.name)), itemBytes);
        if (*c.verdict == '\0') {
            EXPECT_EQ(make.exitCode, 0) << make.err;
            EXPECT_EQ(make.err, "");
            EXPECT_EQ(Entries(Path("out")), std::vector<std::string>{"book"});
            continue;
        }
        EXPECT_EQ(make.exitCode, 1);
        const std::string expected = "quire make: in/book.toml:" + std::to_string(line) +
                                     ": the reader " + c.verdict + " " +
                                     Described(c.slot, path, "One") + ": ";
        EXPECT_TRUE(make.err.starts_with(expected)) << make.err;
        EXPECT_NE(make.err.find(c.reason), std::string::npos) << make.err;
        EXPECT_EQ(make.out, "");
        EXPECT_EQ(Entries(Path("out")), std::vector<std::string>{});  // no book, no temporary
    }
}

// Thousands of items go through one judge, fed as they come: every bad one among them is
// named, in the order of the book, and nothing waits on a full pipe.
TEST_F(QuireJudgeTest, OneJudgeForThousandsOfItems) {
    BookSource book;
    book.title = "Many";
    book.windowColour = "navy";
    book.textColour = "white";
    const std::string picture = BitmapFile(2, 2);
    const std::string sound = WaveFile(16);
    constexpr int kChapters = 2500;
    for (int i = 1; i <= kChapters; ++i) {
        BookChapterSource chapter;
        chapter.title = "C" + std::to_string(i);
        chapter.text.bytes = "x";
        const bool bad = i % 1000 == 0;
        chapter.picture = {"P.BMP", "", 0, -1,
                           bad ? "BM" + PatternBytes(40, uint32_t(i)) : picture};
        chapter.sound = {"S.WAV", "", 0, -1, bad ? std::string("not a sound") : sound};
        book.chapters.push_back(chapter);
    }
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    ToolRun run = Quire({"check", "book"});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> problems;
    for (size_t at = run.out.find('\n') + 1; at < run.out.size();) {
        const size_t end = run.out.find('\n', at);
        problems.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(problems.size(), 4u) << run.out;
    for (int k = 0; k < 2; ++k) {
        const int chapter = (k + 1) * 1000;
        const int nameLine = 13 + 10 * (chapter - 1) + 5;
        const std::string of =
            " of chapter " + std::to_string(chapter) + " \"C" + std::to_string(chapter) + "\": ";
        EXPECT_TRUE(problems[size_t(2 * k)].starts_with(
            "book:" + std::to_string(nameLine) + ": the reader cannot show the picture \"P.BMP\"" +
            of))
            << problems[size_t(2 * k)];
        EXPECT_TRUE(problems[size_t(2 * k + 1)].starts_with(
            "book:" + std::to_string(nameLine + 3) +
            ": the reader cannot play the sound \"S.WAV\"" + of))
            << problems[size_t(2 * k + 1)];
    }
}

// Without quire-picture beside it (or where it is installed), check does not pass a book it
// could not judge, and says why; make still makes the book and warns.
TEST_F(QuireJudgeTest, WithoutTheJudgeCheckSaysSoAndMakeWarns) {
    fs::create_directories(Path("tools"));
    fs::copy_file(fs::path(QUIRE_BIN_DIR) / "quire", Path("tools/quire"));
    ASSERT_TRUE(WriteBook(reader_, SampleBook(), Path("book")).ok());
    ToolRun check = Run(Path("tools/quire").string(), {"check", Path("book").string()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find(": 5 pictures and sounds were not judged: there is no " +
                             Path("tools/quire-picture").string()),
              std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find(": ok"), std::string::npos) << check.out;

    WriteFile(Path("in/one.txt"), "One.\n");
    WriteFile(Path("in/pic.bmp"), BitmapFile(3, 3));
    WriteFile(Path("in/book.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\npicture = \"pic.bmp\"\n");
    ToolRun make =
        Run(Path("tools/quire").string(), {"make", Path("in/book.toml").string(), "-o",
                                           Path("made").string(), "--reader", reader_.string()});
    EXPECT_EQ(make.exitCode, 0) << make.err;
    EXPECT_NE(make.err.find("warning: 1 picture or sound was not judged: there is no "),
              std::string::npos)
        << make.err;
    EXPECT_TRUE(fs::exists(Path("made")));
}

// A judge that dies on an item names that item (the reader would likely die on it too) and a
// new judge goes on with the rest. Nothing real is known to end quire-picture, so a stand-in
// judge that ends itself on one name shows what quire does then.
TEST_F(QuireJudgeTest, AJudgeKilledOnAnItemNamesItAndTheRestIsJudged) {
    fs::create_directories(Path("tools"));
    fs::copy_file(fs::path(QUIRE_BIN_DIR) / "quire", Path("tools/quire"));
    // "BOOM.BMP" in hexadecimal, as the request line carries it.
    WriteFile(Path("tools/quire-picture"),
              "#!/bin/sh\n"
              "while read sequence role start end name; do\n"
              "  [ \"$name\" = 424F4F4D2E424D50 ] && kill -SEGV $$\n"
              "  [ \"$name\" = 4241442E424D50 ] && { echo \"$sequence refused bad\"; continue; }\n"
              "  echo \"$sequence ok\"\n"
              "done\n");
    fs::permissions(Path("tools/quire-picture"), fs::perms::owner_all);
    BookSource book = SampleBook();
    book.chapters[0].picture.name = "BOOM.BMP";
    book.chapters[1].picture.name = "BAD.BMP";
    ASSERT_TRUE(WriteBook(reader_, book, Path("book")).ok());
    ToolRun check = Run(Path("tools/quire").string(), {"check", Path("book").string()});
    EXPECT_EQ(check.exitCode, 1);
    const std::string judge = Path("tools/quire-picture").string();
    const std::string book1 = Path("book").string();
    EXPECT_EQ(check.out.substr(check.out.find('\n') + 1),
              book1 + ":18: the picture \"BOOM.BMP\" of chapter 1 \"The Keeper\" ended the judge " +
                  judge + " (signal 11): the reader may well end on it too\n" + book1 +
                  ":28: the reader cannot show the picture \"BAD.BMP\" of chapter 2 \"Na\xC3\xAFve "
                  "storm\": bad\n");
}

// A judge that gives no answer on an item within the time limit (as the reader would hang on
// it) is stopped; the item is named and a new judge goes on with the rest. The stand-in
// judge hangs on one name, as nothing real is known to hang quire-picture.
TEST_F(QuireTest, AnItemThatHangsTheJudgeIsNamedAndTheRestIsJudged) {
    const fs::path judgeProgram = Path("quire-picture");
    // "SLOW.BMP" and "BAD.BMP" in hexadecimal, as the request line carries them.
    WriteFile(judgeProgram,
              "#!/bin/sh\n"
              "while read sequence role start end name; do\n"
              "  [ \"$name\" = 534C4F572E424D50 ] && exec sleep 600\n"
              "  [ \"$name\" = 4241442E424D50 ] && { echo \"$sequence refused bad\"; continue; }\n"
              "  echo \"$sequence ok\"\n"
              "done\n");
    fs::permissions(judgeProgram, fs::perms::owner_all);
    std::vector<ItemProblem> problems;
    ItemJudge judge(
        judgeProgram, Path("book"),
        [&](const ItemProblem& problem) { problems.push_back(problem); },
        std::chrono::milliseconds(1000));
    int chapter = 0;
    for (const char* name : {"GOOD.BMP", "SLOW.BMP", "BAD.BMP", "GOOD.BMP"}) {
        ++chapter;
        ItemToJudge item;
        item.name = name;
        item.range = ItemRange{0, 10};
        item.chapter = chapter;
        item.chapterTitle = "Part " + std::to_string(chapter);
        item.line = 10 * chapter;
        ASSERT_TRUE(judge.Add(std::move(item)).ok());
    }
    ASSERT_TRUE(judge.Finish().ok());
    EXPECT_EQ(judge.judgedCount(), 4);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 20);
    EXPECT_EQ(problems[0].message,
              "the picture \"SLOW.BMP\" of chapter 2 \"Part 2\" kept the judge " +
                  judgeProgram.string() +
                  " busy for over 1 s, so it was stopped: the reader may "
                  "well hang on it too");
    EXPECT_EQ(problems[1].message,
              "the reader cannot show the picture \"BAD.BMP\" of chapter 3 \"Part 3\": bad");
}

// Where the session names no runtime directory (cron, a bare shell) the picture helper makes
// its own for the run and removes it: the toolkit's complaint about the missing one never
// reaches the helper's standard error, which quire puts into its reports, and nothing is left
// in TMPDIR.
TEST_F(QuireJudgeTest, ThePictureHelperNeedsNoRuntimeDirectoryAndLeavesNone) {
    const fs::path tmp = Path("tmp");
    fs::create_directories(tmp);
    const EnvironmentSetting tmpdir("TMPDIR", tmp.c_str());
    const EnvironmentSetting runtime("XDG_RUNTIME_DIR", nullptr);
    WriteFile(Path("bad.png"), "not a picture");
    WriteFile(Path("good.bmp"), BitmapFile(4, 3));
    const std::string helper = (fs::path(QUIRE_BIN_DIR) / "quire-picture").string();
    const ToolRun good = Run(helper, {"png", Path("good.bmp").string(), Path("good.png").string()});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.err, "");
    const ToolRun bad = Run(helper, {"bmp", Path("bad.png").string(), Path("bad.bmp").string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.find("XDG_RUNTIME_DIR"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("runtime"), std::string::npos) << bad.err;
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::begin(fs::directory_iterator(tmp))->path();
}

}  // namespace
}  // namespace quire::test
