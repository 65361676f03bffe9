#pragma once

#include <memory>

namespace quire {

class WorkDirectory;

// Qt's runtime directory for this run when the session has none (XDG_RUNTIME_DIR unset):
// without one Qt makes TMPDIR/runtime-USER and leaves it there. Made before the application
// object, as a private work directory (marked, so a later run removes it after a SIGKILL, and
// removed by a shutdown signal like the book's), named in XDG_RUNTIME_DIR, and removed again
// when this object goes. Does nothing when XDG_RUNTIME_DIR is already set.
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
