#pragma once

#include <string>
#include <string_view>

namespace quire {

// The colours a style sheet gives the page body, as the book's colour names: what `quire
// export` writes ("body { background-color: #000080; color: #ffffff; }") comes back as "navy"
// and "white". Only "#rrggbb" values that are exactly one of the sixteen colours count; a
// name stays empty otherwise, and the importer keeps its defaults.
struct StyleColours {
    std::string window;
    std::string text;
};
StyleColours BodyColours(std::string_view css);

}  // namespace quire
