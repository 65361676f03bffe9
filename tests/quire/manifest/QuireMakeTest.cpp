// quire make: manifest in, book out; UTF-8 to Windows-1252; every refusal with its message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include <algorithm>

#include "QuireTestSupport.h"
#include "container/BookSession.h"
#include "quire/text/TextEncoding.h"

namespace quire::test {
namespace {

struct ConversionCase {
    const char* what;
    std::string utf8;
    std::string expected;  // Windows-1252; empty with an error expected
    int line = 0;
    int column = 0;
    const char* error = "";
};

TEST(TextEncodingTest, ChapterTextsBecomeWindows1252WithCrLf) {
    const ConversionCase cases[] = {
        {"plain ASCII, no line end", "abc", "abc"},
        {"LF, CR LF and lone CR all become CR LF", "a\nb\r\nc\rd\n\n", "a\r\nb\r\nc\r\nd\r\n\r\n"},
        {"byte-order mark dropped", "\xEF\xBB\xBFHi", "Hi"},
        {"letters and signs of the 80..9F row",
         "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", "caf\xE9 \x80 \x93q\x94"},
        {"undefined bytes keep their number", "\xC2\x81\xC2\x9D", "\x81\x9D"},
        {"Ctrl-Z and tab pass through", "a\x1A\tb", "a\x1A\tb"},
        {"no Windows-1252 form, column counts characters", "ab\n\xC3\xA9\xE4\xB8\xAD", "", 2, 2,
         "character U+4E2D '\xE4\xB8\xAD' has no Windows-1252 form"},
        {"emoji", "\n\n   \xF0\x9F\x98\x80", "", 3, 4, "U+1F600"},
        {"invalid UTF-8 byte", "ok\n\xFF", "", 2, 1, "byte FF is not valid UTF-8"},
        {"overlong form", "\xC0\xAF", "", 1, 1, "byte C0 is not valid UTF-8"},
        {"surrogate", "x\xED\xA0\x80", "", 1, 2, "byte ED is not valid UTF-8"},
        {"cut sequence at the end", "x\xE2\x82", "", 1, 2, "byte E2 is not valid UTF-8"},
    };
    // Each case goes through ChapterTextToWindows1252. Success and failure are told apart only by
    // c.line, so a failing case must give a nonzero line.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EncodingError error;
        std::optional<std::string> bytes = ChapterTextToWindows1252(c.utf8, &error);
        // The cases show the rules being tested: LF, CR LF and a lone CR all become CR LF. A
        // leading byte-order mark is dropped. Bytes with no defined letter in the 80..9F row keep
        // their number. Overlong forms, surrogates and a sequence cut off at the end are all
        // reported as the invalid byte that begins them.
        if (c.line == 0) {
            ASSERT_TRUE(bytes.has_value()) << error.what;
            EXPECT_EQ(*bytes, c.expected);
        } else {
            ASSERT_FALSE(bytes.has_value());
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.column, c.column);
            EXPECT_NE(error.what.find(c.error), std::string::npos) << error.what;
        }
    }
    // A title keeps its line feed; only chapter texts have their line ends changed.
    EXPECT_EQ(LineToWindows1252("a\nb", nullptr), std::optional<std::string>("a\nb"));
}

// Fixture with chapter texts and pictures under the test directory. It also has Entries, a
// snapshot of the directory used to prove that a refused make writes nothing.
class QuireMakeTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        // This text opens with a byte-order mark and holds a two-byte UTF-8 letter, so the book's
        // stored text shows that the mark was dropped, the letter was converted and the line ends
        // became CR LF.
        WriteFile(Path("text/one.txt"), "\xEF\xBB\xBFPremi\xC3\xA8re ligne\nsecond\n");
        // These bytes are Windows-1252 and not valid UTF-8, so they only pass make when the
        // chapter is marked text-encoding = "raw".
        WriteFile(Path("text/raw.txt"), "caf\xE9\n\x81");
        WriteFile(Path("pics/cover.bmp"), BitmapFile(10, 10));
        // A picture name with no extension, used by the refusal of an item name without a ".".
        WriteFile(Path("pics/cover"), "BM");  // a picture without an extension
    }

    // Sorted names of the top-level entries of dir_. A run that leaves any new file there, a
    // temporary one included, changes the list. The walk does not go into subdirectories.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One manifest uses most book-wide keys and two chapters, one of them raw. The book is then opened
// with BookSession to check that each value landed as the reader will see it.
TEST_F(QuireMakeTest, MakesABookTheReaderReads) {
    WriteFile(Path("book.toml"), R"(title = "Café “Noir”"
subtitle = "Two chapters"
window-colour = "white"
text-colour = "navy"
background = "pics/cover.bmp"
allow-print = true

[[chapter]]
title = "Première"
text = "text/one.txt"

[[chapter]]
title = "Raw"
text = "text/raw.txt"
text-encoding = "raw"
)");
    ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
    ASSERT_EQ(make.exitCode, 0) << make.err;
    EXPECT_EQ(make.out, "book: 2 chapters\n");

    struct stat info {};
    ASSERT_EQ(::stat(Path("book").c_str(), &info), 0);
    // The book must be runnable, since it begins with the reader program.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    // The book's first 4096 bytes must equal the whole reader file, which holds only if the book
    // starts with the reader and that file is at most 4096 bytes.
    EXPECT_EQ(ReadFile(Path("book")).substr(0, 4096), ReadFile(reader_));

    BookSession book(Path("book"));
    ASSERT_TRUE(book.Open().ok());
    book.ReadBook();
    // The title is stored in Windows-1252, so the accented letter and each curly quote become one
    // byte.
    EXPECT_EQ(book.header().title, "Caf\xE9 \x93Noir\x94");
    EXPECT_EQ(book.header().background.name, "pics/cover.bmp");
    EXPECT_TRUE(book.header().allowPrint);
    // allow-copy is left out of the manifest, so it reads back false, while allow-print was set.
    EXPECT_FALSE(book.header().allowCopy);
    ASSERT_EQ(book.chapterTitles().size(), 2u);
    EXPECT_EQ(book.chapterTitles()[0], "Premi\xE8re");
    // The record keeps the text's path as written in the manifest.
    EXPECT_EQ(book.ReadRecord(0).source, "text/one.txt");
    std::string text;
    ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(0).text, &text).ok());
    EXPECT_EQ(text, "Premi\xE8re ligne\r\nsecond\r\n");
    ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(1).text, &text).ok());
    EXPECT_EQ(text, "caf\xE9\n\x81");  // raw: not a byte changed
}

// Each refusal: exit code, a message naming the file and the fault, and no book (nor any
// temporary file) left behind.
TEST_F(QuireMakeTest, RefusesBadManifestsWithClearMessages) {
    const std::string head = "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";
    const std::string chapter = "\n[[chapter]]\ntitle = \"One\"\ntext = \"text/one.txt\"\n";
    // Left to choose, make writes a Unicode book for such characters; asked for Windows-1252
    // it refuses them.
    const std::string windows1252 = "encoding = \"windows-1252\"\n";
    // args empty means the usual make command. messageParts must each appear somewhere in stderr,
    // in any order.
    struct Case {
        const char* what;
        std::string manifest;
        std::vector<std::string> args;  // empty: make book.toml -o book --reader reader
        int exitCode;
        std::vector<std::string> messageParts;
    };
    // The messages give line and column where the manifest parser has them, such as 4:23 for the
    // value of replace-unencodable. Some key checks give only the line, such as book.toml:2 for a
    // colour name.
    const Case cases[] = {
        {"unknown colour name lists the sixteen",
         "title = \"T\"\nwindow-colour = \"grey\"\ntext-colour = \"white\"\n",
         {},
         1,
         {"book.toml:2: window-colour \"grey\" is not a colour name",
          "black navy green teal maroon olive gray silver blue lime aqua fuchsia red yellow "
          "white purple"}},
        {"colour names are case-sensitive",
         "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"White\"\n",
         {},
         1,
         {"book.toml:3: text-colour \"White\""}},
        {"misspelt key near a known one",
         "titel = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n",
         {},
         1,
         {"book.toml:1:1: unknown key 'titel' in the manifest (did you mean 'title'?)"}},
        {"misspelt chapter key",
         head + chapter + "pictrue = \"pics/a.bmp\"\n",
         {},
         1,
         {"book.toml:8:1: unknown key 'pictrue' in chapter 1 (did you mean 'picture'?)"}},
        {"missing manifest says why",
         head,
         {"make", "nowhere.toml", "-o", "book", "--reader", "reader"},
         1,
         {"quire make: nowhere.toml: cannot open the manifest: No such file or directory"}},
        {"every character without a Windows-1252 form, in one run, with the way out",
         "title = \"T\xE4\xB8\xAD\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n" +
             windows1252 + "\n[[chapter]]\ntitle = \"C\"\ntext = \"text/cjk.txt\"\n",
         {},
         1,
         {"quire make: book.toml:1: title: character U+4E2D '\xE4\xB8\xAD' has no Windows-1252 "
          "form (column 2 of the value)\n"
          "quire make: text/cjk.txt:2:3: character U+4E2D '\xE4\xB8\xAD' has no Windows-1252 "
          "form (chapter 1 text)\n"
          "quire make: text/cjk.txt:2:4: character U+0141 '\xC5\x81' has no Windows-1252 form "
          "(chapter 1 text)\n"
          "quire make: 3 characters have no Windows-1252 form; encoding = \"unicode\" in the "
          "manifest keeps them (a Unicode book), replace-unencodable = \"closest\" (or a "
          "character such as \"?\") replaces them\n"}},
        {"more than twenty are summed up",
         head + windows1252 + "\n[[chapter]]\ntitle = \"C\"\ntext = \"text/many.txt\"\n",
         {},
         1,
         {"text/many.txt:1:20: character", "... and 10 more\n",
          "quire make: 30 characters have no Windows-1252 form"}},
        {"a replacement Windows-1252 cannot hold",
         head + "replace-unencodable = \"\xE4\xB8\xAD\"\n" + chapter,
         {},
         1,
         {"book.toml:4:23: 'replace-unencodable' in the manifest must be \"closest\" or one "
          "character"}},
        // A line end, NUL or Ctrl-Z put in place of a character would break the lines or end
        // the text for the reader.
        {"a line end as the replacement",
         head + "replace-unencodable = \"\\r\"\n" + chapter,
         {},
         1,
         {"book.toml:4:23: 'replace-unencodable' in the manifest must be \"closest\" or one "
          "printable character, not a control character"}},
        {"a line feed as the replacement",
         head + "replace-unencodable = \"\\n\"\n" + chapter,
         {},
         1,
         {"'replace-unencodable' in the manifest must be \"closest\" or one printable"}},
        {"NUL as the replacement",
         head + "replace-unencodable = \"\\u0000\"\n" + chapter,
         {},
         1,
         {"'replace-unencodable' in the manifest must be \"closest\" or one printable"}},
        {"Ctrl-Z as the replacement",
         head + "replace-unencodable = \"\\u001A\"\n" + chapter,
         {},
         1,
         {"'replace-unencodable' in the manifest must be \"closest\" or one printable"}},
        {"character without a Windows-1252 form in a chapter text",
         head + windows1252 + "\n[[chapter]]\ntitle = \"C\"\ntext = \"text/cjk.txt\"\n",
         {},
         1,
         {"text/cjk.txt:2:3: character U+4E2D", "chapter 1 text"}},
        {"character without a Windows-1252 form in a title",
         head + windows1252 + "\n[[chapter]]\ntitle = \"\xE4\xB8\xAD\"\ntext = \"text/one.txt\"\n",
         {},
         1,
         {"book.toml:6: chapter 1 title: character U+4E2D"}},
        {"an encoding make does not know",
         head + "encoding = \"utf-16\"\n" + chapter,
         {},
         1,
         {"book.toml:4:12: 'encoding' in the manifest must be \"windows-1252\" or \"unicode\""}},
        {"missing picture file",
         head + chapter + "picture = \"pics/missing.bmp\"\n",
         {},
         1,
         {"book.toml:8: chapter 1 picture \"pics/missing.bmp\": No such file or directory"}},
        {"missing text file",
         head + "\n[[chapter]]\ntitle = \"C\"\ntext = \"nowhere.txt\"\n",
         {},
         1,
         {"chapter 1 text \"nowhere.txt\": No such file"}},
        {"bad TOML names line and column",
         "title = \"T\"\nwindow-colour = navy\n",
         {},
         1,
         {"book.toml:2:"}},
        {"misspelt key",
         head + "colour = \"red\"\n",
         {},
         1,
         {"book.toml:4:1: unknown key 'colour' in the manifest"}},
        {"wrong type",
         head + "allow-copy = \"yes\"\n",
         {},
         1,
         {"'allow-copy' in the manifest must be true or false"}},
        {"chapter without a text",
         head + "\n[[chapter]]\ntitle = \"C\"\n",
         {},
         1,
         {"chapter 1 has no 'text' file"}},
        {"item name the reader would take as absent",
         head + "background = \"pics/cover\"\n",
         {},
         1,
         {"background name \"pics/cover\" has no \".\""}},
        {"a \".\" only in a directory of the name",
         head + "music = \"pics/cover\"\nmusic-name = 'C:\\MUSIC.OLD\\THEME'\n",
         {},
         1,
         {"music name \"C:\\MUSIC.OLD\\THEME\" has no \".\" in its file name"}},
        {"missing title",
         "window-colour = \"navy\"\ntext-colour = \"white\"\n",
         {},
         1,
         {"the manifest has no 'title'"}},
        {"reader program not found",
         head + chapter,
         {"make", "book.toml", "-o", "book", "--reader", "no-such-reader"},
         1,
         {"no-such-reader: no reader program there"}},
        {"no output named",
         head + chapter,
         {"make", "book.toml", "--reader", "reader", "-o"},
         2,
         {"option '--output' needs a value"}},
    };
    WriteFile(Path("text/cjk.txt"), "first\nab\xE4\xB8\xAD\xC5\x81\n");
    std::string many;
    // Thirty such characters on one line: the first twenty are listed, the last at column 20, and
    // the other ten are summed up as "... and 10 more".
    for (int i = 0; i < 30; ++i) many += "\xE4\xB8\xAD";
    WriteFile(Path("text/many.txt"), many);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("book.toml"), c.manifest);
        std::vector<std::string> before = Entries();
        std::vector<std::string> args = c.args;
        // An empty args means the usual command, so only the cases that test the command line need
        // to spell it out.
        if (args.empty()) args = {"make", "book.toml", "-o", "book", "--reader", "reader"};
        ToolRun run = Quire(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string& part : c.messageParts) {
            EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        }
        // This covers the book and any partly written file: a refusal must leave the directory
        // exactly as it was.
        EXPECT_EQ(Entries(), before) << "nothing written";
    }
}

// replace-unencodable puts the closest form (or "?") or a chosen character in place of what
// Windows-1252 cannot hold; a title the reader would cut is a warning with its line.
TEST_F(QuireMakeTest, ReplacesUnencodableCharactersWhenAsked) {
    // The text mixes letters that Windows-1252 holds with ones it does not, so each setting shows
    // both kept and replaced characters.
    WriteFile(Path("text/pl.txt"),
              "\xC5\x81\xC3\xB3"
              "d\xC5\xBA \xC5\x91 \xE2\x88\x92 \xE4\xB8\xAD\n");  // Łódź ő − 中
    // head starts with the colours; the title line is put in front of it in each pass. The chapter
    // title is one character with no Windows-1252 form, so replacement is checked in titles too.
    const std::string head =
        "window-colour = \"navy\"\ntext-colour = \"white\"\n"
        "[[chapter]]\ntitle = \"\xC5\x81\"\ntext = \"text/pl.txt\"\n";
    struct Case {
        const char* setting;
        std::string text;  // Windows-1252, as stored
        std::string title;
    };
    // With "closest", a letter with no Windows-1252 form loses its mark or takes a near letter,
    // and a character with no close form becomes "?". With a chosen character, every such
    // character becomes that one. In all three cases the second character is already in
    // Windows-1252 and keeps its byte.
    const Case cases[] = {
        {"\"closest\"",
         "L\xF3"
         "dz \xF6 - ?\r\n",
         "L"},
        {"\"_\"",
         "_\xF3"
         "d_ _ _ _\r\n",
         "_"},
        {"\"\xC3\xA9\"",
         "\xE9\xF3"
         "d\xE9 \xE9 \xE9 \xE9\r\n",
         "\xE9"},  // é
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // The 300-character title makes a warning in every case. Since stderr must equal exactly
        // that warning, the replacements themselves must not warn.
        WriteFile(Path("book.toml"), "title = \"" + std::string(300, 'T') + "\"\n" +
                                         "replace-unencodable = " + c.setting + "\n" + head);
        ToolRun run = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err,
                  "book.toml:1: warning: title is 300 characters long; the reader keeps only the "
                  "first 255\n");
        BookSession book(Path("book"));
        ASSERT_TRUE(book.Open().ok());
        book.ReadBook();
        ASSERT_EQ(book.chapterTitles().size(), 1u);
        EXPECT_EQ(book.chapterTitles()[0], c.title);
        std::string text;
        ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(0).text, &text).ok());
        EXPECT_EQ(text, c.text);
    }
}

// Accents written as combining marks after their letter are the composed letter in a
// Windows-1252 book (as NFC composes them), whatever replace-unencodable says; the closest form
// also spells ligatures, arrows and signs with several characters and leaves out a mark no
// Windows-1252 letter has on that letter.
TEST_F(QuireMakeTest, ComposesAccentsAndSpellsClosestForms) {
    // "Cafe" U+0301, "n" U+0303 "o", "A" U+030A: Café ño Å, written decomposed.
    const std::string decomposed = "Cafe\xCC\x81 n\xCC\x83o A\xCC\x8A";
    // ﬁne ﬂow → π ≤ x, "x" U+0327 and "q" U+0301 (no Windows-1252 letter), ―
    const std::string symbols =
        "\xEF\xAC\x81ne \xEF\xAC\x82ow \xE2\x86\x92 \xCF\x80 \xE2\x89\xA4 x\xCC\xA7 "
        "q\xCC\x81 \xE2\x80\x95";
    // stored is what the book holds. text.txt is written with a final line feed, so every stored
    // text ends in CR LF.
    struct Case {
        const char* settings;
        std::string text;
        std::string stored;  // Windows-1252, as the book holds it
    };
    // With no settings at all, the book is still Windows-1252, as encoding() checks below, because
    // the composed letters all fit. In the third case, x and q lose their combining marks, as the
    // expected "x q" shows.
    const Case cases[] = {
        {"", decomposed, "Caf\xE9 \xF1o \xC5\r\n"},
        {"encoding = \"windows-1252\"\n", decomposed, "Caf\xE9 \xF1o \xC5\r\n"},
        {"replace-unencodable = \"closest\"\n", decomposed + " " + symbols,
         "Caf\xE9 \xF1o \xC5 fine flow -> pi <= x q -\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteFile(Path("text.txt"), c.text + "\n");
        WriteFile(Path("book.toml"), std::string("title = \"T\"\n") + c.settings +
                                         "[[chapter]]\ntitle = \"One\"\ntext = \"text.txt\"\n");
        ToolRun run = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        BookSession book(Path("book"));
        ASSERT_TRUE(book.Open().ok());
        EXPECT_EQ(book.encoding(), BookEncoding::kWindows1252);
        book.ReadBook();
        std::string text;
        ASSERT_TRUE(book.ReadChapterText(book.ReadRecord(0).text, &text).ok());
        EXPECT_EQ(text, c.stored);
    }
}

// Without --reader, quire takes quire-reader from its own directory, wherever it was started.
TEST_F(QuireMakeTest, FindsTheReaderBesideItself) {
    // A copy of quire is put in tools/ and run through the shell from the test directory. That
    // tests finding the reader by where the program is, not by where it was started.
    fs::create_directories(Path("tools"));
    fs::copy_file(std::string(QUIRE_BIN_DIR) + "/quire", Path("tools/quire"));
    fs::permissions(Path("tools/quire"), fs::perms::owner_exec, fs::perm_options::add);
    WriteFile(Path("one.txt"), "One.\r\n");
    WriteFile(Path("book.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\n");

    auto run = [&](const std::string& command) {
        // stderr is folded into the same pipe, so the message of the failing run is in out.
        std::string line = "cd " + dir_.string() + " && " + command + " 2>&1";
        FILE* pipe = ::popen(line.c_str(), "r");
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        int status = ::pclose(pipe);
        // WEXITSTATUS takes the program's own exit code out of the status that pclose returns.
        return std::make_pair(WEXITSTATUS(status), out);
    };
    auto [missingCode, missingOut] = run("tools/quire make book.toml -o book");
    EXPECT_EQ(missingCode, 1);
    // The message must name the full path it looked for, tools/quire-reader in the test directory.
    EXPECT_NE(missingOut.find("no reader program " + Path("tools/quire-reader").string() +
                              " (it is looked for beside quire"),
              std::string::npos)
        << missingOut;

    // Any file at that path is taken as the reader; its bytes simply begin the book, as the
    // starts_with check shows.
    WriteFile(Path("tools/quire-reader"), "our reader");
    auto [code, out] = run("tools/quire make book.toml -o book");
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(ReadFile(Path("book")).starts_with("our reader"));
}

// The chapter names a sound file that does not exist, so make exits 1, and the book already at the
// output path must keep its bytes.
TEST_F(QuireMakeTest, AFailedMakeLeavesTheOldBookInPlace) {
    WriteFile(Path("book"), "the old book");
    WriteFile(Path("book.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "[[chapter]]\ntitle = \"A\"\ntext = \"text/one.txt\"\nsound = \"gone.wav\"\n");
    EXPECT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 1);
    EXPECT_EQ(ReadFile(Path("book")), "the old book");
}

// A usage error is one line naming what is missing or wrong, with a "did you mean" where a
// word is near a known one, then where to read more; never the whole help.
TEST_F(QuireMakeTest, CommandLineMistakesAreOneLineUsageErrors) {
    // Each case must give exit code 2, an exact stderr of one message line and one "Try" line, and
    // an empty stdout. The "Try" line points at the command's own help when a command was named.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{}, "quire: no command given\nTry 'quire --help'.\n"},
        {{"frobnicate"}, "quire: unknown command 'frobnicate'\nTry 'quire --help'.\n"},
        {{"mkae", "book.toml"},
         "quire: unknown command 'mkae' (did you mean 'make'?)\nTry 'quire --help'.\n"},
        {{"--verison"},
         "quire: unknown option '--verison' (did you mean '--version'?)\nTry 'quire --help'.\n"},
        {{"help", "nosuch"}, "quire: no command 'nosuch'\nTry 'quire --help'.\n"},
        {{"help", "fnd"}, "quire: no command 'fnd' (did you mean 'find'?)\nTry 'quire --help'.\n"},
        {{"list"}, "quire list: missing BOOK\nTry 'quire list --help'.\n"},
        {{"find", "book"}, "quire find: missing TEXT\nTry 'quire find --help'.\n"},
        {{"list", "a", "b"}, "quire list: unexpected argument 'b'\nTry 'quire list --help'.\n"},
        {{"list", "--jsno", "a"},
         "quire list: unknown option '--jsno' (did you mean '--json'?)\nTry 'quire list "
         "--help'.\n"},
        {{"list", "--colour", "a"},
         "quire list: unknown option '--colour'\nTry 'quire list --help'.\n"},
        {{"make", "book.toml"},
         "quire make: missing the book to write: -o OUT\nTry 'quire make --help'.\n"},
        {{"make", "book.toml", "--reader"},
         "quire make: option '--reader' needs a value\nTry 'quire make --help'.\n"},
        {{"make", "book.toml", "--ouput=x"},
         "quire make: unknown option '--ouput' (did you mean '--output'?)\n"
         "Try 'quire make --help'.\n"},
        {{"rehost", "old", "-o", "new", "--for", "macos"},
         "quire rehost: --for takes linux or windows, not \"macos\"\nTry 'quire rehost --help'.\n"},
        {{"rehost", "old", "-o", "new", "--for", "windows", "--reader", "r"},
         "quire rehost: --reader and --for name the reader twice; give one of them\n"
         "Try 'quire rehost --help'.\n"},
        {{"rehost", "old"},
         "quire rehost: missing the book to write: -o NEW\nTry 'quire rehost --help'.\n"},
        {{"export", "book"},
         "quire export: missing the EPUB to write: -o OUT.epub\nTry 'quire export --help'.\n"},
        {{"open"}, "quire open: missing FILE\nTry 'quire open --help'.\n"},
        {{"list", "--json=yes", "a"},
         "quire list: option '--json' takes no value\nTry 'quire list --help'.\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = Quire(c.args);
        SCOPED_TRACE(c.err);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

// Help and version go to stdout with exit code 0 and an empty stderr. Each case checks only a part
// of the output.
TEST_F(QuireMakeTest, HelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        const char* part;
    };
    const Case cases[] = {
        {{"--help"}, "make MANIFEST -o OUT [--reader PATH | --for SYSTEM]"},
        {{"-h"}, "find BOOK TEXT"},
        {{"help"}, "usage: quire COMMAND"},
        {{"help", "find"}, "usage: quire find BOOK TEXT"},
        {{"check", "--help"}, "usage: quire check BOOK"},
        {{"--version"}, "quire 0."},
        {{"-V"}, "quire 0."},
        {{"version"}, "quire 0."},
    };
    for (const Case& c : cases) {
        ToolRun run = Quire(c.args);
        SCOPED_TRACE(c.part);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find(c.part), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
    // The version output is one line: its first line feed is its last character.
    EXPECT_EQ(Quire({"--version"}).out.find('\n'), Quire({"--version"}).out.size() - 1);
}

// "-oFILE", "-o FILE", "--output=FILE" and "--output FILE" all name the output; the count of
// chapters is said in words that agree with it.
TEST_F(QuireMakeTest, OutputSpellingsAndPlurals) {
    // one.toml has one chapter and two.toml has two, so the summary's number and the singular or
    // plural of "chapter" both vary.
    const std::string head = "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n";
    const std::string chapter = "[[chapter]]\ntitle = \"One\"\ntext = \"text/one.txt\"\n";
    WriteFile(Path("one.toml"), head + chapter);
    WriteFile(Path("two.toml"), head + chapter + chapter);
    struct Case {
        std::vector<std::string> output;
        const char* manifest;
        const char* out;
    };
    const Case cases[] = {
        {{"-oa"}, "one.toml", "a: 1 chapter\n"},
        {{"-o", "b"}, "two.toml", "b: 2 chapters\n"},
        {{"--output=c"}, "two.toml", "c: 2 chapters\n"},
        {{"--output", "d"}, "one.toml", "d: 1 chapter\n"},
    };
    for (const Case& c : cases) {
        // The output options are added after --reader, and each case writes a different file name,
        // so a name taken from the wrong spelling would show in the summary line.
        std::vector<std::string> args = {"make", c.manifest, "--reader", "reader"};
        args.insert(args.end(), c.output.begin(), c.output.end());
        ToolRun run = Quire(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

}  // namespace
}  // namespace quire::test
