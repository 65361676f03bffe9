// quire list and check say whether a book's reader is portable and what it needs.
#include <gtest/gtest.h>

#include "QuireTestSupport.h"
#include "container/ElfTestProgram.h"
#include "container/WindowsTestProgram.h"

namespace quire::test {
namespace {

// Adds nothing to QuireTest; it only gives these tests their own suite name while they use its
// Path, WriteFile, Quire and reader_ helpers.
class QuireReaderLinkageTest : public QuireTest {};

// For each kind of front program, writes it as the reader of a sample book and checks that list,
// check and list --json all describe that reader the same way.
TEST_F(QuireReaderLinkageTest, ListAndCheckNameTheReadersNeeds) {
    struct Case {
        const char* what;
        // Raw bytes written as the file "program", which WriteBook puts in front of the book.
        std::string program;
        std::string line;  // what list and check say after "reader:"
        const char* json;  // the "reader" object, flattened
    };
    // The cases run from an ELF reader with plain libraries, through one needing Qt, to a PE, an
    // NE and a bare MZ header padded with zeros to 4096 bytes; the last has no needs, so its JSON
    // list is empty.
    const Case cases[] = {
        {"a portable reader",
         ElfBuilder({"libX11.so.6", "libfontconfig.so.1", "libc.so.6"}).bytes(),
         "portable; needs libX11.so.6, libfontconfig.so.1, libc.so.6",
         R"("format": "elf", "portable": true, "needs": [ "libX11.so.6", "libfontconfig.so.1", "libc.so.6" ])"},
        {"a reader that needs the system's toolkit",
         ElfBuilder({"libQt6Widgets.so.6", "libc.so.6"}).bytes(),
         "not portable: needs Qt 6 and SDL installed; needs libQt6Widgets.so.6, libc.so.6",
         R"("format": "elf", "portable": false, "needs": [ "libQt6Widgets.so.6", "libc.so.6" ])"},
        {"a Windows reader", PeProgram({"KERNEL32.dll", "USER32.dll", "GDI32.dll"}).bytes,
         "Windows x64 program (needs KERNEL32.dll, USER32.dll, GDI32.dll)",
         R"("format": "windows", "portable": false, "needs": [ "KERNEL32.dll", "USER32.dll", "GDI32.dll" ])"},
        {"an old 16-bit Windows reader", NeProgram({"KERNEL", "USER", "GDI"}).bytes,
         "16-bit Windows program (an old reader): open the book with `quire open` or move it "
         "onto this reader with `quire rehost`",
         R"("format": "windows16", "portable": false, "needs": [ "KERNEL", "USER", "GDI" ])"},
        {"another program, such as a DOS stub",
         std::string("MZ\x90\0", 4) + std::string(4092, '\0'),
         "not a Linux program (an old reader, say): open the book with `quire open` or move it "
         "onto this reader with `quire rehost`",
         R"("format": "other", "portable": false, "needs": [])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses the same paths, so each WriteFile and WriteBook replaces what the case
        // before left.
        WriteFile(Path("program"), c.program);
        // An ASSERT inside the loop ends the whole test, not just this case, when a book cannot be
        // written.
        ASSERT_TRUE(WriteBook(Path("program"), SampleBook(), Path("book")).ok());
        ToolRun list = Quire({"list", "book"});
        // The newlines on both sides and the fixed run of blanks after "reader:" make this match a
        // whole line of list's aligned output, not a fragment of another line.
        EXPECT_NE(list.out.find("\nreader:        " + c.line + "\n"), std::string::npos)
            << list.out;
        ToolRun check = Quire({"check", "book"});
        // check prints this reader line first, prefixed with the book's path as given on the
        // command line.
        EXPECT_TRUE(check.out.starts_with("book: reader: " + c.line + "\n")) << check.out;
        ToolRun json = Quire({"list", "book", "--json"});
        // Makes the match independent of the JSON's indentation: "[\n    \"a\"" becomes "[ \"a\"".
        // Only spaces and newlines are folded, so a tab in the output would still break the match.
        std::string flat;  // the document on one line, runs of blanks as one
        for (char ch : json.out) {
            const char put = ch == '\n' ? ' ' : ch;
            if (!(put == ' ' && !flat.empty() && flat.back() == ' ')) flat += put;
        }
        // Looks for the whole "reader" object, braces included, so an extra or missing field fails
        // the case.
        EXPECT_NE(flat.find(std::string("\"reader\": { ") + c.json + " }"), std::string::npos)
            << flat;
    }
}

// A book behind a reader that needs the system's toolkit does not open on a desktop without
// it: make and rehost say so on one line, and how to make one that does; of a portable reader,
// and of a program that is not a Linux one, they say nothing.
TEST_F(QuireReaderLinkageTest, MakeAndRehostSayWhenTheBookWillNotTravel) {
    // A one-chapter manifest that make turns into "made" for every case.
    WriteFile(Path("one.txt"), "Hello\n");
    WriteFile(Path("book.toml"),
              "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
              "[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\n");
    // Both commands print this same text after their own name and output path; the tests below
    // compare stderr to it exactly.
    const std::string warning =
        ": warning: the book opens only where Qt 6 and SDL are installed (its reader is not "
        "portable); for one that opens on any desktop, use the reader scripts/build-portable "
        "makes (--reader build-portable/bin/quire-reader)\n";
    // The book that rehost moves is made once with the fixture's reader; each case then moves it
    // onto the case's program.
    ASSERT_TRUE(WriteBook(reader_.string(), SampleBook(), Path("old").string()).ok());
    struct Case {
        const char* what;
        std::string program;
        bool warned;
    };
    // Qt or SDL alone is enough to warn; X11, no libraries at all, and bytes that are no Linux
    // program (4096 'R's) stay silent.
    const Case cases[] = {
        {"the system's toolkit", ElfBuilder({"libQt6Widgets.so.6", "libc.so.6"}).bytes(), true},
        {"SDL alone", ElfBuilder({"libSDL2-2.0.so.0", "libc.so.6"}).bytes(), true},
        {"a portable reader", ElfBuilder({"libX11.so.6", "libc.so.6"}).bytes(), false},
        {"a reader that needs no library", ElfBuilder({}).bytes(), false},
        {"not a Linux program", std::string(4096, 'R'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("program"), c.program);
        ToolRun make = Quire({"make", "book.toml", "-o", "made", "--reader", "program"});
        // The warning never fails the command: the exit code stays 0 whether or not the book will
        // travel.
        EXPECT_EQ(make.exitCode, 0) << make.err;
        ToolRun rehost = Quire({"rehost", "old", "-o", "moved", "--reader", "program"});
        EXPECT_EQ(rehost.exitCode, 0) << rehost.err;
        if (c.warned) {
            // Exact equality means the warning is the only thing on stderr, and the output name is
            // the one passed to -o.
            EXPECT_EQ(make.err, "quire make: made" + warning);
            EXPECT_EQ(rehost.err, "quire rehost: moved" + warning);
        } else {
            // Without the warning, both commands print nothing at all on stderr.
            EXPECT_EQ(make.err, "");
            EXPECT_EQ(rehost.err, "");
        }
    }
}

}  // namespace
}  // namespace quire::test
