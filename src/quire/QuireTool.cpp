/*
 * Handles the quire command line. RunQuireTool looks the first argument up in the Commands table
 * and parses the remaining arguments against that command's syntax with ParseCommand. It then
 * calls the command's run function, which writes results to out and messages to err. Every path
 * returns kExitOk, kExitProblem or kExitUsage. Help requests are answered before parsing, and any
 * std::exception that escapes a command is turned into a message and kExitProblem.
 */
#include "quire/QuireTool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <map>
#include <ostream>

#include "container/BookSession.h"
#include "quire/BookListing.h"
#include "quire/BookMaking.h"
#include "quire/BookRehosting.h"
#include "quire/BookSearch.h"
#include "quire/BookUnpacking.h"
#include "quire/CommandLine.h"
#include "quire/ContentsCheck.h"
#include "quire/Manifest.h"
#include "quire/TextEncoding.h"

namespace quire {

namespace {

// The file name DefaultReaderPath looks for in quire's own directory.
constexpr char kReaderName[] = "quire-reader";

// Printed for a bare help request or for help on an unknown command.
constexpr char kOverview[] =
    R"(quire: makes and examines Quire books (a reader program with the book behind it)

usage: quire COMMAND [ARGUMENTS] [OPTIONS]

commands:
  make MANIFEST -o OUT [--reader PATH]   build a book from a TOML manifest
  list BOOK [--json]                     show what the reader reads from a book
  check BOOK                             report every problem a reader would meet
  unpack BOOK DIR                        write the items and a manifest that rebuilds the book
  rehost OLD -o NEW [--reader PATH]      move a book onto our reader program
  find BOOK TEXT [--json]                every place TEXT occurs, in every chapter

`quire COMMAND --help` tells more about one command.
The reader program is quire-reader beside quire unless --reader gives another.
Exit status: 0 success, 1 a problem with the book or manifest (find: nothing found),
2 a wrong command line.
)";

// help is printed for --help and after a command-line error. run returns the exit status.
struct Command {
    CommandSyntax syntax;
    const char* help;
    std::function<int(const ParsedCommand&, std::ostream&, std::ostream&)> run;
};

// Returns kExitProblem so callers can return its result directly. The message is prefixed "quire
// COMMAND: ".
int Fail(std::ostream& err, const std::string& command, const std::string& message) {
    err << "quire " << command << ": " << message << "\n";
    return kExitProblem;
}

// --reader, or quire-reader beside quire; it must be a regular file.
bool ResolveReader(const ParsedCommand& parsed, const std::string& command, std::ostream& err,
                   std::string* reader) {
    // Presence decides, not emptiness, so an empty --reader value is taken as given and then fails
    // the check below.
    bool given = parsed.values.count("--reader") != 0;
    *reader = given ? parsed.Value("--reader") : DefaultReaderPath();
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes. The run bit is not checked
    // here.
    if (::stat(reader->c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    Fail(err, command,
         given ? *reader + ": no reader program there"
               : "no reader program " + *reader +
                     " (it is looked for beside quire; give one with --reader PATH)");
    return false;
}

int RunMake(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    // Checked before the manifest is read, so a missing -o always gives exit 2 and never a
    // manifest error.
    if (output.empty()) {
        err << "quire make: the book to write is missing: -o OUT\n";
        return kExitUsage;
    }
    Manifest manifest;
    if (Status s = ReadManifest(parsed.positionals[0], &manifest); !s.ok()) {
        return Fail(err, "make", s.message());
    }
    std::string reader;
    // The reader is resolved after the manifest is read, so manifest errors are reported first.
    if (!ResolveReader(parsed, "make", err, &reader)) return kExitProblem;
    if (Status s = MakeBook(manifest, reader, output, err); !s.ok()) {
        return Fail(err, "make", s.message());
    }
    out << output << ": " << manifest.chapters.size() << " chapters\n";
    return kExitOk;
}

int RunList(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    BookSession book(parsed.positionals[0]);
    // The book must open before ReadBook. A failure here is reported as exit 1.
    if (Status s = book.Open(); !s.ok()) return Fail(err, "list", s.message());
    book.ReadBook();
    out << (parsed.Has("--json") ? ListJson(book) : ListText(book));
    return kExitOk;
}

int RunCheck(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& path = parsed.positionals[0];
    CheckedContents contents;
    // A failure to examine the book and any problems found inside it both end in exit 1, but only
    // the second prints problem lines.
    if (Status s = CheckContents(path, &contents); !s.ok()) return Fail(err, "check", s.message());
    for (const ContentsProblem& problem : contents.problems) {
        out << path << ":";
        if (problem.line > 0) out << problem.line << ":";
        out << " " << problem.message << "\n";
    }
    if (!contents.problems.empty()) return kExitProblem;
    out << path << ": ok\n";
    return kExitOk;
}

int RunUnpack(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& directory = parsed.positionals[1];
    if (Status s = UnpackBook(parsed.positionals[0], directory, err); !s.ok()) {
        return Fail(err, "unpack", s.message());
    }
    // Prints the path of the manifest UnpackBook writes into the directory.
    out << directory << "/manifest.toml\n";
    return kExitOk;
}

int RunRehost(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) {
        err << "quire rehost: the book to write is missing: -o NEW\n";
        return kExitUsage;
    }
    std::string reader;
    if (!ResolveReader(parsed, "rehost", err, &reader)) return kExitProblem;
    if (Status s = RehostBook(parsed.positionals[0], reader, output); !s.ok()) {
        return Fail(err, "rehost", s.message());
    }
    out << output << "\n";
    return kExitOk;
}

int RunFind(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& text = parsed.positionals[1];
    // An empty text and a text that cannot be converted are both command-line errors (exit 2),
    // caught before the book is opened.
    if (text.empty()) {
        err << "quire find: the text to find is empty\n";
        return kExitUsage;
    }
    EncodingError error;
    // The book's chapters are Windows-1252, so the UTF-8 argument is converted before matching.
    // error.column locates the first character that cannot be converted.
    std::optional<std::string> needle = LineToWindows1252(text, &error);
    if (!needle) {
        err << "quire find: the text to find, column " << error.column << ": " << error.what
            << "\n";
        return kExitUsage;
    }
    BookSession book(parsed.positionals[0]);
    if (Status s = book.Open(); !s.ok()) return Fail(err, "find", s.message());
    book.ReadBook();
    std::vector<SearchHit> hits;
    if (Status s = FindInBook(book, *needle, &hits); !s.ok()) return Fail(err, "find", s.message());
    out << (parsed.Has("--json") ? HitsJson(text, hits) : HitsText(hits));
    // The output is printed even when there are no hits. Exit 1 with no hits follows grep's
    // convention.
    return hits.empty() ? kExitProblem : kExitOk;
}

// A function-local static, built once on first use. Lookups by name are exact.
const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"make",
         {{{"--output", "--reader"}, {}, {{"-o", "--output"}}, 1},
          R"(usage: quire make MANIFEST -o OUT [--reader PATH]

Builds the book a TOML manifest describes and writes it to OUT, behind the reader program
(quire-reader beside quire, or PATH). OUT is written to a temporary file first and renamed
into place, so a failed make leaves nothing behind; it keeps the run bit.

Manifest keys (paths are relative to the manifest):
  title, subtitle                 the book's title and subtitle
  window-colour, text-colour      black navy green teal maroon olive gray silver blue lime
                                  aqua fuchsia red yellow white purple (exactly so)
  background, music               optional picture (.BMP, .WMF, ...) and music file
  allow-copy, allow-print, show-instruction   true or false (default false)
  text-encoding                   "utf-8" (default) or "raw", for every chapter
  [[chapter]]  title, text, picture, sound, text-encoding
Rarely needed: background-name, music-name, picture-name, sound-name (the name written into
the book when it differs from the file's path), source (a chapter's source path line,
default its text path), allow-unknown-colours = true (keep colour names the reader does not
know). UTF-8 texts become Windows-1252 with CR LF line ends; "raw" texts are stored as they are.
)",
          RunMake}},
        {"list",
         {{{}, {"--json"}, {}, 1},
          R"(usage: quire list BOOK [--json]

Shows what the reader reads from BOOK: the header as start-up reads it, the chapter list, and
each chapter's record as a click on it reads it. --json prints one JSON object.
)",
          RunList}},
        {"check",
         {{{}, {}, {}, 1},
          R"(usage: quire check BOOK

Reports every problem a reader of BOOK would meet, one a line with the line of the contents
block: ranges outside the stored items or reversed, number lines that are not integers,
incomplete records, unknown colour names, a Ctrl-Z inside the block, and more. Prints "ok"
and exits 0 when there is none, exits 1 otherwise.
)",
          RunCheck}},
        {"unpack",
         {{{}, {}, {}, 2},
          R"(usage: quire unpack BOOK DIR

Writes every item and chapter text of BOOK into DIR (new or empty) and a manifest.toml from
which `quire make DIR/manifest.toml -o OUT --reader R` rebuilds the book byte for byte, when
R is the program BOOK was made with and BOOK was laid out by quire make.
)",
          RunUnpack}},
        {"rehost",
         {{{"--output", "--reader"}, {}, {{"-o", "--output"}}, 1},
          R"(usage: quire rehost OLD -o NEW [--reader PATH]

Moves the book behind OLD's program (an old 16-bit reader, for one) behind our reader
program and writes it to NEW: the same items, titles, names and options, ranges rewritten.
)",
          RunRehost}},
        {"find",
         {{{}, {"--json"}, {}, 2},
          R"(usage: quire find BOOK TEXT [--json]

Prints every place TEXT occurs in every chapter of BOOK, one a line: chapter number, chapter
title, byte offset in the chapter text, and the line around it. Matching is the reader's
find: the letters a-z match A-Z, every other character only itself; hits may overlap.
Exits 1 when TEXT is nowhere, as grep does. Use -- before a TEXT that starts with "-".
)",
          RunFind}},
    };
    return commands;
}

// Used only for errors before a command is chosen, so it points to the overall help.
int Usage(std::ostream& err, const std::string& message) {
    err << "quire: " << message << "\nTry 'quire --help'.\n";
    return kExitUsage;
}

}  // namespace

// Reads the running executable's path from /proc/self/exe. readlink does not end the path with a
// NUL, so only length bytes are used. On failure the bare name is returned, and stat then looks
// for it relative to the working directory.
std::string DefaultReaderPath() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return kReaderName;
    std::string self(buffer, size_t(length));
    // A path without a slash makes the reader be looked for in ".".
    size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" +
           kReaderName;
}

int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) return Usage(err, "no command given");
        const std::string& name = args[0];
        // "quire help make" prints make's help. A missing or unknown second word prints the
        // overview, still with exit 0.
        if (name == "--help" || name == "-h" || name == "help") {
            if (args.size() > 1 && Commands().count(args[1])) {
                out << Commands().at(args[1]).help;
            } else {
                out << kOverview;
            }
            return kExitOk;
        }
        auto found = Commands().find(name);
        if (found == Commands().end()) return Usage(err, "unknown command '" + name + "'");
        const Command& command = found->second;
        ParsedCommand parsed;
        std::string error;
        // The command name is dropped, so the syntax sees only that command's own arguments.
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (!ParseCommand(rest, command.syntax, &parsed, &error)) {
            // A parse error prints the message followed by the command's help and gives exit 2.
            err << "quire " << name << ": " << error << "\n" << command.help;
            return kExitUsage;
        }
        // Once parsing succeeds, a --help among the arguments prints the command's help instead of
        // running it.
        if (parsed.help) {
            out << command.help;
            return kExitOk;
        }
        return command.run(parsed, out, err);
    } catch (const std::exception& e) {
        err << "quire: " << e.what() << "\n";
        return kExitProblem;
    }
}

}  // namespace quire
