#pragma once

#include <memory>

namespace quire {

class WorkDirectory;

// The window toolkit's runtime directory for this run when the session has none
// (XDG_RUNTIME_DIR unset): without one the toolkit makes TMPDIR/runtime-USER, leaves it there
// and says so on standard error (where a helper's words end up in a tool's report). The
// reader and the picture helper make one. Made before the application
// object, as a private work directory (marked, so a later run removes it after a SIGKILL, and
// removed by a shutdown signal like the book's), named in XDG_RUNTIME_DIR, and removed again
// when this object goes. Does nothing when XDG_RUNTIME_DIR is already set. POSIX desktops only
// (the Windows build has no such directory and does not build this class).
class RuntimeDirectory {
public:
    RuntimeDirectory();
    ~RuntimeDirectory();
    RuntimeDirectory(const RuntimeDirectory&) = delete;
    RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;

private:
    std::unique_ptr<WorkDirectory> directory_;
};

}  // namespace quire
