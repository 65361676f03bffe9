/*
 * Finds the body colours in a style sheet. BodyColours scans every rule whose selector is body
 * alone and reads its background-color and color declarations. NameOf maps a "#rrggbb" value to
 * the colour name whose red, green and blue format to the same six hex digits. Later declarations
 * overwrite earlier ones, even with an empty name.
 */
#include "quire/epub/StyleColours.h"

#include <cctype>
#include <cstdio>

#include "container/ColourNames.h"

namespace quire {

namespace {

std::string NameOf(std::string_view value) {
    size_t start = value.find_first_not_of(" \t\r\n");
    // A '#' and six characters must follow the leading blanks, so the short form "#fff" gives no
    // name. Text after the six digits is ignored, as in "#000080 !important".
    if (start == std::string_view::npos || value[start] != '#' || value.size() < start + 7) {
        return {};
    }
    std::string hex(value.substr(start + 1, 6));
    // Lowercased to match the %02x formatting below: "#FFFFFF" compares as "ffffff".
    for (char& c : hex) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const ColourName& colour : kColourNames) {
        char css[8];
        std::snprintf(css, sizeof css, "%02x%02x%02x", ColourRed(colour.value),
                      ColourGreen(colour.value), ColourBlue(colour.value));
        if (hex == css) return std::string(colour.name);
    }
    return {};
}

}  // namespace

StyleColours BodyColours(std::string_view css) {
    StyleColours colours;
    for (size_t at = css.find("body"); at != std::string_view::npos;
         at = css.find("body", at + 4)) {
        // The selector must be "body" alone: not "tbody", not "body p".
        bool startOk =
            at == 0 || std::isspace(static_cast<unsigned char>(css[at - 1])) || css[at - 1] == '}';
        // Only blanks may sit between body and its brace, which refuses "body p" and "body, html".
        size_t open = css.find_first_not_of(" \t\r\n", at + 4);
        if (!startOk || open == std::string_view::npos || css[open] != '{') continue;
        size_t close = css.find('}', open);
        std::string_view rule = css.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        size_t property = 0;
        while (property < rule.size()) {
            size_t end = rule.find(';', property);
            if (end == std::string_view::npos) end = rule.size();
            std::string_view declaration = rule.substr(property, end - property);
            size_t colon = declaration.find(':');
            if (colon != std::string_view::npos) {
                std::string_view name = declaration.substr(0, colon);
                // The name is trimmed at both ends, so "  color " reads as "color"; a name made
                // only of blanks becomes empty.
                name.remove_prefix(std::min(name.find_first_not_of(" \t\r\n"), name.size()));
                name = name.substr(0, name.find_last_not_of(" \t\r\n") + 1);
                std::string_view value = declaration.substr(colon + 1);
                // Every matching declaration assigns, so the last one in the sheet wins, even when
                // its value is not a known colour and leaves the name empty.
                if (name == "background-color") colours.window = NameOf(value);
                if (name == "color") colours.text = NameOf(value);
            }
            property = end + 1;
        }
    }
    return colours;
}

}  // namespace quire
