#pragma once

#include <string>
#include <vector>

#include "container/BookDetails.h"
#include "quire/system/OutputGuard.h"
#include "quire/text/TextEncoding.h"
#include "runtime/Status.h"

namespace quire {

// How a chapter text file is stored: converted from UTF-8, or byte for byte.
enum class TextEncoding { kUtf8, kRaw };

// The book's encoding (`encoding`): Windows-1252 when every text fits it and Unicode
// otherwise (kChosen, the default), or as given.
enum class ManifestEncoding { kChosen, kWindows1252, kUnicode };

// The largest manifest read: far beyond any book's description (a line per setting, a few per
// chapter), and small enough that a wrong file (a disk image, /dev/zero) is refused at once.
inline constexpr int64_t kManifestMaxBytes = int64_t(64) << 20;

// The colours of a manifest that names neither: black letters on a white window, the pair that
// reads best (21:1). With one named, the other is black or white, whichever stands out more
// against it.
inline constexpr const char* kDefaultWindowColour = "white";
inline constexpr const char* kDefaultTextColour = "black";

// An optional stored file named in the manifest. Strings are UTF-8 as the manifest gives them.
struct ManifestItem {
    std::string path;  // as written, relative to the manifest's directory; empty: absent
    std::string name;  // the name written into the book; defaults to path
    int line = 0;      // the manifest line that names it, for messages
    bool present() const { return !path.empty(); }
};

struct ManifestChapter {
    std::string title;
    ManifestItem text;   // always present
    std::string source;  // the record's source-path line; defaults to text.path
    TextEncoding encoding = TextEncoding::kUtf8;
    ManifestItem picture;
    ManifestItem sound;
    int line = 0;
};

// A book described in TOML:
//   title, subtitle, window-colour, text-colour, background, music, allow-copy, allow-print,
//   show-instruction, text-encoding ("utf-8" or "raw", the default for every chapter),
//   encoding ("windows-1252" or "unicode"; left out: chosen from the texts),
//   allow-unknown-colours, replace-unencodable ("closest" or one character), background-name,
//   music-name, and [[chapter]] tables with title,
//   text, source, text-encoding, picture, picture-name, sound, sound-name.
// A "-name" key gives the name written into the book when it differs from the file's path.
// An optional [details] table gives the book's details, kept as UTF-8: authors (a list of
// strings), language, publisher, date, identifier, description, licence.
struct Manifest {
    std::string path;       // of the manifest file itself
    std::string directory;  // item paths are relative to it
    std::string title;
    std::string subtitle;
    std::string windowColour;
    std::string textColour;
    // Manifest lines of the values above, for messages (0: not given).
    int titleLine = 0;
    int subtitleLine = 0;
    int windowColourLine = 0;
    int textColourLine = 0;
    ManifestEncoding encoding = ManifestEncoding::kChosen;  // encoding
    EncodingOptions unencodable;                            // replace-unencodable
    bool allowUnknownColours = false;  // keep colour names the reader does not know
    ManifestItem background;
    ManifestItem music;
    bool allowCopy = false;
    bool allowPrint = false;
    bool showInstruction = false;
    std::vector<ManifestChapter> chapters;
    BookDetails details;

    // An item's path as the file system sees it: absolute, or joined to directory.
    std::string Resolve(const std::string& itemPath) const;
    // The manifest and every file it names, resolved, for CheckOutputIsNoInput.
    std::vector<InputFile> Inputs() const;
};

// Reads and checks a manifest: TOML syntax, known keys only, the right type for each, and
// the required keys (title, and a text for every chapter); colours not given get the
// defaults above.
// Messages are "PATH:LINE:COLUMN: what is wrong" where a place is known. Refuses a manifest
// that is not a regular file or is larger than kManifestMaxBytes before reading it.
Status ReadManifest(const std::string& path, Manifest* manifest);

}  // namespace quire
