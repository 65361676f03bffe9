/*
 * Writes a Manifest back out as TOML that ReadManifest accepts. FormatManifest writes the comment
 * lines and the book-wide keys, then hands the [details] table and each [[chapter]] table to
 * FormatManifestDetails and FormatManifestChapter, which can also be called alone to append tables
 * to a manifest written earlier. Every string value goes through TomlString and every comment line
 * through CommentLine, so neither can break the TOML syntax, and keys holding the value the reader
 * would assume anyway are left out.
 */
#include "quire/manifest/ManifestFormat.h"

#include "quire/formats/JsonWriter.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "container/BookDetails.h"
#include "quire/manifest/Manifest.h"

namespace quire {

namespace {

// Writes nothing for an absent item, so a missing background or picture leaves no key; the name
// key appears only when it differs from the path, since the reader takes the path as the name when
// that key is missing.
void Item(std::ostringstream& out, const char* key, const char* nameKey, const ManifestItem& item) {
    if (!item.present()) return;
    out << key << " = " << TomlString(item.path) << "\n";
    if (item.name != item.path) out << nameKey << " = " << TomlString(item.name) << "\n";
}

// A comment line as TOML allows one: valid UTF-8 without control characters other than tab.
// Anything else (a file name's Latin-1 byte, a line end inside it) becomes U+FFFD, so that the
// manifest stays one `make` reads.
std::string CommentLine(std::string_view text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += (byte < 0x20 && byte != '\t') || byte == 0x7F ? kReplacement
                                                                 : std::string(1, char(byte));
            ++i;
            continue;
        }
        // The length and smallest value of a sequence by its lead byte; surrogates and values
        // past U+10FFFF are not UTF-8.
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        // Lead bytes 0x80 to 0xC1 get length 0 and are replaced: 0x80 to 0xBF only continue a
        // sequence, and 0xC0 or 0xC1 could only start an overlong form of an ASCII character; for
        // them the masked value is never used.
        uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
        bool valid = length != 0 && byte <= 0xF4 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms and surrogates are refused: ED A0 80 decodes to 0xD800 and is refused,
        // and because a refusal consumes one byte, the A0 and the 80 after it are refused too,
        // giving three replacement characters.
        const uint32_t smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        valid =
            valid && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        // A Latin-1 byte such as 0xE9 followed by ASCII fails the continuation check; only that
        // byte is replaced and the next character is read anew, so the valid text after it is
        // kept.
        if (!valid) {
            out += kReplacement;
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

std::string TomlString(std::string_view utf8) {
    // A TOML basic string escapes what a JSON string does, and DEL too.
    return JsonWriter::Quote(utf8, /*escapeDelete=*/true);
}

std::string FormatManifest(const Manifest& m, std::string_view comment,
                           std::string_view textEncoding) {
    std::ostringstream out;
    std::istringstream lines{std::string(comment)};
    // getline splits the comment at line feeds so each line gets its own "# "; a trailing line
    // feed adds no empty comment line, and an empty comment writes none.
    for (std::string line; std::getline(lines, line);) out << "# " << CommentLine(line) << "\n";
    auto flag = [](bool on) { return on ? "true" : "false"; };
    out << "title = " << TomlString(m.title) << "\n"
        << "subtitle = " << TomlString(m.subtitle) << "\n"
        << "window-colour = " << TomlString(m.windowColour) << "\n"
        << "text-colour = " << TomlString(m.textColour) << "\n";
    if (m.allowUnknownColours) out << "allow-unknown-colours = true\n";
    Item(out, "background", "background-name", m.background);
    Item(out, "music", "music-name", m.music);
    out << "allow-copy = " << flag(m.allowCopy) << "\n"
        << "allow-print = " << flag(m.allowPrint) << "\n"
        << "show-instruction = " << flag(m.showInstruction) << "\n"
        << "text-encoding = " << TomlString(textEncoding) << "\n";
    if (m.encoding == ManifestEncoding::kUnicode) out << "encoding = \"unicode\"\n";
    if (m.encoding == ManifestEncoding::kWindows1252) out << "encoding = \"windows-1252\"\n";
    // The tables come last because in TOML every key after a table header belongs to that table.
    if (!m.details.empty()) out << FormatManifestDetails(m.details);
    for (const ManifestChapter& chapter : m.chapters) out << FormatManifestChapter(chapter);
    return out.str();
}

std::string FormatManifestDetails(const BookDetails& details) {
    std::ostringstream out;
    out << "\n[details]\n";
    if (!details.authors.empty()) {
        out << "authors = [";
        for (size_t i = 0; i < details.authors.size(); ++i) {
            out << (i ? ", " : "") << TomlString(details.authors[i]);
        }
        out << "]\n";
    }
    for (const DetailsText& field : kDetailsTexts) {
        // Each kDetailsTexts entry gives a key tag and a pointer to a BookDetails string member,
        // so fields are written in that table's order and empty ones skipped.
        const std::string& value = details.*field.value;
        if (!value.empty())
            out << DetailsFieldName(field.tag) << " = " << TomlString(value) << "\n";
    }
    return out.str();
}

std::string FormatManifestChapter(const ManifestChapter& chapter) {
    std::ostringstream out;
    out << "\n[[chapter]]\n"
        << "title = " << TomlString(chapter.title) << "\n"
        << "text = " << TomlString(chapter.text.path) << "\n";
    if (chapter.source != chapter.text.path) {
        out << "source = " << TomlString(chapter.source) << "\n";
    }
    Item(out, "picture", "picture-name", chapter.picture);
    Item(out, "sound", "sound-name", chapter.sound);
    return out.str();
}

}  // namespace quire
