/*
 * Implements list: resolves an optional --code-page, opens the book, refuses a code page for a
 * Unicode book, then prints the book as text or JSON through that code page.
 */
#include "quire/cli/Commands.h"

#include <ostream>

#include "container/BookSession.h"
#include "quire/inspect/BookListing.h"

namespace quire {

namespace {

int RunList(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const CodePage* codePage = nullptr;
    // Any status other than kExitOk ends the command with that status. codePage starts null, and
    // the check below treats null as no code page.
    if (const int status = ResolveCodePage(parsed, "list", err, &codePage); status != kExitOk)
        return status;
    BookSession book(parsed.positionals[0]);
    if (Status s = book.Open(); !s.ok()) return Fail(err, "list", s.message());
    // The encoding is known only once the book is open, so this check has to come after Open. A
    // Windows-1252 book is listed in the chosen code page.
    if (codePage && book.encoding() == BookEncoding::kUnicode) {
        return Fail(err, "list",
                    parsed.positionals[0] +
                        ": a Unicode book, whose text is UTF-8 in any code "
                        "page: --code-page is for Windows-1252 books");
    }
    if (parsed.Has("--json")) {
        ListJson(book, out, codePage);
    } else {
        ListText(book, out, codePage);
    }
    return kExitOk;
}

}  // namespace

Command ListCommand() {
    return {"list",
            "BOOK [--json] [--code-page N]",
            "show what the reader reads from a book",
            {{"--code-page"}, {"--json"}, {}, {"BOOK"}},
            R"(usage: quire list BOOK [--json] [--code-page N]

Shows what the reader reads from BOOK: the header as start-up reads it, the chapter list, and
each chapter's record as a click on it reads it. --json prints one JSON object (its "format"
member is the version of its layout; absent items have a null name). --code-page N reads a
Windows-1252 book's texts in code page N instead, for a book made on a system of another
language (1250 Central European, 1251 Cyrillic, 1253 Greek, 1254 Turkish, 1255 Hebrew, 1256
Arabic, 1257 Baltic, 1258 Vietnamese); `quire rehost --code-page N` converts such a book.
)",
            RunList};
}

}  // namespace quire
