/*
 * Declares the export command for the tool's command table: its name, synopsis, one-line summary,
 * option syntax and help text, with no run of its own.
 */
#include "quire/cli/Commands.h"

namespace quire {

Command ExportCommand() {
    // The syntax lists the options that take a value, then the flags, then the short aliases (-o
    // for --output), then the positional BOOK. The run is left empty, so RunQuireTool uses a run
    // given under "export" in its CommandRuns, or else hands the whole command line to the EPUB
    // program.
    return {"export",
            "BOOK -o OUT.epub [--ignore-permissions] [--language TAG] [--soundfont FILE] "
            "[--picture-tool PATH]",
            "write the book as an EPUB for other readers",
            {{"--output", "--picture-tool", "--soundfont", "--language"},
             {"--ignore-permissions"},
             {{"-o", "--output"}},
             {"BOOK"}},
            R"(usage: quire export BOOK -o OUT.epub [--ignore-permissions] [--language TAG]
                    [--soundfont FILE] [--picture-tool PATH]

Writes BOOK as an EPUB 3 for other reading systems: title and subtitle, a contents page with
the chapter titles, one page per chapter with its text line for line, its picture (PNG) and
its sound, the background picture as the cover, the book's colours in the style sheet.
WAV, Ogg, FLAC and MP3 sounds go as they are; MIDI is rendered to Ogg with FluidSynth where it
and a General MIDI sound font are installed (--soundfont FILE picks one), and is otherwise
left out with a warning. Pictures are drawn by quire-picture beside quire (or
--picture-tool PATH).
A book that forbids copying or printing is exported only with --ignore-permissions.
The book's details (authors, language, publisher, date, identifier, description, licence) go
into the EPUB's package. --language gives the language as a BCP 47 tag instead of the book's
own (a book that names none is "und", undetermined).
)",
            {}};
}

}  // namespace quire
