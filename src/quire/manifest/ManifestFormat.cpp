#include "quire/manifest/ManifestFormat.h"

#include "quire/formats/JsonWriter.h"

#include <cstdio>
#include <sstream>

#include "quire/manifest/Manifest.h"

namespace quire {

namespace {

void Item(std::ostringstream& out, const char* key, const char* nameKey, const ManifestItem& item) {
    if (!item.present()) return;
    out << key << " = " << TomlString(item.path) << "\n";
    if (item.name != item.path) out << nameKey << " = " << TomlString(item.name) << "\n";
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
    for (const ManifestChapter& chapter : m.chapters) out << FormatManifestChapter(chapter);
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
