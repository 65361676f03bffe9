/*
 * Opens a path as a read-only regular file, keeping its length, and reads exact byte spans at
 * absolute offsets; a reopen and the destructor first close any descriptor still held.
 */
#include "runtime/ReadOnlyFile.h"

namespace quire {

ReadOnlyFile::~ReadOnlyFile() {
    if (file_ != kNoFile) CloseNativeFile(file_);
}

Status ReadOnlyFile::Open(const std::string& path) {
    if (file_ != kNoFile) CloseNativeFile(file_);
    size_ = 0;
    file_ = OpenNativeFile(path, FileAccess::kRead);
    if (file_ == kNoFile) {
        const std::string why = LastErrorText();
        // The system refuses a directory at the open; it is named as the other kinds are.
        if (PathKindOf(path) == PathKind::kDirectory)
            return Status::InvalidArgument(path + ": not a regular file");
        return Status::NotFound(path + ": cannot open: " + why);
    }
    // A file that opens but is not regular, or whose size cannot be read, is closed and reset, so
    // the object stays as if never opened.
    if (!IsRegularNativeFile(file_) || !NativeFileSize(file_, &size_)) {
        CloseNativeFile(file_);
        file_ = kNoFile;
        size_ = 0;
        return Status::InvalidArgument(path + ": not a regular file");
    }
    return Status::Ok();
}

Status ReadOnlyFile::ReadAt(int64_t offset, void* data, size_t length) const {
    size_t got = 0;
    if (!ReadNativeFileAt(file_, data, length, offset, &got))
        return Status::IoError("cannot read: " + LastErrorText());
    // A read that succeeds with fewer bytes than asked means the file ends before offset plus
    // length.
    if (got < length) return Status::IoError("the file became shorter while it was read");
    return Status::Ok();
}

}  // namespace quire
