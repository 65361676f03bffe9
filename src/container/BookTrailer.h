#pragma once

#include <cstdint>

#include "container/BookNames.h"
#include "runtime/Result.h"

namespace quire {

class UntypedFile;

inline constexpr int kTrailerSize = 8;  // L (int32, little-endian) then the magic

// Where the contents block lies: [start, end), absolute byte offsets.
struct ContentsLocation {
    int64_t start = 0;
    int64_t end = 0;
};

// Reads the trailer from the end of an open book file in fixed steps, each failure with its
// own message (Status::kCorrupt): file not open, shorter than the trailer, or longer than
// 32-bit offsets can address (2^31 - 1 bytes); wrong magic (exact bytes, case-sensitive);
// L negative or larger than the file minus 8. Moves the file position.
Result<ContentsLocation> LocateContents(UntypedFile& book);

}  // namespace quire
