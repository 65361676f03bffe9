/*
 * Writes a Manifest back as TOML text using the keys ReadManifest reads. The comment comes first
 * as "#" lines, then the top-level keys, then one [[chapter]] table per chapter. Name keys and
 * source are left out when they equal the path that ReadManifest would default them to, so they
 * come back unchanged. allow-unknown-colours is written only when it is true, and an item is
 * written only when present().
 */
#include "quire/ManifestFormat.h"

#include <cstdio>
#include <sstream>

#include "quire/Manifest.h"

namespace quire {

namespace {

// The name is written only when it differs, since ReadItem gives an item without a name key its
// path as the name.
void Item(std::ostringstream& out, const char* key, const char* nameKey, const ManifestItem& item) {
    if (!item.present()) return;
    out << key << " = " << TomlString(item.path) << "\n";
    if (item.name != item.path) out << nameKey << " = " << TomlString(item.name) << "\n";
}

}  // namespace

std::string TomlString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char u = static_cast<unsigned char>(c);
        // The switch tests c, but the range test uses u, because char may be signed and bytes from
        // 0x80 up would then compare below 0x20.
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(u));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string FormatManifest(const Manifest& m, std::string_view comment,
                           std::string_view textEncoding) {
    std::ostringstream out;
    std::istringstream lines{std::string(comment)};
    // Every comment line gets "# ". A last line without a newline is still written, and an empty
    // comment writes nothing.
    for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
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
    for (const ManifestChapter& chapter : m.chapters) {
        out << "\n[[chapter]]\n"
            << "title = " << TomlString(chapter.title) << "\n"
            << "text = " << TomlString(chapter.text.path) << "\n";
        // Omitted when equal, since ReadChapter defaults an absent source to the text path.
        if (chapter.source != chapter.text.path) {
            out << "source = " << TomlString(chapter.source) << "\n";
        }
        Item(out, "picture", "picture-name", chapter.picture);
        Item(out, "sound", "sound-name", chapter.sound);
    }
    return out.str();
}

}  // namespace quire
