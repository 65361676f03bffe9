/*
 * Writes a file under a hidden temporary name beside its target, and renames it over the target
 * only on Commit. Open first discards any earlier attempt, then creates the temporary file and
 * registers a signal clean-up that points at temporaryPath_. Write and WriteAt go to that file;
 * Commit sets its mode, closes it, renames it, and only then drops the clean-up. Discard, which
 * the destructor also runs, closes and removes whatever is still temporary, so any failure before
 * the rename leaves the target untouched.
 */
#include "container/ReplacingFile.h"

#include <utility>
#include <vector>

#include "container/SignalCleanup.h"

namespace quire {

namespace {

// Runs inside a signal handler (POSIX: RemoveFile is unlink alone) or the console's control
// handler (Windows).
void UnlinkTemporary(const void* path) { RemoveFile(*static_cast<const std::string*>(path)); }

}  // namespace

ReplacingFile::ReplacingFile(std::string finalPath) : finalPath_(std::move(finalPath)) {}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
    if (file_ != kNoFile) CloseNativeFile(std::exchange(file_, kNoFile));
    if (!temporaryPath_.empty()) {
        RemoveFile(temporaryPath_);
        // Drop ignores a negative handle, so this is harmless when Add found no free slot.
        SignalCleanup::Drop(std::exchange(cleanup_, -1));
        temporaryPath_.clear();
    }
}

Status ReplacingFile::Open() {
    Discard();
    std::string directory = ".";
    std::string base = finalPath_;
    const size_t slash = LastPathSeparator(finalPath_);
    const std::string separator(1, PathSeparator());
    if (slash != std::string::npos) {
        // Keeping one character when the separator comes first makes "/book" give the directory
        // "/" and the base "book".
        directory = finalPath_.substr(0, slash == 0 ? 1 : slash);
        base = finalPath_.substr(slash + 1);
    }
    if (base.empty()) return Status::InvalidArgument(finalPath_ + ": not a file name");
    // A hidden name beside the target, so a crash leaves at most a dot-file, never a half book
    // under the real name.
    std::string pattern =
        directory + (directory == separator ? "" : separator) + "." + base + ".XXXXXX";
    const SignalCleanup::Hold hold;  // no signal between the file and its clean-up
    std::string made;
    const NativeFile file = CreateUniqueFile(pattern, &made);
    if (file == kNoFile) {
        return Status::IoError(finalPath_ + ": cannot create a temporary file in " + directory +
                               ": " + LastErrorText());
    }
    file_ = file;
    temporaryPath_ = made;
    // The clean-up reads the member itself, so the object must stay where it is until Drop; its
    // copy is deleted.
    cleanup_ = SignalCleanup::Add(UnlinkTemporary, &temporaryPath_);
    return Status::Ok();
}

Status ReplacingFile::Write(const void* bytes, size_t count) { return WriteAt(-1, bytes, count); }

Status ReplacingFile::WriteAt(int64_t offset, const void* bytes, size_t count) {
    if (file_ == kNoFile) return Status::IoError(finalPath_ + ": not open for writing");
    size_t done = 0;
    // A negative offset means writing at the file's current position, as Write does.
    const bool ok = offset < 0 ? WriteNativeFile(file_, bytes, count, &done)
                               : WriteNativeFileAt(file_, bytes, count, offset, &done);
    if (!ok) return Status::IoError(finalPath_ + ": cannot write: " + LastErrorText());
    return Status::Ok();
}

Status ReplacingFile::Commit(bool executable) {
    if (file_ == kNoFile) return Status::IoError(finalPath_ + ": not open for writing");
    if (!SetNewFileMode(file_, executable))
        return Status::IoError(finalPath_ + ": cannot set the file mode: " + LastErrorText());
    // The exchange marks the file closed even when closing fails, so Discard does not close it
    // twice.
    if (!CloseNativeFile(std::exchange(file_, kNoFile)))
        return Status::IoError(finalPath_ + ": cannot finish writing: " + LastErrorText());
    if (!RenameFile(temporaryPath_, finalPath_)) {
        return Status::IoError(finalPath_ +
                               ": cannot put the new file in place: " + LastErrorText());
    }
    // Only a successful rename gets this far; on any earlier failure, temporaryPath_ and the
    // clean-up stay set for Discard to remove.
    SignalCleanup::Drop(std::exchange(cleanup_, -1));
    temporaryPath_.clear();
    return Status::Ok();
}

}  // namespace quire
