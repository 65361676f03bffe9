/*
 * Implements unpack: writes BOOK's items and a manifest into DIR with UnpackBook, then prints the
 * manifest's path.
 */
#include "quire/cli/Commands.h"

#include <ostream>

#include "quire/unpack/BookUnpacking.h"

namespace quire {

namespace {

int RunUnpack(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& directory = parsed.positionals[1];
    // UnpackBook writes its own messages to err. A failing status ends the command.
    if (Status s = UnpackBook(parsed.positionals[0], directory, err); !s.ok()) {
        return Fail(err, "unpack", s.message());
    }
    // Printed only on success and built from DIR as typed, so "out/" prints out//manifest.toml.
    out << directory << "/manifest.toml\n";
    return kExitOk;
}

}  // namespace

Command UnpackCommand() {
    return {"unpack",
            "BOOK DIR",
            "write the items and a manifest that rebuilds the book",
            {{}, {}, {}, {"BOOK", "DIR"}},
            R"(usage: quire unpack BOOK DIR

Writes every item and chapter text of BOOK into DIR (new or empty) and a manifest.toml from
which `quire make DIR/manifest.toml -o OUT --reader R` rebuilds the book byte for byte, when
R is the program BOOK was made with and BOOK was laid out by quire make.
)",
            RunUnpack};
}

}  // namespace quire
