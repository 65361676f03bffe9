#pragma once

#include <cstdint>

namespace quire {

// Absolute byte offsets into the book file, start inclusive, end exclusive, 32-bit signed as
// the contents block writes them.
struct ItemRange {
    int32_t start = 0;
    int32_t end = 0;
    friend bool operator==(const ItemRange&, const ItemRange&) = default;
};

}  // namespace quire
