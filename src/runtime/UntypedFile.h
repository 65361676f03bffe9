#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/FileSystem.h"

namespace quire {

class FileContext;

// A file of bytes (an untyped file of record size 1): positions, sizes and counts are bytes.
// Every failure is recorded in the FileContext given at construction and nothing throws.
// Closing a file that is not open records kIoFileNotOpen. Movable, not copyable; the
// destructor closes an open file without recording anything.
class UntypedFile {
public:
    explicit UntypedFile(FileContext& context);
    ~UntypedFile();
    UntypedFile(UntypedFile&& other) noexcept;
    UntypedFile& operator=(UntypedFile&&) = delete;
    UntypedFile(const UntypedFile&) = delete;
    UntypedFile& operator=(const UntypedFile&) = delete;

    void Assign(std::string path);
    const std::string& path() const { return path_; }

    // Opens the existing file; read-only when readOnly, else for reading and writing.
    void Reset(bool readOnly = true);
    // Creates the file for writing, truncating an existing one.
    void Rewrite();
    void Close();
    bool IsOpen() const { return file_ != kNoFile; }
    // True when the open file is a regular file (not a FIFO, device or socket).
    bool IsRegularFile() const;

    // Absolute byte position; a negative position records an error and leaves the position.
    void Seek(int64_t position);
    int64_t Position() const { return position_; }
    int64_t Size();

    // Transfers up to count bytes; returns how many moved. A short read at the end of the
    // file is not an error; any failure records kIoDiskRead / kIoDiskWrite.
    size_t BlockRead(void* buffer, size_t count);
    size_t BlockWrite(const void* buffer, size_t count);
    // Copies up to count bytes from here to destination's position inside the system, as a
    // BlockRead and a BlockWrite of what it read would: true with *done bytes moved (fewer
    // only at the end of this file), both positions on by *done. False, with nothing moved
    // and nothing recorded, where the system cannot: the caller reads and writes instead.
    bool BlockCopyTo(UntypedFile& destination, size_t count, size_t* done);

    FileContext& context() { return *context_; }

private:
    FileContext* context_;
    std::string path_;
    NativeFile file_ = kNoFile;
    int64_t position_ = 0;
};

// Deletes the file at path; a failure is recorded in context (kIoFileNotFound, ...).
void EraseFile(FileContext& context, const std::string& path);

}  // namespace quire
