/*
 * Runs the export, import and open subcommands from a command line that has already been parsed.
 * Each CommandSyntax table has four groups: options that take a value, plain switches,
 * short-to-long aliases and the positional names. Each help text is the subcommand's usage page.
 * RunExport and RunImport follow the same steps: require -o, gather the options, refuse an output
 * path that names one of the inputs, run the converter, and print the output path on success.
 * Every failure goes to err with the subcommand's prefix and returns kExitProblem. RunOpen first
 * checks that the book opens, then finds a reader program and replaces the current process with
 * it.
 */
#include "quire/BridgeCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "container/BookSession.h"
#include "quire/BookExport.h"
#include "quire/BookImport.h"
#include "quire/OutputGuard.h"
#include "quire/QuireTool.h"

namespace quire {

const CommandSyntax kExportSyntax{{"--output", "--picture-tool", "--soundfont", "--language"},
                                  {"--ignore-permissions"},
                                  {{"-o", "--output"}},
                                  {"BOOK"}};
const CommandSyntax kImportSyntax{
    {"--output", "--picture-tool"}, {}, {{"-o", "--output"}}, {"IN.epub"}};
const CommandSyntax kOpenSyntax{{"--reader"}, {}, {}, {"FILE"}};

const char kExportHelp[] =
    R"(usage: quire export BOOK -o OUT.epub [--ignore-permissions] [--language TAG]

Writes BOOK as an EPUB 3 for other reading systems: title and subtitle, a contents page with
the chapter titles, one page per chapter with its text line for line, its picture (PNG) and
its sound, the background picture as the cover, the book's colours in the style sheet.
WAV, Ogg, FLAC and MP3 sounds go as they are; MIDI is rendered to Ogg with FluidSynth where it
and a General MIDI sound font are installed (--soundfont FILE picks one), and is otherwise
left out with a warning. Pictures are drawn by quire-picture beside quire (or
--picture-tool PATH).
A book that forbids copying or printing is exported only with --ignore-permissions.
--language gives the book's language as a BCP 47 tag (default "und", undetermined).
)";

const char kImportHelp[] = R"(usage: quire import IN.epub -o BOOK.toml

Turns an EPUB (2 or 3) into a manifest that `quire make` builds, with the chapter texts,
pictures and sounds in BOOK-items/ beside it: chapters in reading order, titled from the
table of contents; text as paragraphs with a blank line between them; a chapter's first
picture (as BMP) and first sound; the cover as the background. What cannot be carried over
(tables, footnotes, fonts, further pictures, ...) is listed on standard error and in
BOOK-items/import-report.txt. Pictures are converted by quire-picture beside quire (or
--picture-tool PATH).
)";

const char kOpenHelp[] = R"(usage: quire open FILE [--reader PATH]

Shows the book behind FILE in the reader (quire-reader beside quire, or PATH), whatever
program FILE itself is: an old book, a book for another system, a book on read-only media.
FILE is only read.
)";

// Reads parsed.positionals[0] directly, relying on the parse having delivered the BOOK positional
// declared in kExportSyntax.
int RunExport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) return UsageError(err, "export", "missing the EPUB to write: -o OUT.epub");
    ExportOptions options;
    options.ignorePermissions = parsed.Has("--ignore-permissions");
    options.pictureTool = parsed.Value("--picture-tool");
    options.soundFont = parsed.Value("--soundfont");
    // The language is set only when --language has a non-empty value, so an empty value keeps the
    // default that ExportOptions already holds.
    if (!parsed.Value("--language").empty()) options.language = parsed.Value("--language");
    // Refuses the run before ExportBook starts when the output path is one of the listed inputs;
    // the first string of each pair is the name the message uses for that input.
    if (Status s = CheckOutputIsNoInput(output, {{"the book", parsed.positionals[0]},
                                                 {"the picture tool", options.pictureTool},
                                                 {"the sound font", options.soundFont}});
        !s.ok()) {
        err << "quire export: " << s.message() << "\n";
        return kExitProblem;
    }
    if (Status s = ExportBook(parsed.positionals[0], output, options, err); !s.ok()) {
        err << "quire export: " << s.message() << "\n";
        return kExitProblem;
    }
    // On success out receives only the written path; anything ExportBook had to say has already
    // gone to err.
    out << output << "\n";
    return kExitOk;
}

int RunImport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) {
        return UsageError(err, "import", "missing the manifest to write: -o BOOK.toml");
    }
    ImportOptions options;
    options.pictureTool = parsed.Value("--picture-tool");
    // Same guard as in export, here covering the EPUB and the picture tool, run before ImportEpub
    // starts.
    if (Status s = CheckOutputIsNoInput(output, {{"the EPUB", parsed.positionals[0]},
                                                 {"the picture tool", options.pictureTool}});
        !s.ok()) {
        err << "quire import: " << s.message() << "\n";
        return kExitProblem;
    }
    if (Status s = ImportEpub(parsed.positionals[0], output, options, err); !s.ok()) {
        err << "quire import: " << s.message() << "\n";
        return kExitProblem;
    }
    out << output << "\n";
    return kExitOk;
}

int RunOpen(const ParsedCommand& parsed, std::ostream&, std::ostream& err) {
    const std::string& file = parsed.positionals[0];
    // The reader would say so in a box; a command line hears it here, before a window opens.
    // The view (and its work directory) is gone before the reader replaces this process.
    if (Status s = BookSession(file).Open(); !s.ok()) {
        err << "quire open: " << s.message() << "\n";
        return kExitProblem;
    }
    std::string reader = parsed.Value("--reader");
    // Without --reader, DefaultReaderPath supplies the program; the help text places it beside
    // quire.
    if (reader.empty()) reader = DefaultReaderPath();
    struct stat info {};
    // Only an existing regular file passes; a missing path or a directory is reported here with a
    // hint on how to give a reader, instead of through an execv failure.
    if (::stat(reader.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        err << "quire open: no reader program " << reader
            << " (it is looked for beside quire; give one with --reader PATH)\n";
        return kExitProblem;
    }
    // execv replaces the process without flushing stream buffers, so anything still buffered in
    // err would be lost.
    err.flush();
    // execv takes non-const char*, so the path and file are copied into local strings whose data()
    // is writable; argv[0] is the reader path and the list ends with nullptr.
    std::string readerArg = reader;
    std::string fileArg = file;
    char* argv[] = {readerArg.data(), fileArg.data(), nullptr};
    ::execv(reader.c_str(), argv);
    // Reached only when execv fails; nothing runs between the call and this line, so errno still
    // holds the cause.
    err << "quire open: " << reader << " cannot be started: " << std::strerror(errno) << "\n";
    return kExitProblem;
}

}  // namespace quire
