#include "runtime/SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/FileContext.h"

namespace quire {

int IoCodeForOpenError(int error, bool creating) {
    switch (error) {
        case ENOENT:
            return creating ? kIoPathNotFound : kIoFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kIoPathNotFound;
        default:
            return kIoAccessDenied;
    }
}

int OpenExistingFile(const char* path, int flags, int* ioCode) {
    // Opened without waiting: a FIFO with no writer must not hang the open. Reads and writes
    // then wait as usual.
    const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *ioCode = IoCodeForOpenError(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        *ioCode = kIoAccessDenied;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace quire
