#include <string_view>

#include "container/SignalCleanup.h"
#include "container/WorkDirectory.h"

namespace quire {

namespace {

constexpr std::string_view kNamePrefix = "quire-";
constexpr size_t kNameLength = 12;  // the prefix and six characters that make the name new

void RemoveOnSignal(const void* directory) {
    static_cast<const WorkDirectory*>(directory)->RemoveFromSignalHandler();
}

std::string Child(const std::string& directory, const std::string& name) {
    return directory + PathSeparator() + name;
}

// Removes what directory holds (files, and empty folders), the owner mark last and only when
// everything else went: a folder left with a file another program still holds open keeps its
// mark, so a later run removes it (RemoveAbandoned). Then removes the folder itself.
void RemoveTree(const std::string& directory) {
    bool left = false;
    for (const std::string& name : DirectoryNames(directory)) {
        if (name == WorkDirectory::kOwnerMarkName) continue;
        const std::string path = Child(directory, name);
        if (PathKindOf(path) == PathKind::kDirectory) {
            left |= !RemoveEmptyDirectory(path);
        } else {
            left |= !RemoveFile(path);
        }
    }
    // A file whose deletion waits for another program is still there.
    if (!RemoveDeferredFiles()) left = true;
    for (const std::string& name : DirectoryNames(directory))
        left |= name != WorkDirectory::kOwnerMarkName;
    if (left) return;
    RemoveFile(Child(directory, WorkDirectory::kOwnerMarkName));
    RemoveEmptyDirectory(directory);
}

}  // namespace

WorkDirectory::WorkDirectory() {
    const SignalCleanup::Hold hold;  // no control event between the folder and its clean-up
    const std::string parent = TemporaryDirectory();
    std::string made;
    if (!MakeUniqueDirectory(Child(parent, "quire-XXXXXX"), &made)) {
        status_ =
            Status::IoError("cannot make a work folder under " + parent + ": " + LastErrorText());
        return;
    }
    path_ = made;
    cleanup_ = SignalCleanup::Add(RemoveOnSignal, this);
    // Held open, unshared, for the whole run: the sign that the folder is in use.
    lock_ = OpenNativeFile(Child(path_, kOwnerMarkName), FileAccess::kCreateHeld);
}

// The free space is not asked for here: a full disk, a quota and a refused write all read the same
// to the person, and the folder's name tells them where to look.
std::string WorkDirectory::WriteFailure() const {
    return "the work folder " + path_ + " cannot be written to (is the disk full?)";
}

void WorkDirectory::Remove() {
    SignalCleanup::Drop(cleanup_);
    cleanup_ = -1;
    RemoveFromSignalHandler();
}

// Runs on the console's control-handler thread, or from Remove.
void WorkDirectory::RemoveFromSignalHandler() const noexcept {
    if (path_.empty()) return;
    if (lock_ != kNoFile) CloseNativeFile(lock_);
    const_cast<WorkDirectory*>(this)->lock_ = kNoFile;
    RemoveTree(path_);
}

int WorkDirectory::RemoveAbandoned(const std::string& parent) {
    const std::string dir = parent.empty() ? TemporaryDirectory() : parent;
    int removed = 0;
    for (const std::string& name : DirectoryNames(dir)) {
        if (name.size() != kNameLength || !name.starts_with(kNamePrefix)) continue;
        const std::string path = Child(dir, name);
        // A link or junction planted under the name is kOther and never entered.
        if (PathKindOf(path) != PathKind::kDirectory) continue;
        // The run that made the folder holds its mark unshared: opening it for writing
        // succeeds only when no process holds it any more.
        const NativeFile mark = OpenNativeFile(Child(path, kOwnerMarkName), FileAccess::kReadWrite);
        if (mark == kNoFile) continue;
        CloseNativeFile(mark);
        RemoveTree(path);
        if (PathKindOf(path) == PathKind::kMissing) ++removed;
    }
    return removed;
}

}  // namespace quire
