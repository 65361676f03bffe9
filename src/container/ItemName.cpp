/*
 * Splits book item names into a final path component and its extension, tests presence and the
 * metafile extension, and turns a component into one file name for the work directory.
 */
#include "container/ItemName.h"

#include "runtime/ShortString.h"

namespace quire {

bool IsPresent(std::string_view name) { return name.find('.') != std::string_view::npos; }

std::string FinalPathComponent(std::string_view name) {
    // Only "\" and ":" separate here: "a\b/c.x" gives "b/c.x".
    size_t separator = name.find_last_of("\\:");
    return std::string(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

std::string NameExtension(std::string_view name) {
    std::string component = FinalPathComponent(name);
    size_t dot = component.rfind('.');
    return dot == std::string::npos ? std::string() : component.substr(dot);
}

bool IsMetafileName(std::string_view name) {
    // A prefix test, so ".wmfx" matches too; a name with no extension gives "" and false.
    return AsciiUpper(NameExtension(name).substr(0, 4)) == ".WMF";
}

std::string SafeWorkFileName(std::string_view finalComponent) {
    if (finalComponent.empty() || finalComponent == "." || finalComponent == "..") return "_";
    std::string safe(finalComponent);
    for (char& c : safe) {
        if (c == '/' || c == '\0') c = '_';
    }
    return safe;
}

}  // namespace quire
