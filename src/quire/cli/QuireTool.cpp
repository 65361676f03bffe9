#include "quire/cli/QuireTool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <exception>
#include <functional>
#include <ostream>
#include <sstream>

#include "container/BookSession.h"
#include "quire/cli/BridgeCommands.h"
#include "quire/cli/CommandLine.h"
#include "quire/inspect/BookListing.h"
#include "quire/inspect/BookSearch.h"
#include "quire/inspect/CheckReport.h"
#include "quire/inspect/ContentsCheck.h"
#include "quire/judge/BookItemChecks.h"
#include "quire/manifest/BookMaking.h"
#include "quire/manifest/Manifest.h"
#include "quire/system/OutputGuard.h"
#include "quire/text/Suggestion.h"
#include "quire/text/TextEncoding.h"
#include "quire/unpack/BookRehosting.h"
#include "quire/unpack/BookUnpacking.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "unknown"
#endif
#ifndef QUIRE_READER_DIR_FROM_BIN
#define QUIRE_READER_DIR_FROM_BIN "../libexec/quire"
#endif

namespace quire {

namespace {

constexpr char kReaderName[] = "quire-reader";

// One command of the tool. Adding a command is adding one entry to Commands(): the overview,
// the help, "did you mean" and the parsing all come from it.
struct Command {
    const char* name;
    const char* synopsis;  // the arguments, for the overview: "MANIFEST -o OUT [--reader PATH]"
    const char* summary;   // one line for the overview
    CommandSyntax syntax;
    const char* help;  // the text of `quire NAME --help`
    std::function<int(const ParsedCommand&, std::ostream&, std::ostream&)> run;
};

int Fail(std::ostream& err, const std::string& command, const std::string& message) {
    // Every line of a message that lists several problems gets the prefix.
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) {
        err << "quire " << command << ": " << line << "\n";
    }
    return kExitProblem;
}

std::string Plural(int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// --reader, or quire-reader beside quire, or where an installation puts it; it must be a
// regular file.
bool ResolveReader(const ParsedCommand& parsed, const std::string& command, std::ostream& err,
                   std::string* reader) {
    bool given = parsed.values.count("--reader") != 0;
    *reader = given ? parsed.Value("--reader") : DefaultReaderPath();
    struct stat info {};
    if (::stat(reader->c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    Fail(err, command,
         given ? *reader + ": no reader program there (it must be a regular file)"
               : "no reader program " + *reader +
                     " (it is looked for beside quire; give one with --reader PATH)");
    return false;
}

int RunMake(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) return UsageError(err, "make", "missing the book to write: -o OUT");
    Manifest manifest;
    if (Status s = ReadManifest(parsed.positionals[0], &manifest); !s.ok()) {
        return Fail(err, "make", s.message());
    }
    std::string reader;
    if (!ResolveReader(parsed, "make", err, &reader)) return kExitProblem;
    std::vector<InputFile> inputs = manifest.Inputs();
    inputs.push_back({"the reader program", reader});
    if (Status s = CheckOutputIsNoInput(output, inputs); !s.ok()) {
        return Fail(err, "make", s.message());
    }
    if (Status s = MakeBook(manifest, reader, output, err); !s.ok()) {
        return Fail(err, "make", s.message());
    }
    out << output << ": " << Plural(int64_t(manifest.chapters.size()), "chapter") << "\n";
    return kExitOk;
}

int RunList(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    BookSession book(parsed.positionals[0]);
    if (Status s = book.Open(); !s.ok()) return Fail(err, "list", s.message());
    if (parsed.Has("--json")) {
        ListJson(book, out);
    } else {
        ListText(book, out);
    }
    return kExitOk;
}

int RunCheck(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& path = parsed.positionals[0];
    CheckReport report(path, out);
    ItemJudgingCheck judged(path, report);
    ContentsVerdict verdict;
    if (Status s = CheckContents(path, judged, &verdict); !s.ok()) {
        return Fail(err, "check", s.message());
    }
    judged.Finish();
    report.Finish();
    return report.problems() > 0 ? kExitProblem : kExitOk;
}

int RunUnpack(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& directory = parsed.positionals[1];
    if (Status s = UnpackBook(parsed.positionals[0], directory, err); !s.ok()) {
        return Fail(err, "unpack", s.message());
    }
    out << directory << "/manifest.toml\n";
    return kExitOk;
}

int RunRehost(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) return UsageError(err, "rehost", "missing the book to write: -o NEW");
    std::string reader;
    if (!ResolveReader(parsed, "rehost", err, &reader)) return kExitProblem;
    // Rehosting in place (NEW is OLD) is meant: the new book replaces the old one only once
    // it is whole. Replacing the reader, or quire, with a book is not.
    Status s = CheckOutputIsNoInput(output, {{"the reader program", reader}});
    if (s.ok()) s = RehostBook(parsed.positionals[0], reader, output);
    if (!s.ok()) return Fail(err, "rehost", s.message());
    out << output << "\n";
    return kExitOk;
}

// A whole number of 1 or more, for --max-count.
bool ParseCount(const std::string& text, int64_t* count) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, *count);
    return error == std::errc() && rest == end && *count >= 1;
}

int RunFind(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& text = parsed.positionals[1];
    if (text.empty()) return UsageError(err, "find", "the text to find is empty");
    int64_t maxCount = kDefaultMaxCount;
    if (parsed.values.count("--max-count") && !ParseCount(parsed.Value("--max-count"), &maxCount)) {
        return UsageError(err, "find",
                          "--max-count needs a whole number of 1 or more, not '" +
                              parsed.Value("--max-count") + "'");
    }
    EncodingError error;
    std::optional<std::string> needle = LineToWindows1252(text, &error);
    if (!needle) {
        return UsageError(
            err, "find",
            "the text to find, column " + std::to_string(error.column) + ": " + error.what);
    }
    const bool json = parsed.Has("--json");
    std::vector<FoundLine> lines;  // for JSON only: at most maxCount
    SearchSummary summary;
    Status s = SearchBook(
        parsed.positionals[0], *needle, maxCount,
        [&](const FoundLine& line) {
            if (json) {
                lines.push_back(line);
            } else {
                out << LineText(line);
            }
        },
        &summary);
    if (!s.ok()) return Fail(err, "find", s.message());
    for (const std::string& problem : summary.problems)
        err << "quire find: warning: " << problem << "\n";
    if (summary.problemsHeldBack > 0) {
        err << "quire find: warning: ... and " << summary.problemsHeldBack
            << " more such problems (chapters whose text cannot be searched)\n";
    }
    if (json) out << LinesJson(text, lines, summary);
    if (!summary.complete) {
        err << "quire find: stopped after " << Plural(summary.hits, "hit")
            << "; --max-count N shows up to N\n";
    }
    return summary.hits == 0 ? kExitProblem : kExitOk;
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"make",
         "MANIFEST -o OUT [--reader PATH]",
         "build a book from a TOML manifest",
         {{"--output", "--reader"}, {}, {{"-o", "--output"}}, {"MANIFEST"}},
         R"(usage: quire make MANIFEST -o OUT [--reader PATH]

Builds the book a TOML manifest describes and writes it to OUT, behind the reader program
(quire-reader beside quire, or PATH). OUT is written to a temporary file first and renamed
into place, so a failed or interrupted make leaves nothing behind; it keeps the run bit.
Before that, every picture and sound in the new book is judged by the reader's own decoders
(in quire-picture): one the reader cannot show or play, or shows only in part, fails the
make. Without quire-picture a warning says they were not judged. OUT
may not be the manifest, one of its files, the reader or quire itself. A manifest over
64 MiB, and any input that is not a regular file, is refused.

Manifest keys (paths are relative to the manifest):
  title, subtitle                 the book's title and subtitle
  window-colour, text-colour      black navy green teal maroon olive gray silver blue lime
                                  aqua fuchsia red yellow white purple (exactly so)
  background, music               optional picture (.BMP, .WMF, ...) and music file
  allow-copy, allow-print, show-instruction   true or false (default false)
  text-encoding                   "utf-8" (default) or "raw", for every chapter
  replace-unencodable             "closest" (nearest Windows-1252 form, such as L for
                                  U+0141, else "?") or one replacement character; without it
                                  characters Windows-1252 cannot hold are refused
  [[chapter]]  title, text, picture, sound, text-encoding
Rarely needed: background-name, music-name, picture-name, sound-name (the name written into
the book when it differs from the file's path), source (a chapter's source path line,
default its text path), allow-unknown-colours = true (keep colour names the reader does not
know). UTF-8 texts become Windows-1252 with CR LF line ends; "raw" texts are stored as they are.
)",
         RunMake},
        {"list",
         "BOOK [--json]",
         "show what the reader reads from a book",
         {{}, {"--json"}, {}, {"BOOK"}},
         R"(usage: quire list BOOK [--json]

Shows what the reader reads from BOOK: the header as start-up reads it, the chapter list, and
each chapter's record as a click on it reads it. --json prints one JSON object (its "format"
member is the version of its layout; absent items have a null name).
)",
         RunList},
        {"check",
         "BOOK",
         "report every problem a reader would meet",
         {{}, {}, {}, {"BOOK"}},
         R"(usage: quire check BOOK

Reports every problem a reader of BOOK would meet, one a line with the line of the contents
block: ranges outside the stored items or reversed, number lines that are not integers,
incomplete records, unknown colour names, a Ctrl-Z inside the block, and more. Every picture
and sound is judged by the reader's own decoders (in quire-picture, which comes with quire):
one the reader cannot show or play, or shows only in part, is named with the reason. Of each
kind of problem the first 100 are shown and the rest counted on one line ("... and N more such
problems"). Prints "ok" and exits 0 when there is none, exits 1 otherwise. Like list, check
reads the book a chapter at a time: its memory does not grow with the book.
)",
         RunCheck},
        {"unpack",
         "BOOK DIR",
         "write the items and a manifest that rebuilds the book",
         {{}, {}, {}, {"BOOK", "DIR"}},
         R"(usage: quire unpack BOOK DIR

Writes every item and chapter text of BOOK into DIR (new or empty) and a manifest.toml from
which `quire make DIR/manifest.toml -o OUT --reader R` rebuilds the book byte for byte, when
R is the program BOOK was made with and BOOK was laid out by quire make.
)",
         RunUnpack},
        {"rehost",
         "OLD -o NEW [--reader PATH]",
         "move a book onto our reader program",
         {{"--output", "--reader"}, {}, {{"-o", "--output"}}, {"OLD"}},
         R"(usage: quire rehost OLD -o NEW [--reader PATH]

Moves the book behind OLD's program (an old 16-bit reader, for one) behind our reader
program and writes it to NEW: the same items, titles, names and options, ranges rewritten.
)",
         RunRehost},
        {"find",
         "BOOK TEXT [--json] [-m N]",
         "every place TEXT occurs, in every chapter",
         {{"--max-count"}, {"--json"}, {{"-m", "--max-count"}}, {"BOOK", "TEXT"}},
         R"(usage: quire find BOOK TEXT [--json] [-m N | --max-count N]

Prints every line of every chapter of BOOK that holds TEXT, once, however many times TEXT
occurs in it: chapter number, chapter title, line number, the byte offsets of the hits in
the chapter text, and the line (a long line as a window around its first hit). Matching is
the reader's find: the letters a-z match A-Z, every other character only itself; hits may
overlap. The book is searched in place, without work files. Stops after N hits (default
10000) and says so. Exits 1 when TEXT is nowhere, as grep does. Use -- before a TEXT that
starts with "-".
)",
         RunFind},
        {"export", "BOOK -o OUT.epub [--ignore-permissions]",
         "write the book as an EPUB for other readers", kExportSyntax, kExportHelp, RunExport},
        {"import", "IN.epub -o BOOK.toml", "turn an EPUB into a manifest for make", kImportSyntax,
         kImportHelp, RunImport},
        {"open", "FILE [--reader PATH]", "show the book behind any program in the reader",
         kOpenSyntax, kOpenHelp, RunOpen},
    };
    return commands;
}

const Command* FindCommand(const std::string& name) {
    for (const Command& command : Commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const Command& command : Commands()) names.push_back(command.name);
    names.push_back("help");
    names.push_back("version");
    return names;
}

std::string Overview() {
    std::string text =
        "quire: makes and examines Quire books (a reader program with the book behind it)\n\n"
        "usage: quire COMMAND [ARGUMENTS] [OPTIONS]\n\ncommands:\n";
    for (const Command& command : Commands()) {
        std::string left = std::string(command.name) + " " + command.synopsis;
        left.resize(std::max<size_t>(left.size() + 1, 39), ' ');
        text += "  " + left + command.summary + "\n";
    }
    text +=
        "\n`quire COMMAND --help` tells more about one command; `quire --version` the version.\n"
        "The reader program is quire-reader beside quire (or where it is installed) unless\n"
        "--reader gives another.\n"
        "Exit status: 0 success, 1 a problem with the book or manifest (find: nothing found),\n"
        "2 a wrong command line.\n";
    return text;
}

int Usage(std::ostream& err, const std::string& message) {
    err << "quire: " << message << "\nTry 'quire --help'.\n";
    return kExitUsage;
}

int Help(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        out << Overview();
        return kExitOk;
    }
    if (args.size() > 2) return Usage(err, "help takes one command name");
    if (const Command* command = FindCommand(args[1])) {
        out << command->help;
        return kExitOk;
    }
    return Usage(err, "no command '" + args[1] + "'" + DidYouMean(args[1], CommandNames()));
}

}  // namespace

int UsageError(std::ostream& err, const std::string& command, const std::string& message) {
    err << "quire " << command << ": " << message << "\nTry 'quire " << command << " --help'.\n";
    return kExitUsage;
}

std::string VersionText() { return std::string("quire ") + QUIRE_VERSION + "\n"; }

std::string DefaultReaderPath() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return kReaderName;
    std::string self(buffer, size_t(length));
    size_t slash = self.rfind('/');
    std::string directory = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    // Beside quire in a build tree; where an installation puts it otherwise.
    std::string beside = directory + "/" + kReaderName;
    std::string installed = directory + "/" + QUIRE_READER_DIR_FROM_BIN + "/" + kReaderName;
    struct stat info {};
    if (::stat(beside.c_str(), &info) != 0 && ::stat(installed.c_str(), &info) == 0) {
        return installed;
    }
    return beside;
}

int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return Usage(err, "no command given");
        const std::string& name = args[0];
        if (name == "--help" || name == "-h" || name == "help") return Help(args, out, err);
        if (name == "--version" || name == "-V" || name == "version") {
            if (args.size() > 1) return Usage(err, "unexpected argument '" + args[1] + "'");
            out << VersionText();
            return kExitOk;
        }
        const Command* command = FindCommand(name);
        if (command == nullptr) {
            std::string hint = DidYouMean(name, CommandNames());
            if (hint.empty() && name.starts_with("-")) {
                hint = DidYouMean(name, {"--help", "--version"});
            }
            return Usage(err, (name.starts_with("-") ? "unknown option '" : "unknown command '") +
                                  name + "'" + hint);
        }
        ParsedCommand parsed;
        std::string error;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (!ParseCommand(rest, command->syntax, &parsed, &error)) {
            return UsageError(err, name, error);
        }
        if (parsed.help) {
            out << command->help;
            return kExitOk;
        }
        return command->run(parsed, out, err);
    } catch (const std::exception& e) {
        err << "quire: " << e.what() << "\n";
        return kExitProblem;
    }
}

}  // namespace quire
