#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/FileSystem.h"
#include "runtime/Status.h"

namespace quire {

// Bytes set aside on disk while a file is written, to be copied into it later: a contents
// block, a zip archive's central directory, a package document's list. The spool has no name
// (OpenUnnamedFile: O_TMPFILE, a name unlinked at once, or a file Windows deletes when it is
// closed), so nothing is left of it however the program ends. Appends go through a buffer of about
// 64 KiB; memory does not grow with what is spooled.
class SpoolFile {
public:
    // what names the spooled bytes in messages ("the contents block").
    explicit SpoolFile(std::string what);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // Makes the spool in the directory of filePath, the file being written: the spool grows
    // as that file does, and TMPDIR may be small.
    Status OpenBeside(const std::string& filePath);
    Status Append(std::string_view bytes);
    // Bytes appended so far.
    int64_t size() const { return size_; }

    // Hands everything appended so far to sink, in pieces of at most 64 KiB, in order; stops
    // at the first failing sink. The spool can be appended to afterwards.
    using Sink = std::function<Status(const char* bytes, size_t count)>;
    Status CopyInto(const Sink& sink);

private:
    Status Flush();

    std::string what_;
    NativeFile file_ = kNoFile;
    int64_t size_ = 0;
    std::string pending_;
    std::vector<char> buffer_;
};

}  // namespace quire
