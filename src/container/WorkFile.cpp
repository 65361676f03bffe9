/*
 * Moving a handle takes over the file's context and path and leaves the source empty, so the
 * source's destructor erases nothing. Assignment first erases the file this handle held.
 */
#include "container/WorkFile.h"

#include <utility>

#include "runtime/FileContext.h"
#include "runtime/UntypedFile.h"

namespace quire {

WorkFile::WorkFile(WorkFile&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)), path_(std::move(other.path_)) {}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
    if (this != &other) {
        Delete();
        context_ = std::exchange(other.context_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void WorkFile::Delete() noexcept {
    if (context_ == nullptr) return;
    context_->DiscardPending();
    EraseFile(*context_, path_);
    context_->DiscardPending();
    // Clearing the context makes any later Delete call, including the destructor's, return at
    // once.
    context_ = nullptr;
}

}  // namespace quire
