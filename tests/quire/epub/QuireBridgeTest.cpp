// quire export, import and open on real books made by the writer, real pictures and sounds,
// EPUBs written by another program; exported EPUBs validated by epubcheck where installed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "container/ReplacingFile.h"
#include "quire/epub/EpubArchive.h"
#include "quire/epub/EpubPackage.h"
#include "quire/formats/ZipWriter.h"
#include "runtime/CodePage.h"

namespace quire::test {
namespace {

const std::string kShared = QUIRE_SHARED_TESTDATA;
const std::string kSource = QUIRE_SOURCE_DIR;

// What a book holds as the reader reads it: title, and per chapter its title and text bytes.
struct BookTexts {
    std::string title;
    std::vector<std::pair<std::string, std::string>> chapters;
};

BookTexts ReadBookTexts(const fs::path& book) {
    BookTexts texts;
    BookSession view(book.string());
    Status status = view.Open();
    EXPECT_TRUE(status.ok()) << status.message();
    if (!status.ok()) return texts;
    view.ReadBook();
    texts.title = view.header().title;
    for (size_t i = 0; i < view.chapterTitles().size(); ++i) {
        std::string bytes;
        EXPECT_TRUE(view.ReadChapterText(view.ReadRecord(int(i)).text, &bytes).ok());
        texts.chapters.emplace_back(view.chapterTitles()[i], bytes);
    }
    return texts;
}

// The package of an EPUB and its entries' names.
struct EpubContents {
    EpubPackage package;
    std::map<std::string, std::string> mediaTypes;  // path -> media type
};

EpubContents ReadEpub(const fs::path& epub) {
    EpubContents contents;
    EpubArchive archive;
    EXPECT_TRUE(archive.OpenFile(epub.string()).ok());
    Status status = ReadEpubPackage(archive, &contents.package);
    EXPECT_TRUE(status.ok()) << status.message();
    for (const auto& [id, item] : contents.package.items) {
        contents.mediaTypes[item.path] = item.mediaType;
        EXPECT_TRUE(archive.Has(item.path)) << item.path;
    }
    return contents;
}

BookItemSource FileItem(const std::string& name, const std::string& path) {
    BookItemSource item;
    item.name = name;
    item.filePath = path;
    return item;
}

class QuireBridgeTest : public QuireTest {
protected:
    // Export and import draw and convert pictures with quire-picture, which is built with the
    // window layers; a build without them (the sanitizer build of the tool) skips these.
    void SetUp() override {
        QuireTest::SetUp();
        if (!fs::exists(fs::path(QUIRE_BIN_DIR) / "quire-picture"))
            GTEST_SKIP() << "quire-picture is not built here (QUIRE_GUI=OFF)";
    }

public:  // for the book makers of the case table
    // The sample book with its real pictures (24-bit and 8-bit bitmaps, a metafile) and
    // sounds (WAV and MIDI), made by the project's scripts and `quire make`.
    fs::path MakeSampleBook() {
        fs::path out = Path("sample-out");
        std::string scripts = kSource + "/scripts/";
        std::string command = "python3 " + scripts + "make-sample-pictures " + out.string() +
                              " >/dev/null && python3 " + scripts + "make-sounds " + out.string() +
                              " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        fs::copy(kSource + "/samples/text", Path("text"));
        std::string manifest = ReadFile(kSource + "/samples/book.toml");
        for (size_t at; (at = manifest.find("\"out/")) != std::string::npos;) {
            manifest.replace(at, 5, "\"sample-out/");
        }
        WriteFile(Path("sample.toml"), manifest);
        ToolRun make = Quire({"make", "sample.toml", "-o", "sample-book", "--reader", "reader"});
        EXPECT_EQ(make.exitCode, 0) << make.err;
        return Path("sample-book");
    }

    // Every kind of item: an RLE bitmap cover, a metafile, WAV and MIDI, a chapter whose text
    // XML cannot hold as it is (a Ctrl-Z, markup characters) and an empty chapter.
    fs::path MakeEveryKindBook() {
        std::string sounds = kSource + "/scripts/make-sounds " + Path("snd").string();
        EXPECT_EQ(std::system(("python3 " + sounds + " >/dev/null").c_str()), 0);
        BookSource book;
        book.title = "Every Kind";
        book.subtitle = "RLE, metafile, WAV and MIDI";
        book.windowColour = "teal";
        book.textColour = "yellow";
        book.allowCopy = book.allowPrint = true;
        book.background = FileItem("COVER.BMP", kShared + "/bmp/rle8.bmp");
        book.music = FileItem("C:\\MUSIC\\TUNE.MID", Path("snd/tune.mid").string());
        BookChapterSource one;
        one.title = "Shapes <&> \x93quoted\x94";
        one.text.bytes = "if a < b && c > d\r\n\tindented\r\n\r\n\r\nend\x1A";
        one.picture = FileItem("SHAPES.WMF", kShared + "/wmf/lo74-svg-shapes.wmf");
        one.sound = FileItem("BELL.WAV", Path("snd/bell.wav").string());
        BookChapterSource two;
        two.title = "";
        book.chapters = {one, two};
        EXPECT_TRUE(WriteBook(reader_.string(), book, Path("every-kind").string()).ok());
        return Path("every-kind");
    }

    // A book laid out by another program: its own executable in front, items in another
    // order with gaps between them, printing forbidden.
    fs::path MakeOldLayoutBook() {
        std::string file = "MZ" + PatternBytes(9000, 7);
        auto store = [&](const std::string& bytes) {
            file += PatternBytes(11, 8);  // a gap no writer of ours leaves
            std::pair<size_t, size_t> range{file.size(), file.size() + bytes.size()};
            file += bytes;
            return std::to_string(range.first) + "\r\n" + std::to_string(range.second) + "\r\n";
        };
        std::string second = store("The second chapter, stored first.\r\n");
        std::string first = store("The first chapter.\r\nIt has two lines.\r\n");
        std::string picture = store(ReadFile(kShared + "/bmp/bmp4.bmp"));
        std::string block =
            "Old Book\r\nFrom 1994\r\nsilver\r\nblack\r\n[none]\r\n0\r\n0\r\n"
            "[none]\r\n0\r\n0\r\n1\r\n0\r\n1\r\n";
        block += "First\r\nC:\\BOOK\\ONE.TXT\r\n" + first + "C:\\PICS\\OLD.BMP\r\n" + picture +
                 "[none]\r\n0\r\n0\r\n";
        block +=
            "Second\r\nC:\\BOOK\\TWO.TXT\r\n" + second + "[none]\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n";
        file += block;
        for (int k = 0; k < 4; ++k) file += char((block.size() >> (8 * k)) & 0xFF);
        file += "jjjj";
        WriteFile(Path("old.exe"), file);
        return Path("old.exe");
    }
};

// Each book exports to an EPUB whose package names its title, subtitle, cover, chapters, PNG
// pictures and sounds, and which epubcheck accepts without an error or a warning.
TEST_F(QuireBridgeTest, ExportedBooksAreValidEpubs) {
    struct Case {
        const char* what;
        fs::path (QuireBridgeTest::*make)();
        std::vector<std::string> extraArgs;
        size_t chapters;
        size_t pictures;  // PNGs, the cover included
        bool cover;
        std::vector<std::string> soundTypes;  // MIDI comes as Ogg where FluidSynth is installed
    };
    const bool fluidsynth = ::access("/usr/bin/fluidsynth", X_OK) == 0;
    const Case cases[] = {
        {"sample book",
         &QuireBridgeTest::MakeSampleBook,
         {},
         4,
         3,
         true,
         {"audio/ogg", "audio/wav"}},
        {"every kind of item",
         &QuireBridgeTest::MakeEveryKindBook,
         {},
         2,
         2,
         true,
         {"audio/ogg", "audio/wav"}},
        {"old layout, printing forbidden",
         &QuireBridgeTest::MakeOldLayoutBook,
         {"--ignore-permissions"},
         2,
         1,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path book = (this->*c.make)();
        BookTexts texts = ReadBookTexts(book);
        std::vector<std::string> args = {"export", book.string(), "-o", "out.epub"};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        ToolRun run = Quire(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        EpubContents epub = ReadEpub(Path("out.epub"));
        EXPECT_FALSE(epub.package.title.empty());
        EXPECT_EQ(epub.package.toc.size(), c.chapters);
        for (size_t i = 0; i < texts.chapters.size() && i < epub.package.toc.size(); ++i) {
            if (!texts.chapters[i].first.empty()) {
                EXPECT_EQ(epub.package.toc[i].title,
                          DecodeWindows1252ToUtf8(texts.chapters[i].first));
            }
        }
        size_t pictures = 0;
        std::vector<std::string> soundTypes;
        for (const auto& [path, type] : epub.mediaTypes) {
            pictures += type == "image/png";
            if (type.starts_with("audio/")) soundTypes.push_back(type);
        }
        std::sort(soundTypes.begin(), soundTypes.end());
        std::vector<std::string> expectedSounds = c.soundTypes;
        if (!fluidsynth) std::erase(expectedSounds, "audio/ogg");
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(soundTypes, expectedSounds);
        EXPECT_EQ(!epub.package.coverPath.empty(), c.cover);

        int exitCode = -1;
        std::optional<std::string> verdict = Epubcheck(Path("out.epub"), &exitCode);
        if (!verdict) continue;  // epubcheck not installed: the structure above still counts
        EXPECT_EQ(exitCode, 0) << *verdict;
        EXPECT_NE(verdict->find("0 fatals / 0 errors / 0 warnings"), std::string::npos) << *verdict;
    }
}

// A book that forbids copying or printing is refused without the flag (nothing written), and
// exported with it, the command saying what it does.
TEST_F(QuireBridgeTest, ForbiddenBooksNeedTheFlagAndAreNamed) {
    fs::path book = MakeOldLayoutBook();
    ToolRun refused = Quire({"export", book.string(), "-o", "out.epub"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("forbids printing"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--ignore-permissions"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(Path("out.epub")));

    ToolRun forced = Quire({"export", book.string(), "-o", "out.epub", "--ignore-permissions"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find("forbids printing; exporting it all the same"), std::string::npos)
        << forced.err;
    EXPECT_TRUE(fs::exists(Path("out.epub")));
}

// The same book gives the same EPUB under any time zone: the archive's times are the book's
// time in UTC (a zone 14 hours east and one 10 hours west put the local date a day apart).
TEST_F(QuireBridgeTest, ExportIsTheSameUnderEveryTimeZone) {
    BookSource source = SampleBook();
    source.music = {};  // MIDI becomes Ogg, whose stream serial number is drawn at random
    ASSERT_TRUE(WriteBook(reader_.string(), source, Path("book").string()).ok());
    const time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("book").c_str(), times, 0), 0);
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    std::vector<std::string> epubs;
    for (const char* zone : {"EAST-14", "WEST+10", "UTC0"}) {
        ::setenv("TZ", zone, 1);
        ToolRun run =
            Quire({"export", "book", "-o", std::string(zone) + ".epub", "--ignore-permissions"});
        EXPECT_EQ(run.exitCode, 0) << zone << ": " << run.err;
        epubs.push_back(ReadFile(Path(std::string(zone) + ".epub")));
    }
    if (saved) {
        ::setenv("TZ", savedZone.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ASSERT_GT(epubs[0].size(), 30u);
    EXPECT_TRUE(epubs[0] == epubs[1] && epubs[1] == epubs[2]) << "the archives differ";
    // The first local header's time and date (offsets 10 and 12): 22:13:20 on 2023-11-14.
    auto word = [&](size_t at) {
        return unsigned(uint8_t(epubs[0][at]) | uint8_t(epubs[0][at + 1]) << 8);
    };
    EXPECT_EQ(word(10), (22u << 11) | (13u << 5) | (20u / 2));
    EXPECT_EQ(word(12), ((2023u - 1980) << 9) | (11u << 5) | 14u);
}

// MIDI without a sound font to render it is left out with a warning; the rest goes on.
TEST_F(QuireBridgeTest, MidiWithoutASoundFontIsLeftOutWithAWarning) {
    fs::path book = MakeEveryKindBook();
    ToolRun run =
        Quire({"export", book.string(), "-o", "out.epub", "--soundfont", "/nonexistent.sf2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("the background music (MIDI) left out"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("chapter 1: 1 control characters left out"), std::string::npos)
        << run.err;
    EpubContents epub = ReadEpub(Path("out.epub"));
    for (const auto& [path, type] : epub.mediaTypes) EXPECT_NE(type, "audio/ogg") << path;
    EXPECT_EQ(epub.mediaTypes.count("OEBPS/sounds/chapter-001.wav"), 1u);

    EpubArchive archive;
    ASSERT_TRUE(archive.OpenFile(Path("out.epub").string()).ok());
    // The book's colours (teal window, yellow text) are the style sheet's.
    std::string css;
    ASSERT_TRUE(archive.Read("OEBPS/style.css", &css).ok());
    EXPECT_NE(css.find("body { background-color: #008080; color: #ffff00; }"), std::string::npos)
        << css;
    // The metafile is drawn at its natural size: its placeable frame at 96 pixels per inch.
    std::string wmf = ReadFile(kShared + "/wmf/lo74-svg-shapes.wmf");
    auto word = [&](size_t at) { return int(uint8_t(wmf[at]) | uint8_t(wmf[at + 1]) << 8); };
    const double inch = word(14);
    std::string png;
    ASSERT_TRUE(archive.Read("OEBPS/images/chapter-001.png", &png).ok());
    auto big = [&](size_t at) {
        return int(uint8_t(png[at]) << 24 | uint8_t(png[at + 1]) << 16 | uint8_t(png[at + 2]) << 8 |
                   uint8_t(png[at + 3]));
    };
    ASSERT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(big(16), std::lround((word(10) - word(6)) * 96 / inch));
    EXPECT_EQ(big(20), std::lround((word(12) - word(8)) * 96 / inch));
}

// make -> export -> import -> make gives every chapter its text back byte for byte, whatever
// the text holds: Windows-1252 letters, markup characters, tabs, leading and repeated spaces,
// runs of blank lines, no line end at the end, an empty text.
TEST_F(QuireBridgeTest, RoundTripKeepsEveryChapterTextByteForByte) {
    BookSource book;
    book.title = "Round \x80 Trip";
    book.subtitle = "Sub";
    book.windowColour = "white";
    book.textColour = "black";
    book.allowCopy = book.allowPrint = true;
    const std::vector<std::string> texts = {
        "Plain line.\r\n",
        "Caf\xE9, \x93quoted\x94 \x85 \x80 5 < 6 && 7 > 3 \"'\r\n",
        "  two leading spaces\r\n\tand a tab\r\ninner   spaces   kept  \r\n",
        "para one\r\n\r\n\r\n\r\npara two after three blank lines\r\n",
        "no line end at the end",
        "",
        "\r\n\r\nstarts with blank lines",
        "Title Repeated\r\nText under a first line that equals the title.\r\n",
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        BookChapterSource chapter;
        chapter.title = i + 1 == texts.size() ? "Title Repeated" : "Chapter " + std::to_string(i);
        chapter.text.bytes = texts[i];
        book.chapters.push_back(chapter);
    }
    ASSERT_TRUE(WriteBook(reader_.string(), book, Path("book").string()).ok());
    ToolRun exported = Quire({"export", "book", "-o", "book.epub"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    ToolRun imported = Quire({"import", "book.epub", "-o", "back.toml"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    ToolRun made = Quire({"make", "back.toml", "-o", "back", "--reader", "reader"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    BookTexts before = ReadBookTexts(Path("book"));
    BookTexts after = ReadBookTexts(Path("back"));
    EXPECT_EQ(after.title, before.title);
    ASSERT_EQ(after.chapters.size(), before.chapters.size());
    for (size_t i = 0; i < before.chapters.size(); ++i) {
        SCOPED_TRACE("chapter " + std::to_string(i + 1));
        EXPECT_EQ(after.chapters[i].first, before.chapters[i].first);
        EXPECT_EQ(after.chapters[i].second, before.chapters[i].second);
    }
}

// The sample book with its pictures and sounds comes back with every text, picture and sound.
TEST_F(QuireBridgeTest, SampleBookRoundTripKeepsTextsPicturesAndSounds) {
    fs::path book = MakeSampleBook();
    ASSERT_EQ(Quire({"export", book.string(), "-o", "sample.epub"}).exitCode, 0);
    ToolRun imported = Quire({"import", "sample.epub", "-o", "back.toml"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.err,
              "quire import: Carried over: 4 chapters, 3 pictures, 2 sounds. Nothing left out.\n");
    ASSERT_EQ(Quire({"make", "back.toml", "-o", "back", "--reader", "reader"}).exitCode, 0);
    BookTexts before = ReadBookTexts(book);
    BookTexts after = ReadBookTexts(Path("back"));
    EXPECT_EQ(after.chapters, before.chapters);
    ToolRun list = Quire({"list", "back"});
    EXPECT_NE(list.out.find("window colour: \"navy\""), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("text colour:   \"white\""), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("background:    \"back-items/cover.png\""), std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("music:         \"back-items/music."), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("picture:     \"back-items/picture-002.png\""), std::string::npos);
    EXPECT_NE(list.out.find("sound:       \"back-items/sound-002.wav\""), std::string::npos);
    EXPECT_EQ(ReadFile(Path("back-items/sound-002.wav")), ReadFile(Path("sample-out/bell.wav")));
    EXPECT_EQ(ReadFile(Path("back-items/cover.png")).substr(1, 3), "PNG");
}

// EPUBs written by another program (tests/data/epub/README.md): chapters from the reading
// order, titles from the NCX or the navigation document, the cover as the background, and
// what plain text cannot hold named in the report.
TEST_F(QuireBridgeTest, ImportsEpubsFromAnotherProgram) {
    struct Case {
        const char* file;
        std::vector<std::string> titles;
        bool background;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"harbour.epub",
         {"Calm Water", "The Fog", "Clear Again"},
         true,
         {"tables flattened to plain lines (1): chapter 2"}},
        {"harbour-plain.epub",
         {"Start"},
         false,
         {"tables flattened to plain lines (1): chapter 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(Path("book-items"));
        fs::copy_file(kSource + "/tests/data/epub/" + c.file, Path(c.file),
                      fs::copy_options::overwrite_existing);
        ToolRun imported = Quire({"import", c.file, "-o", "book.toml"});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        std::string report = ReadFile(Path("book-items/import-report.txt"));
        for (const std::string& line : c.reported) {
            EXPECT_NE(imported.err.find(line), std::string::npos) << imported.err;
            EXPECT_NE(report.find(line), std::string::npos) << report;
        }
        ToolRun made = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        ToolRun list = Quire({"list", "book"});
        EXPECT_NE(list.out.find("title:         \"The Harbour Log\""), std::string::npos)
            << list.out;
        EXPECT_NE(list.out.find("chapters:      " + std::to_string(c.titles.size())),
                  std::string::npos)
            << list.out;
        for (size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_NE(
                list.out.find("chapter " + std::to_string(i + 1) + ": \"" + c.titles[i] + "\""),
                std::string::npos)
                << list.out;
        }
        EXPECT_EQ(list.out.find("background:    \"book-items/cover.") != std::string::npos,
                  c.background)
            << list.out;
    }
    // Text as paragraphs with a blank line between them; the heading that repeats the title
    // is not text; curly quotes and dashes survive in Windows-1252.
    BookTexts texts = ReadBookTexts(Path("book"));
    ASSERT_EQ(texts.chapters.size(), 1u);
    EXPECT_TRUE(texts.chapters[0].second.starts_with(
        "Calm Water\r\n\r\nThe boats came home at dusk, one after another, their lamps "
        "swinging.\r\n\r\nNobody spoke of the weather. It had been kind all week, and the harbour "
        "master wrote \x93"
        "calm\x94 in the log"))
        << texts.chapters[0].second;
}

// An EPUB 3 made here with what plain text cannot hold: two chapters inside one page (split
// at the anchor the navigation points to), HTML's named entities, characters outside
// Windows-1252 (which make it a Unicode book), a table, a footnote, a second picture, a video, a
// font, a navigation entry that points nowhere. Each is carried over or named in the report, never
// silently dropped.
TEST_F(QuireBridgeTest, ImportNamesEverythingItCannotCarryOver) {
    const std::string xhtml =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
        "<head><title>t</title><style>p{}</style></head><body>";
    const std::string nav =
        xhtml +
        "<nav epub:type=\"toc\"><ol><li><a href=\"a.xhtml\">One</a></li>"
        "<li><a href=\"a.xhtml#two\">Two</a></li><li><a href=\"b.xhtml\">Three</a></li>"
        "<li><a href=\"missing.xhtml\">Ghost</a></li></ol></nav></body></html>";
    const std::string a =
        xhtml +
        "<h1>One</h1><p>First   para&nbsp;<br/>  second line</p>"
        "<p>\xCE\xA9 omega \xE2\x86\x92 arrow</p>"
        "<table><tr><td>A</td><td>B</td></tr><tr><td>C</td><td>D</td></tr></table>"
        "<img src=\"img/a.png\"/><p><img src=\"img/b.png\"/></p>"
        "<h2 id=\"two\">Two</h2><p>Second <em>chapter</em>.</p>"
        "<aside epub:type=\"footnote\"><p>A note.</p></aside></body></html>";
    const std::string b = xhtml +
                          "<p>Three text</p><audio src=\"snd/x.mp3\"/>"
                          "<video src=\"v.mp4\"/></body></html>";
    const std::string opf =
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Made Here</dc:title>"
        "</metadata><manifest>"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>"
        "<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"b\" href=\"b.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"f\" href=\"fonts/f.ttf\" media-type=\"font/ttf\"/>"
        "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>";
    // An ID3 tag of no frames, then ten silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz,
    // 417 bytes each): a sound the reader's decoder opens.
    std::string mp3("ID3\x03\0\0\0\0\0\0", 10);
    for (int frame = 0; frame < 10; ++frame)
        mp3 += std::string("\xFF\xFB\x90\0", 4) + std::string(413, '\0');
    ReplacingFile made(Path("made.epub"));
    ASSERT_TRUE(made.Open().ok());
    ZipWriter zip(made, 0);
    ASSERT_TRUE(zip.Add("mimetype", "application/epub+zip", true).ok());
    ASSERT_TRUE(
        zip.Add("META-INF/container.xml",
                "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                "<rootfile full-path=\"EPUB/package.opf\"/></rootfiles></container>")
            .ok());
    ASSERT_TRUE(zip.Add("EPUB/package.opf", opf).ok());
    ASSERT_TRUE(zip.Add("EPUB/nav.xhtml", nav).ok());
    ASSERT_TRUE(zip.Add("EPUB/a.xhtml", a).ok());
    ASSERT_TRUE(zip.Add("EPUB/b.xhtml", b).ok());
    ASSERT_TRUE(zip.Add("EPUB/img/a.png", ReadFile(kShared + "/bmp/bmp4.ref.png")).ok());
    ASSERT_TRUE(zip.Add("EPUB/img/b.png", ReadFile(kShared + "/bmp/bmp8.ref.png")).ok());
    ASSERT_TRUE(zip.Add("EPUB/snd/x.mp3", mp3).ok());
    ASSERT_TRUE(zip.Add("EPUB/fonts/f.ttf", "font").ok());
    ASSERT_TRUE(zip.Finish().ok());
    ASSERT_TRUE(made.Commit(/*executable=*/false).ok());

    ToolRun imported = Quire({"import", "made.epub", "-o", "made.toml"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    for (const char* line :
         {"Carried over: 3 chapters, 1 picture, 1 sound. Left out or changed: ",
          "A Unicode book: its text holds characters that Windows-1252 cannot hold (the first, "
          "U+03A9 '\xCE\xA9', in chapter 1 text)",
          "further pictures of a chapter left out (a chapter has one) (1): chapter 1",
          "tables flattened to plain lines (1): chapter 1",
          "footnotes kept as plain paragraphs where they stand (1): chapter 2",
          "videos or embedded objects left out (1): chapter 3",
          "fonts not carried over (the reader uses its own) (1): EPUB/fonts/f.ttf",
          "contents entries that point at no page or place of the reading order (1): "
          "\"Ghost\" (EPUB/missing.xhtml)"}) {
        EXPECT_NE(imported.err.find(line), std::string::npos) << line << "\n" << imported.err;
    }
    ASSERT_EQ(Quire({"make", "made.toml", "-o", "made", "--reader", "reader"}).exitCode, 0);
    BookTexts texts = ReadBookTexts(Path("made"));
    ASSERT_EQ(texts.chapters.size(), 3u);
    EXPECT_EQ(texts.chapters[0].first, "One");
    EXPECT_EQ(texts.chapters[0].second,
              "First para\xC2\xA0\r\nsecond line\r\n\r\n\xCE\xA9 omega \xE2\x86\x92 arrow\r\n\r\nA "
              "B\r\n\r\nC D\r\n");
    EXPECT_EQ(texts.chapters[1].first, "Two");
    EXPECT_EQ(texts.chapters[1].second, "Second chapter.\r\n\r\nA note.\r\n");
    EXPECT_EQ(texts.chapters[2].first, "Three");
    EXPECT_EQ(texts.chapters[2].second, "Three text\r\n");
    EXPECT_EQ(ReadFile(Path("made-items/picture-001.png")),
              ReadFile(kShared + "/bmp/bmp4.ref.png"));
    EXPECT_EQ(ReadFile(Path("made-items/sound-003.mp3")), mp3);
}

// Refusals: not an EPUB, an items directory in use, a missing -o.
TEST_F(QuireBridgeTest, RefusesWhatItCannotReadOrWrite) {
    WriteFile(Path("not.epub"), "plain text");
    ToolRun notZip = Quire({"import", "not.epub", "-o", "x.toml"});
    EXPECT_EQ(notZip.exitCode, 1);
    EXPECT_NE(notZip.err.find("not.epub: not a readable EPUB (zip) file"), std::string::npos)
        << notZip.err;
    EXPECT_FALSE(fs::exists(Path("x.toml")));
    EXPECT_FALSE(fs::exists(Path("x-items")));

    fs::copy_file(kSource + "/tests/data/epub/harbour.epub", Path("h.epub"));
    WriteFile(Path("h-items/keep.txt"), "mine");
    ToolRun busy = Quire({"import", "h.epub", "-o", "h.toml"});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("h-items: exists and is not an empty directory"), std::string::npos)
        << busy.err;
    EXPECT_EQ(ReadFile(Path("h-items/keep.txt")), "mine");

    EXPECT_EQ(Quire({"export", "book"}).exitCode, 2);
    ToolRun noBook = Quire({"export", "nothing", "-o", "x.epub"});
    EXPECT_EQ(noBook.exitCode, 1);
    EXPECT_FALSE(fs::exists(Path("x.epub")));
    // Writing over what is being read would lose it: the book, or the EPUB.
    fs::path book = MakeOldLayoutBook();
    const std::string bookBytes = ReadFile(book);
    ToolRun overBook =
        Quire({"export", book.string(), "-o", book.string(), "--ignore-permissions"});
    EXPECT_EQ(overBook.exitCode, 1);
    EXPECT_EQ(ReadFile(book), bookBytes);
    const std::string epubBytes = ReadFile(Path("h.epub"));
    EXPECT_EQ(Quire({"import", "h.epub", "-o", "./h.epub"}).exitCode, 1);
    EXPECT_EQ(ReadFile(Path("h.epub")), epubBytes);

    ToolRun openNothing = Quire({"open", "not.epub"});
    EXPECT_EQ(openNothing.exitCode, 1);
    EXPECT_NE(openNothing.err.find("quire open: not.epub: not a book"), std::string::npos)
        << openNothing.err;
}

}  // namespace
}  // namespace quire::test
