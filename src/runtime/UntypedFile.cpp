#include "runtime/UntypedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <utility>

#include "runtime/FileContext.h"
#include "runtime/SystemError.h"

namespace quire {

UntypedFile::UntypedFile(FileContext& context) : context_(&context) {}

UntypedFile::~UntypedFile() {
    if (fd_ >= 0) ::close(fd_);
}

UntypedFile::UntypedFile(UntypedFile&& other) noexcept
    : context_(other.context_),
      path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      position_(std::exchange(other.position_, 0)) {}

void UntypedFile::Assign(std::string path) { path_ = std::move(path); }

void UntypedFile::Reset(bool readOnly) {
    if (fd_ >= 0) Close();
    int ioCode = kIoOk;
    const int fd = OpenExistingFile(path_.c_str(), readOnly ? O_RDONLY : O_RDWR, &ioCode);
    if (fd < 0) {
        context_->Record(ioCode);
        return;
    }
    fd_ = fd;
    position_ = 0;
}

bool UntypedFile::IsRegularFile() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

void UntypedFile::Rewrite() {
    if (fd_ >= 0) Close();
    // Work files are private to this user: 0600.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        context_->Record(IoCodeForOpenError(errno, /*creating=*/true));
        return;
    }
    fd_ = fd;
    position_ = 0;
}

void UntypedFile::Close() {
    if (fd_ < 0) {
        context_->Record(kIoFileNotOpen);
        return;
    }
    int result = ::close(fd_);
    fd_ = -1;
    position_ = 0;
    // A delayed write error (NFS, full disk) surfaces at close.
    if (result != 0 && errno != EINTR) context_->Record(kIoDiskWrite);
}

void UntypedFile::Seek(int64_t position) {
    if (fd_ < 0) {
        context_->Record(kIoFileNotOpen);
        return;
    }
    // The old run-time reported a bad position as a read error.
    if (position < 0 || ::lseek(fd_, off_t(position), SEEK_SET) < 0) {
        context_->Record(kIoDiskRead);
        return;
    }
    position_ = position;
}

int64_t UntypedFile::Size() {
    if (fd_ < 0) {
        context_->Record(kIoFileNotOpen);
        return 0;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        context_->Record(kIoDiskRead);
        return 0;
    }
    return int64_t(info.st_size);
}

size_t UntypedFile::BlockRead(void* buffer, size_t count) {
    if (fd_ < 0) {
        context_->Record(kIoFileNotOpen);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            context_->Record(kIoDiskRead);
            break;
        }
        if (got == 0) break;  // end of file: a short read, not an error
        done += size_t(got);
    }
    position_ += int64_t(done);
    return done;
}

size_t UntypedFile::BlockWrite(const void* buffer, size_t count) {
    if (fd_ < 0) {
        context_->Record(kIoFileNotOpen);
        return 0;
    }
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd_, in + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            context_->Record(kIoDiskWrite);
            break;
        }
        done += size_t(put);
    }
    position_ += int64_t(done);
    return done;
}

void EraseFile(FileContext& context, const std::string& path) {
    if (::unlink(path.c_str()) != 0) context.Record(IoCodeForOpenError(errno));
}

}  // namespace quire
