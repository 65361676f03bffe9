/*
 * Gives the run a private XDG_RUNTIME_DIR when the environment has none, and removes that
 * directory again when the object goes.
 */
#include "reader/RuntimeDirectory.h"

#include <cstdlib>

#include "container/WorkDirectory.h"
#include "reader/ShutdownSignals.h"

namespace quire {

RuntimeDirectory::RuntimeDirectory() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given != nullptr && given[0] != '\0') return;
    directory_ = std::make_unique<WorkDirectory>();
    // An empty path means no directory was made, so nothing is held, named or removed later.
    if (directory_->path().empty()) {
        directory_.reset();
        return;
    }
    RemoveWorkDirectoryOnSignals(*directory_, /*letSignalsThrough=*/false);
    ::setenv("XDG_RUNTIME_DIR", directory_->path().c_str(), 1);
}

RuntimeDirectory::~RuntimeDirectory() {
    if (!directory_) return;
    directory_->Remove();
    ForgetWorkDirectoryOnSignals(*directory_);
}

}  // namespace quire
