#include "quire/cli/Commands.h"

#include <ostream>

#include "container/BookSession.h"
#include "quire/inspect/BookListing.h"

namespace quire {

namespace {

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

}  // namespace

Command ListCommand() {
    return {"list",
            "BOOK [--json]",
            "show what the reader reads from a book",
            {{}, {"--json"}, {}, {"BOOK"}},
            R"(usage: quire list BOOK [--json]

Shows what the reader reads from BOOK: the header as start-up reads it, the chapter list, and
each chapter's record as a click on it reads it. --json prints one JSON object (its "format"
member is the version of its layout; absent items have a null name).
)",
            RunList};
}

}  // namespace quire
