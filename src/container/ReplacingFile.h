#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/FileSystem.h"
#include "runtime/Status.h"

namespace quire {

// A file that replaces finalPath only once it is complete. Bytes go to a new temporary file in
// finalPath's directory (so the rename stays on one file system); Commit() closes it, sets its
// mode and renames it over finalPath. Until then finalPath is untouched, and a ReplacingFile
// destroyed without a successful Commit() removes its temporary file: a failed write never
// leaves a half-written file behind, nor a stray temporary one. While it exists, the temporary
// file is also removed when a signal ends the process (SignalCleanup).
class ReplacingFile {
public:
    explicit ReplacingFile(std::string finalPath);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file (mode 0600 until Commit).
    Status Open();
    // Writes all of bytes or fails; the message names finalPath.
    Status Write(const void* bytes, size_t count);
    Status Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Writes over bytes already written, from offset on (bytes from the file's start), and
    // leaves the position where Write goes on unchanged.
    Status WriteAt(int64_t offset, const void* bytes, size_t count);
    // Closes the temporary file, gives it mode 0666 (0777 when executable) less the process
    // umask (POSIX), and renames it to finalPath, replacing any file there.
    Status Commit(bool executable);

    const std::string& finalPath() const { return finalPath_; }
    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    void Discard();

    std::string finalPath_;
    std::string temporaryPath_;
    NativeFile file_ = kNoFile;
    int cleanup_ = -1;  // SignalCleanup handle while the temporary file exists
};

}  // namespace quire
