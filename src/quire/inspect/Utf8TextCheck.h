#pragma once

#include <cstdint>
#include <functional>

#include "runtime/Status.h"

namespace quire {

class ReadOnlyFile;

// Walks the bytes [start, end) of file as UTF-8 through a fixed buffer and calls visit with the
// offset (from start) and value of every byte that begins no well-formed sequence (the bytes a
// reader shows as U+FFFD), in order, until visit returns false. Fails when the bytes cannot be
// read.
Status ForEachInvalidUtf8(const ReadOnlyFile& file, int64_t start, int64_t end,
                          const std::function<bool(int64_t offset, uint8_t byte)>& visit);

}  // namespace quire
