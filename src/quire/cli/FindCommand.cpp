/*
 * Implements find. It checks TEXT and --max-count, reads the book's encoding, and encodes TEXT the
 * way that book stores text. It then runs the plain or the Unicode search, printing each found
 * line at once or collecting them for one JSON document. Problems the search met go to err as
 * warnings, and finding nothing is a failing exit status, as with grep.
 */
#include "quire/cli/Commands.h"

#include <charconv>
#include <ostream>

#include "container/BookSession.h"
#include "quire/inspect/BookSearch.h"
#include "quire/inspect/UnicodeBookSearch.h"
#include "quire/text/TextEncoding.h"

namespace quire {

namespace {

// A whole number of 1 or more, for --max-count.
bool ParseCount(const std::string& text, int64_t* count) {
    const char* end = text.data() + text.size();
    // from_chars must use up the whole text: "12x" stops at x and is refused. "0", "-3" and a
    // number too large for int64_t are refused too.
    auto [rest, error] = std::from_chars(text.data(), end, *count);
    return error == std::errc() && rest == end && *count >= 1;
}

int RunFind(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& text = parsed.positionals[1];
    // An empty TEXT is refused before the book is even opened.
    if (text.empty()) return UsageError(err, "find", "the text to find is empty");
    int64_t maxCount = kDefaultMaxCount;
    if (parsed.values.count("--max-count") && !ParseCount(parsed.Value("--max-count"), &maxCount)) {
        return UsageError(err, "find",
                          "--max-count needs a whole number of 1 or more, not '" +
                              parsed.Value("--max-count") + "'");
    }
    // The encoding is read first because it decides both how TEXT is encoded and which search
    // runs.
    const Result<BookEncoding> encoding = ReadBookEncoding(parsed.positionals[0]);
    if (!encoding.ok()) return Fail(err, "find", encoding.status().message());
    const bool unicode = encoding.value() == BookEncoding::kUnicode;
    // In a Unicode book the text is found as typed (UTF-8); in a Windows-1252 book as its bytes.
    EncodingError error;
    EncodingOptions options;
    options.unicode = unicode;
    EncodingReport report;
    std::optional<std::string> needle = LineToWindows1252(text, options, &report);
    if (!needle) {
        // An invalid sequence is reported in preference to the first character the encoding cannot
        // hold.
        error = report.invalid ? *report.invalid : report.unencodable.front();
        return UsageError(
            err, "find",
            "the text to find, column " + std::to_string(error.column) + ": " + error.what);
    }
    const bool json = parsed.Has("--json");
    std::vector<FoundLine> lines;  // for JSON only: at most maxCount
    SearchSummary summary;
    // Both search functions take the same arguments, so the conditional picks which one to call.
    // The callback runs once per found line.
    Status s = (unicode ? SearchUnicodeBook : SearchBook)(
        parsed.positionals[0], *needle, maxCount,
        [&](const FoundLine& line) {
            if (json) {
                lines.push_back(line);
            } else {
                // Text output is written as each line is found, so the hits are not held in
                // memory.
                out << LineText(line);
            }
        },
        &summary);
    if (!s.ok()) return Fail(err, "find", s.message());
    for (const std::string& problem : summary.problems)
        err << "quire find: warning: " << problem << "\n";
    // Held-back problems are only counted, and are summed up in one line after the listed ones.
    if (summary.problemsHeldBack > 0) {
        err << "quire find: warning: ... and " << summary.problemsHeldBack
            << " more such problems (chapters whose text cannot be searched)\n";
    }
    // JSON is written after the search, since it carries the summary as well as the lines.
    if (json) out << LinesJson(text, lines, summary);
    if (!summary.complete) {
        err << "quire find: stopped after " << Plural(summary.hits, "hit")
            << "; --max-count N shows up to N\n";
    }
    // Exit 1 (kExitProblem) means TEXT is nowhere. A search cut short after some hits still exits
    // 0.
    return summary.hits == 0 ? kExitProblem : kExitOk;
}

}  // namespace

Command FindCommand() {
    return {"find",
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
            RunFind};
}

}  // namespace quire
