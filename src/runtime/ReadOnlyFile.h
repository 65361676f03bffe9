#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/FileSystem.h"
#include "runtime/Status.h"

namespace quire {

// A regular file opened for reading, closed on every path out. Open refuses anything that is
// not a regular file (a FIFO, a device, a directory) without blocking on it (OpenNativeFile
// never waits). size() is the length at Open; reads go through ReadAt or file(), at absolute
// offsets, so several readers may share one file.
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
    NativeFile file() const { return file_; }
    int64_t size() const { return size_; }

private:
    NativeFile file_ = kNoFile;
    int64_t size_ = 0;
};

}  // namespace quire
