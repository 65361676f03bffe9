#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "container/AsciiFoldFinder.h"
#include "container/LineEndCounter.h"
#include "runtime/FileSystem.h"
#include "runtime/Status.h"

namespace quire {

// One place where the needle occurs in a searched range.
struct RangeHit {
    int64_t offset = 0;  // bytes from the start of the range
    int64_t line = 0;    // 1-based; line ends as LineEndCounter counts them
};

// Searches a byte range of an open file in place, with the reader's Find matching
// (FindAsciiFold: a-z equal to A-Z, every other byte only itself) and overlapping hits. The range
// is mapped read-only where the system allows (MappedRange), else read with pread in blocks of
// kBlockSize; either way the heap holds at most one block however long the range, and the
// file's position is left alone. Each hit costs one callback and no memory.
class RangeSearch {
public:
    static constexpr size_t kBlockSize = size_t(1) << 18;

    // file is borrowed and must stay open while the object is used; needle is Windows-1252 bytes
    // and must not be empty.
    RangeSearch(NativeFile file, std::string_view needle);

    // Calls onHit for every hit in bytes [start, end) of the file, in order, until onHit returns
    // false. A range past the end of the file is searched up to the end. Fails, naming what,
    // only when the file cannot be read.
    Status Search(int64_t start, int64_t end, const std::function<bool(const RangeHit&)>& onHit);

    // Bytes [from, to) of the file, fewer where the file ends first: a window around a hit.
    Status ReadBytes(int64_t from, int64_t to, std::string* bytes) const;

private:
    // Search by reading blocks, from file position from on (line ends before it counted in
    // lines), hit offsets from start.
    Status SearchBlocks(int64_t start, int64_t from, int64_t end, LineEndCounter lines,
                        const std::function<bool(const RangeHit&)>& onHit);
    // Fills buffer_[have, ...) from the file at position; returns the count read (0 at its end).
    Status Fill(int64_t position, size_t have, size_t want, size_t* got);

    NativeFile file_;
    AsciiFoldFinder finder_;
    std::vector<char> buffer_;
};

}  // namespace quire
