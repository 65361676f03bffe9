/*
 * Turns an errno from an open into the old run-time's I/O code, and opens an existing
 * non-directory file with close-on-exec, reporting any failure through that code.
 */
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
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        *ioCode = IoCodeForOpenError(errno);
        return -1;
    }
    struct stat info {};
    // A failed fstat is reported as access denied too, and the descriptor is closed first so it
    // does not leak.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        *ioCode = kIoAccessDenied;
        return -1;
    }
    return fd;
}

}  // namespace quire
