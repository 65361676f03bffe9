/*
 * Implements rehost: requires -o NEW, resolves the reader and an optional code page, then has
 * WriteOutput run RehostBook. A warning follows when the reader is not portable.
 */
#include "quire/cli/Commands.h"

#include <ostream>

#include "quire/unpack/BookRehosting.h"

namespace quire {

namespace {

int RunRehost(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    // The parser treats -o as optional, so a missing NEW is caught here as a usage error.
    if (output.empty()) return UsageError(err, "rehost", "missing the book to write: -o NEW");
    std::string reader;
    if (const int status = ResolveReader(parsed, "rehost", err, &reader); status != kExitOk)
        return status;
    const CodePage* codePage = nullptr;
    if (const int status = ResolveCodePage(parsed, "rehost", err, &codePage); status != kExitOk)
        return status;
    // Rehosting in place (NEW is OLD) is meant: the new book replaces the old one only once
    // it is whole. Replacing the reader, or quire, with a book is not.
    return WriteOutput(out, err, "rehost", output, {{"the reader program", reader}}, [&] {
        // RehostBook gets the same output path that WriteOutput was given, and the portability
        // warning follows only a rehost that succeeded.
        Status s = RehostBook(parsed.positionals[0], reader, output, codePage);
        if (s.ok()) WarnIfNotPortable(err, "rehost", output);
        return s;
    });
}

}  // namespace

Command RehostCommand() {
    // Value options --output, --reader, --for and --code-page, no flags, -o for --output, and the
    // one positional OLD.
    return {"rehost",
            "OLD -o NEW [--reader PATH | --for SYSTEM] [--code-page N]",
            "move a book onto our reader program",
            {{"--output", "--reader", "--for", "--code-page"}, {}, {{"-o", "--output"}}, {"OLD"}},
            R"(usage: quire rehost OLD -o NEW [--reader PATH | --for SYSTEM] [--code-page N]

Moves the book behind OLD's program (an old 16-bit reader, for one) behind our reader
program and writes it to NEW: the same items, titles, names and options, ranges rewritten.
--for windows moves it behind the Windows reader (quire-reader.exe) instead, for a book that
opens on today's Windows; --for linux is the default.
--code-page N reads a Windows-1252 book in code page N (a book made on a system of another
language; see `quire list --code-page`) and writes it as a Unicode book, which reads the same
on every system.
A warning says when the reader is not portable (the book then opens only where Qt 6 and SDL
are installed).
)",
            RunRehost};
}

}  // namespace quire
