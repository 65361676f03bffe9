/*
 * Sets XDG_RUNTIME_DIR to a new work directory, but only when the variable is unset or empty and
 * that directory could be made.
 */
#include "container/RuntimeDirectory.h"

#include <cstdlib>

#include "container/WorkDirectory.h"

namespace quire {

RuntimeDirectory::RuntimeDirectory() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given != nullptr && given[0] != '\0') return;
    directory_ = std::make_unique<WorkDirectory>();
    if (directory_->path().empty()) {
        directory_.reset();
        return;
    }
    ::setenv("XDG_RUNTIME_DIR", directory_->path().c_str(), 1);
}

// Defined here, where WorkDirectory is complete, so that the unique_ptr can destroy it.
RuntimeDirectory::~RuntimeDirectory() = default;

}  // namespace quire
