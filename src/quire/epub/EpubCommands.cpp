/*
 * Turns a parsed `export` or `import` command line into options and hands the work to WriteOutput.
 * Each function checks that -o names an output, copies the flags into its options and takes the
 * first positional argument as the input. The work goes over as a lambda capturing by reference,
 * so it runs only when WriteOutput calls it, while these locals are still alive.
 */
#include "quire/epub/EpubCommands.h"

#include <ostream>

#include "quire/cli/CommandLine.h"
#include "quire/cli/CommandSupport.h"
#include "quire/epub/BookExport.h"
#include "quire/epub/BookImport.h"

namespace quire {

int RunExport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) return UsageError(err, "export", "missing the EPUB to write: -o OUT.epub");
    ExportOptions options;
    options.ignorePermissions = parsed.Has("--ignore-permissions");
    options.pictureTool = parsed.Value("--picture-tool");
    options.soundFont = parsed.Value("--soundfont");
    // Only a non-empty --language replaces the language ExportOptions starts with.
    if (!parsed.Value("--language").empty()) options.language = parsed.Value("--language");
    const std::string& book = parsed.positionals[0];
    // Each input reaches WriteOutput under a label; an option that was not given passes as an
    // empty path.
    return WriteOutput(out, err, "export", output,
                       {{"the book", book},
                        {"the picture tool", options.pictureTool},
                        {"the sound font", options.soundFont}},
                       [&] { return ExportBook(book, output, options, err); });
}

int RunImport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    if (output.empty()) {
        return UsageError(err, "import", "missing the manifest to write: -o BOOK.toml");
    }
    ImportOptions options;
    options.pictureTool = parsed.Value("--picture-tool");
    options.bmp = parsed.Has("--bmp");
    const std::string& epub = parsed.positionals[0];
    return WriteOutput(out, err, "import", output,
                       {{"the EPUB", epub}, {"the picture tool", options.pictureTool}},
                       [&] { return ImportEpub(epub, output, options, err); });
}

}  // namespace quire
