#include "quire/cli/Commands.h"

#include <ostream>

#include "quire/epub/BookImport.h"

namespace quire {

namespace {

int RunImport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) {
        return UsageError(err, "import", "missing the manifest to write: -o BOOK.toml");
    }
    ImportOptions options;
    options.pictureTool = parsed.Value("--picture-tool");
    const std::string& epub = parsed.positionals[0];
    return WriteOutput(out, err, "import", output,
                       {{"the EPUB", epub}, {"the picture tool", options.pictureTool}},
                       [&] { return ImportEpub(epub, output, options, err); });
}

}  // namespace

Command ImportCommand() {
    return {"import",
            "IN.epub -o BOOK.toml [--picture-tool PATH]",
            "turn an EPUB into a manifest for make",
            {{"--output", "--picture-tool"}, {}, {{"-o", "--output"}}, {"IN.epub"}},
            R"(usage: quire import IN.epub -o BOOK.toml [--picture-tool PATH]

Turns an EPUB (2 or 3) into a manifest that `quire make` builds, with the chapter texts,
pictures and sounds in BOOK-items/ beside it: chapters in reading order, titled from the
table of contents; text as paragraphs with a blank line between them; a chapter's first
picture (as BMP) and first sound; the cover as the background. What cannot be carried over
(tables, footnotes, fonts, further pictures, ...) is listed on standard error and in
BOOK-items/import-report.txt. Pictures are converted by quire-picture beside quire (or
--picture-tool PATH).
)",
            RunImport};
}

}  // namespace quire
