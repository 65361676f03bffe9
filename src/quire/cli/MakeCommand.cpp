/*
 * Implements make: requires -o OUT, reads the manifest, resolves the reader program, and lets
 * WriteOutput write OUT through a callback that builds the book with MakeBook. The manifest's own
 * files and the reader are passed along as inputs. A success reports the chapter count and may
 * warn that the reader is not portable.
 */
#include "quire/cli/Commands.h"

#include <ostream>

#include "quire/manifest/BookMaking.h"
#include "quire/manifest/Manifest.h"

namespace quire {

namespace {

int RunMake(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    std::string output = parsed.Value("--output");
    // The parser treats -o as an ordinary option, so its absence is caught here and reported as a
    // usage error rather than as a problem with the book.
    if (output.empty()) return UsageError(err, "make", "missing the book to write: -o OUT");
    Manifest manifest;
    // The manifest is read before the reader is resolved, so a bad manifest is reported even when
    // the reader is also missing.
    if (Status s = ReadManifest(parsed.positionals[0], &manifest); !s.ok()) {
        return Fail(err, "make", s.message());
    }
    std::string reader;
    if (const int status = ResolveReader(parsed, "make", err, &reader); status != kExitOk)
        return status;
    // These are the files the help says OUT may not be: the manifest's files, plus the reader,
    // which is added here because the manifest does not name it.
    std::vector<InputFile> inputs = manifest.Inputs();
    inputs.push_back({"the reader program", reader});
    // The building runs inside the callback, so WriteOutput decides when it runs. The last
    // argument is text added to the success message: a count made by Plural from the number of
    // [[chapter]] entries.
    return WriteOutput(
        out, err, "make", output, inputs,
        [&] {
            Status s = MakeBook(manifest, reader, output, err);
            // The portability warning is given only for a book that was actually made.
            if (s.ok()) WarnIfNotPortable(err, "make", output);
            return s;
        },
        ": " + Plural(int64_t(manifest.chapters.size()), "chapter"));
}

}  // namespace

Command MakeCommand() {
    // Value options --output, --reader and --for, no flags, -o for --output, and the one
    // positional MANIFEST.
    return {"make",
            "MANIFEST -o OUT [--reader PATH | --for SYSTEM]",
            "build a book from a TOML manifest",
            {{"--output", "--reader", "--for"}, {}, {{"-o", "--output"}}, {"MANIFEST"}},
            R"(usage: quire make MANIFEST -o OUT [--reader PATH | --for SYSTEM]

Builds the book a TOML manifest describes and writes it to OUT, behind the reader program
(quire-reader beside quire, or PATH). --for windows puts the Windows reader (quire-reader.exe)
in front instead, so the book opens on Windows 10 and 11; --for linux is the default. OUT is
written to a temporary file first and renamed into place, so a failed or interrupted make
leaves nothing behind; it keeps the run bit.
Before that, every picture and sound in the new book is judged by the reader's own decoders
(in quire-picture): one the reader cannot show or play, or shows only in part, fails the
make. Without quire-picture a warning says they were not judged. A warning also says when
the reader is not portable (the book then opens only where Qt 6 and SDL are installed). OUT
may not be the manifest, one of its files, the reader or quire itself. A manifest over
64 MiB, and any input that is not a regular file, is refused.

Warnings (the book is still made): window and text colours whose contrast is below 3:1
(4.5:1 with show-instruction), a picture more than twice as wide as the room the window
gives it (632 x 453 for the background, 150 pixels high for a chapter picture) or cut at
the window's sides, and an empty chapter title.

Manifest keys (paths are relative to the manifest):
  title, subtitle                 the book's title and subtitle
  window-colour, text-colour      black navy green teal maroon olive gray silver blue lime
                                  aqua fuchsia red yellow white purple (exactly so);
                                  default "white" and "black" (black text on a white
                                  window); with one given, the other is black or white,
                                  whichever stands out more
  background, music               optional picture (.BMP, .WMF, ...) and music file
  allow-copy, allow-print, show-instruction   true or false (default false)
  text-encoding                   "utf-8" (default) or "raw", for every chapter
  encoding                        "windows-1252" or "unicode"; without it the book is
                                  Windows-1252 when every character fits and Unicode (UTF-8,
                                  said on one line) when one does not
  replace-unencodable             "closest" (nearest Windows-1252 form, such as L for
                                  U+0141, else "?") or one replacement character; without it
                                  characters Windows-1252 cannot hold are refused (in a
                                  Windows-1252 book); with it the book is Windows-1252
  [details]    authors (a list), language, publisher, date, identifier, description,
               licence: the book's details, kept as UTF-8 where old readers never look
  [[chapter]]  title, text, picture, sound, text-encoding
Rarely needed: background-name, music-name, picture-name, sound-name (the name written into
the book when it differs from the file's path), source (a chapter's source path line,
default its text path), allow-unknown-colours = true (keep colour names the reader does not
know). UTF-8 texts become the book's encoding with CR LF line ends; "raw" texts are stored as
they are.
)",
            RunMake};
}

}  // namespace quire
