#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quire {

// The integer form the old run-time accepted: an optional "+" or "-", then decimal digits or
// "$" and hexadecimal digits, the whole text and nothing else, within the 32-bit signed range.
std::optional<int32_t> ParseInteger(std::string_view text);

// A chapter-record number line: leading spaces (only spaces) are skipped, then the rest must
// be an integer as a whole (a trailing blank included makes it fail); otherwise 0.
int32_t RecordNumber(std::string_view line);

}  // namespace quire
