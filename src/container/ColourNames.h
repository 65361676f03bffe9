#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quire {

// One of the sixteen colour names a book may give for its window and its menu text.
// value is a Windows colour reference 0x00BBGGRR: red in the lowest byte.
struct ColourName {
    std::string_view name;
    uint32_t value;
};

// In the order they are tested.
extern const std::array<ColourName, 16> kColourNames;

// The colour for a name matched as a whole, byte for byte, case-sensitive, nothing trimmed.
std::optional<uint32_t> LookUpColour(std::string_view name);

inline constexpr int ColourRed(uint32_t ref) { return int(ref & 0xFF); }
inline constexpr int ColourGreen(uint32_t ref) { return int((ref >> 8) & 0xFF); }
inline constexpr int ColourBlue(uint32_t ref) { return int((ref >> 16) & 0xFF); }

}  // namespace quire
