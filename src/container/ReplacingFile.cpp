#include "container/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "container/SignalCleanup.h"

namespace quire {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Runs inside a signal handler: unlink only.
void UnlinkTemporary(const void* path) { ::unlink(static_cast<const std::string*>(path)->c_str()); }

// The process umask, read without leaving it changed. The tool and the reader are
// single-threaded, so the short window in which the mask is 0 is harmless.
mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string finalPath) : finalPath_(std::move(finalPath)) {}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
        SignalCleanup::Drop(std::exchange(cleanup_, -1));
        temporaryPath_.clear();
    }
}

Status ReplacingFile::Open() {
    Discard();
    std::string directory = ".";
    std::string base = finalPath_;
    size_t slash = finalPath_.rfind('/');
    if (slash != std::string::npos) {
        directory = finalPath_.substr(0, slash == 0 ? 1 : slash);
        base = finalPath_.substr(slash + 1);
    }
    if (base.empty()) return Status::InvalidArgument(finalPath_ + ": not a file name");
    // A hidden name beside the target, so a crash leaves at most a dot-file, never a half book
    // under the real name.
    std::string pattern = directory + (directory == "/" ? "" : "/") + "." + base + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const SignalCleanup::Hold hold;  // no signal between the file and its clean-up
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        return Status::IoError(finalPath_ + ": cannot create a temporary file in " + directory +
                               ": " + ErrnoText(error));
    }
    fd_ = fd;
    temporaryPath_ = buffer.data();
    cleanup_ = SignalCleanup::Add(UnlinkTemporary, &temporaryPath_);
    return Status::Ok();
}

Status ReplacingFile::Write(const void* bytes, size_t count) { return WriteAt(-1, bytes, count); }

Status ReplacingFile::WriteAt(int64_t offset, const void* bytes, size_t count) {
    if (fd_ < 0) return Status::IoError(finalPath_ + ": not open for writing");
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = offset < 0 ? ::write(fd_, p, count) : ::pwrite(fd_, p, count, off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            return Status::IoError(finalPath_ + ": cannot write: " + ErrnoText(error));
        }
        p += n;
        count -= size_t(n);
        if (offset >= 0) offset += n;
    }
    return Status::Ok();
}

Status ReplacingFile::Commit(bool executable) {
    if (fd_ < 0) return Status::IoError(finalPath_ + ": not open for writing");
    mode_t mode = (executable ? 0777 : 0666) & ~CurrentUmask();
    if (::fchmod(fd_, mode) != 0) {
        int error = errno;
        return Status::IoError(finalPath_ + ": cannot set the file mode: " + ErrnoText(error));
    }
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        int error = errno;
        return Status::IoError(finalPath_ + ": cannot finish writing: " + ErrnoText(error));
    }
    if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        int error = errno;
        return Status::IoError(finalPath_ +
                               ": cannot put the new file in place: " + ErrnoText(error));
    }
    SignalCleanup::Drop(std::exchange(cleanup_, -1));
    temporaryPath_.clear();
    return Status::Ok();
}

}  // namespace quire
