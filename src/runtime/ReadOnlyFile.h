#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/Status.h"

namespace quire {

// A regular file opened for reading by descriptor, closed on every path out. Open refuses
// anything that is not a regular file (a FIFO, a device, a directory) without blocking on it:
// the descriptor is opened non-blocking, which a regular file ignores. size() is the length at
// Open; reads go through ReadAt or fd() (pread, so several readers may share one file).
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Messages name path: "PATH: cannot open: REASON", "PATH: not a regular file".
    Status Open(const std::string& path);
    // Exactly length bytes from offset into data. Fails with "cannot read: REASON", or with
    // "the file became shorter while it was read" where it ends first; the caller names the file.
    Status ReadAt(int64_t offset, void* data, size_t length) const;
    int fd() const { return fd_; }
    int64_t size() const { return size_; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace quire
