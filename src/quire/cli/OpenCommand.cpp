#include "quire/cli/Commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "container/BookSession.h"

namespace quire {

namespace {

int RunOpen(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& file = parsed.positionals[0];
    // The reader would say so in a box; a command line hears it here, before a window opens.
    // The view (and its work directory) is gone before the reader replaces this process.
    if (Status s = BookSession(file).Open(); !s.ok()) {
        return Fail(err, "open", s.message());
    }
    std::string reader;
    if (const int status = ResolveReader(parsed, "open", err, &reader); status != kExitOk)
        return status;
    out.flush();
    err.flush();
    std::string readerArg = reader;
    std::string fileArg = file;
    char* argv[] = {readerArg.data(), fileArg.data(), nullptr};
    ::execv(reader.c_str(), argv);
    return Fail(err, "open", reader + " cannot be started: " + std::strerror(errno));
}

}  // namespace

Command OpenCommand() {
    return {"open",
            "FILE [--reader PATH]",
            "show the book behind any program in the reader",
            {{"--reader"}, {}, {}, {"FILE"}},
            R"(usage: quire open FILE [--reader PATH]

Shows the book behind FILE in the reader (quire-reader beside quire, or PATH), whatever
program FILE itself is: an old book, a book for another system, a book on read-only media.
FILE is only read.
)",
            RunOpen};
}

}  // namespace quire
