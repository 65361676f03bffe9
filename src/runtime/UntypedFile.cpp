/*
 * Wraps a native file handle as a byte file that records every failure in the shared FileContext
 * and returns a neutral value. Reset and Rewrite close any open handle, then open or create the
 * file at position 0; a failed open leaves the file closed with the code recorded. Reads, writes
 * and copies move position_ by the bytes actually moved, and Seek moves it only after the system
 * accepts the move, so Position never asks the system. While no file is open, position_ stays 0.
 */
#include "runtime/UntypedFile.h"

#include <utility>

#include "runtime/FileContext.h"

namespace quire {

UntypedFile::UntypedFile(FileContext& context) : context_(&context) {}

// Calls CloseNativeFile rather than Close, so a close failure during destruction is never
// recorded.
UntypedFile::~UntypedFile() {
    if (file_ != kNoFile) CloseNativeFile(file_);
}

// The moved-from file is left closed at position 0, so its destructor closes nothing; both objects
// keep the same context.
UntypedFile::UntypedFile(UntypedFile&& other) noexcept
    : context_(other.context_),
      path_(std::move(other.path_)),
      file_(std::exchange(other.file_, kNoFile)),
      position_(std::exchange(other.position_, 0)) {}

void UntypedFile::Assign(std::string path) { path_ = std::move(path); }

void UntypedFile::Reset(bool readOnly) {
    // Close cannot record kIoFileNotOpen here, but it can record kIoDiskWrite for the old handle
    // before the new open is tried.
    if (file_ != kNoFile) Close();
    const NativeFile file =
        OpenNativeFile(path_, readOnly ? FileAccess::kRead : FileAccess::kReadWrite);
    if (file == kNoFile) {
        context_->Record(LastIoCode());
        return;
    }
    file_ = file;
    position_ = 0;
}

bool UntypedFile::IsRegularFile() const { return file_ != kNoFile && IsRegularNativeFile(file_); }

void UntypedFile::Rewrite() {
    if (file_ != kNoFile) Close();
    // Work files are private to this user.
    const NativeFile file = OpenNativeFile(path_, FileAccess::kCreate);
    if (file == kNoFile) {
        context_->Record(LastIoCode(/*creating=*/true));
        return;
    }
    file_ = file;
    position_ = 0;
}

void UntypedFile::Close() {
    if (file_ == kNoFile) {
        context_->Record(kIoFileNotOpen);
        return;
    }
    // The handle is cleared before the close is attempted, so even after a failed close the file
    // counts as closed and a second Close records kIoFileNotOpen.
    const bool closed = CloseNativeFile(std::exchange(file_, kNoFile));
    position_ = 0;
    // A delayed write error (NFS, full disk) surfaces at close.
    if (!closed) context_->Record(kIoDiskWrite);
}

void UntypedFile::Seek(int64_t position) {
    if (file_ == kNoFile) {
        context_->Record(kIoFileNotOpen);
        return;
    }
    // The old run-time reported a bad position as a read error.
    if (!SeekNativeFile(file_, position)) {
        context_->Record(kIoDiskRead);
        return;
    }
    // Updated only on success, so a failed seek leaves Position where it was.
    position_ = position;
}

int64_t UntypedFile::Size() {
    if (file_ == kNoFile) {
        context_->Record(kIoFileNotOpen);
        return 0;
    }
    int64_t size = 0;
    if (!NativeFileSize(file_, &size)) {
        context_->Record(kIoDiskRead);
        return 0;
    }
    return size;
}

size_t UntypedFile::BlockRead(void* buffer, size_t count) {
    if (file_ == kNoFile) {
        context_->Record(kIoFileNotOpen);
        return 0;
    }
    size_t done = 0;
    if (!ReadNativeFile(file_, buffer, count, &done)) context_->Record(kIoDiskRead);
    // A partial transfer still advances the position by what moved: asking for 100 bytes 40 before
    // the end gives 40, with no error and the position on by 40.
    position_ += int64_t(done);
    return done;
}

size_t UntypedFile::BlockWrite(const void* buffer, size_t count) {
    if (file_ == kNoFile) {
        context_->Record(kIoFileNotOpen);
        return 0;
    }
    size_t done = 0;
    if (!WriteNativeFile(file_, buffer, count, &done)) context_->Record(kIoDiskWrite);
    position_ += int64_t(done);
    return done;
}

bool UntypedFile::BlockCopyTo(UntypedFile& destination, size_t count, size_t* done) {
    *done = 0;
    // Nothing is recorded here; *done stays 0 and the caller falls back to BlockRead and
    // BlockWrite.
    if (file_ == kNoFile || destination.file_ == kNoFile) return false;
    if (!CopyNativeFileRange(file_, destination.file_, count, done)) return false;
    position_ += int64_t(*done);
    destination.position_ += int64_t(*done);
    return true;
}

void EraseFile(FileContext& context, const std::string& path) {
    // LastIoCode is taken right after RemoveFile, so the code belongs to this removal.
    if (!RemoveFile(path)) context.Record(LastIoCode());
}

}  // namespace quire
