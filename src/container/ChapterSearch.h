#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quire {

// The find dialog's matching: the letters a-z compare equal to A-Z, every other byte only to
// itself; any run of bytes matches, inside words too. Returns the offset of the first
// occurrence starting at or after `from`, or -1. An empty needle finds nothing. A needle looked
// for many times is prepared once as an AsciiFoldFinder, which this calls.
int64_t FindAsciiFold(std::string_view haystack, std::string_view needle, size_t from);

}  // namespace quire
