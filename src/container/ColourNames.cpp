/*
 * Keeps the sixteen colour names with their references and finds a name's value by a scan of the
 * table in order.
 */
#include "container/ColourNames.h"

namespace quire {

const std::array<ColourName, 16> kColourNames = {{
    {"black", 0x000000},
    {"navy", 0x800000},
    {"green", 0x008000},
    {"teal", 0x808000},
    {"maroon", 0x000080},
    {"olive", 0x008080},
    {"gray", 0x808080},
    {"silver", 0xC0C0C0},
    {"blue", 0xFF0000},
    {"lime", 0x00FF00},
    {"aqua", 0xFFFF00},
    {"fuchsia", 0xFF00FF},
    {"red", 0x0000FF},
    {"yellow", 0x00FFFF},
    {"white", 0xFFFFFF},
    {"purple", 0x800080},
}};

std::optional<uint32_t> LookUpColour(std::string_view name) {
    for (const ColourName& entry : kColourNames) {
        // No two names repeat, so the first match is the only one; any other name gives nullopt.
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

}  // namespace quire
