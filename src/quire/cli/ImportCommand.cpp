/*
 * Declares the import command for the tool's command table: name, synopsis, summary, option syntax
 * and help, with no run of its own.
 */
#include "quire/cli/Commands.h"

namespace quire {

Command ImportCommand() {
    // Value options --output and --picture-tool, the flag --bmp, -o as short for --output, and one
    // positional. The empty run makes RunQuireTool take the run given under "import" in its
    // CommandRuns, or hand the command line to the EPUB program.
    return {"import",
            "IN.epub -o BOOK.toml [--bmp] [--picture-tool PATH]",
            "turn an EPUB into a manifest for make",
            {{"--output", "--picture-tool"}, {"--bmp"}, {{"-o", "--output"}}, {"IN.epub"}},
            R"(usage: quire import IN.epub -o BOOK.toml [--bmp] [--picture-tool PATH]

Turns an EPUB (2 or 3) into a manifest that `quire make` builds, with the chapter texts,
pictures and sounds in BOOK-items/ beside it: chapters in reading order, titled from the
table of contents; pages that are pictures as chapters of their own; text as paragraphs with
a blank line between them; a chapter's first picture and first sound; the cover as the
background. Text that Windows-1252 cannot hold (Arabic, Japanese, any other script) makes a
Unicode book (encoding = "unicode" in the manifest), said on one line of the report; other
books stay Windows-1252. PNG, JPEG and GIF pictures are kept as they are; other pictures, and
all of them with --bmp (for books that must open in readers that show only bitmaps), are
converted to BMP by quire-picture beside quire (or --picture-tool PATH). A report says first
what was carried over and what was left out, by kind with counts, then each kind with its
first places; it goes to standard error and to BOOK-items/import-report.txt.
)",
            {}};
}

}  // namespace quire
