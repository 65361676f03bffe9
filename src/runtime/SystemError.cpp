#include "runtime/SystemError.h"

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

}  // namespace quire
