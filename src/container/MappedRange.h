#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/FileSystem.h"

namespace quire {

// Bytes of an open file mapped read-only into memory, so that a scan over them reads the
// system's file cache in place instead of copying it block by block. Where the system cannot
// map (Windows here, or a file that refuses it), Map says so and the caller reads instead.
// The file stays open and owned by the caller; the mapping goes with the object.
class MappedRange {
public:
    MappedRange() = default;
    ~MappedRange();
    MappedRange(const MappedRange&) = delete;
    MappedRange& operator=(const MappedRange&) = delete;

    // Maps bytes [start, end) of file, which must lie within it. False when nothing could be
    // mapped.
    bool Map(NativeFile file, int64_t start, int64_t end);
    std::string_view bytes() const { return {data_, size_}; }
    // Says that bytes()[from, from + length) are read next: where the system can, their pages
    // are entered into the mapping at once, in one call, instead of a fault at a time.
    void WillRead(size_t from, size_t length) const;
    // Says that bytes()[0, end) will not be read again: their pages leave the mapping (they
    // stay in the system's file cache), so the process's resident memory stays at about one
    // step of a scan however long the range.
    void DoneWith(size_t end);

    // Runs read(context) over bytes(). A file cut shorter than its mapping while mapped makes
    // the system report a fault on the first byte read past the new end (SIGBUS); in read,
    // that fault abandons it where it stood and ReadGuarded returns false. So read may only
    // read the mapped bytes and its own variables: nothing it does may be left half done by a
    // jump out of it (no allocation, no lock, no output). One mapping at a time is read so,
    // on one thread.
    bool ReadGuarded(void (*read)(void* context), void* context) const;

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    void* mapping_ = nullptr;  // the page-aligned start the system gave, for unmapping
    size_t mappingSize_ = 0;
    size_t released_ = 0;  // bytes from mapping_ on already let go by DoneWith
};

}  // namespace quire
