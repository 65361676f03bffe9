#pragma once

namespace quire {

// The old run-time's code (an IoCode) for a failed open, create or delete, from errno. When
// creating, a missing name means a missing directory: kIoPathNotFound.
int IoCodeForOpenError(int error, bool creating = false);

// Opens an existing file with the given open(2) flags (O_CLOEXEC is added); returns the
// descriptor, or -1 with the old run-time's code in *ioCode. A directory opens on POSIX but
// holds no bytes; the old run-time refused it, so it is refused here (kIoAccessDenied).
int OpenExistingFile(const char* path, int flags, int* ioCode);

}  // namespace quire
