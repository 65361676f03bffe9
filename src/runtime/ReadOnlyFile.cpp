#include "runtime/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quire {

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status ReadOnlyFile::Open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    size_ = 0;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return Status::NotFound(path + ": cannot open: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return Status::InvalidArgument(path + ": not a regular file");
    }
    size_ = info.st_size;
    return Status::Ok();
}

Status ReadOnlyFile::ReadAt(int64_t offset, void* data, size_t length) const {
    auto* bytes = static_cast<unsigned char*>(data);
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd_, bytes + done, length - done, off_t(offset) + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Status::IoError(std::string("cannot read: ") + std::strerror(errno));
        if (got == 0) return Status::IoError("the file became shorter while it was read");
        done += size_t(got);
    }
    return Status::Ok();
}

}  // namespace quire
