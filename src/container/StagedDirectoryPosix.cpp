/*
 * Stages a folder as a hidden sibling of its final path and moves it into place with one rename.
 * SignalCleanup removes it if the process is ended by a signal, and Discard removes it when the
 * object dies without a Commit. Open and Commit each drop or keep that clean-up entry together
 * with path_.
 */
#include "container/StagedDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "container/SignalCleanup.h"
#include "container/WorkDirectory.h"

namespace quire {

namespace {

// Gets the address of path_ from Open. The handler therefore reads whatever path_ holds when the
// signal arrives.
void RemoveOnSignal(const void* path) {
    WorkDirectory::RemoveTree(static_cast<const std::string*>(path)->c_str());
}

}  // namespace

// Strips trailing slashes so that "books/out/" becomes "books/out", while "/" stays as it is.
// Without this, rfind in Open would find the trailing slash and the base name would be empty.
StagedDirectory::StagedDirectory(std::string finalPath) : finalPath_(std::move(finalPath)) {
    while (finalPath_.size() > 1 && finalPath_.back() == '/') finalPath_.pop_back();
}

StagedDirectory::~StagedDirectory() { Discard(); }

// An empty path_ means nothing was made, so a second Discard, or a Discard after Commit, does
// nothing.
void StagedDirectory::Discard() {
    if (path_.empty()) return;
    WorkDirectory::RemoveTree(path_.c_str());
    SignalCleanup::Drop(std::exchange(cleanup_, -1));
    path_.clear();
}

Status StagedDirectory::Open() {
    Discard();
    // Examples: "books/out" gives the directory "books" and the base "out"; "/out" has its slash
    // at 0 and gives "/" and "out"; "out" gives "." and "out".
    const size_t slash = finalPath_.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : finalPath_.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? finalPath_ : finalPath_.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        return Status::InvalidArgument(finalPath_ + ": not a folder name");
    }
    // For "books/out" the pattern is "books/.out.XXXXXX". A directory of "/" gets no second slash.
    std::string pattern = directory + (directory == "/" ? "" : "/") + "." + base + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const SignalCleanup::Hold hold;  // no signal between the folder and its clean-up
    if (::mkdtemp(buffer.data()) == nullptr) {
        return Status::IoError(finalPath_ + ": cannot make a folder in " + directory + ": " +
                               std::strerror(errno));
    }
    path_ = buffer.data();
    cleanup_ = SignalCleanup::Add(RemoveOnSignal, &path_);
    return Status::Ok();
}

Status StagedDirectory::Commit() {
    if (path_.empty()) return Status::IoError(finalPath_ + ": no folder was made");
    // umask can only be read by setting it, so it is set to 0 and restored at once. A mask of 022
    // gives mode 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // rename replaces only an empty folder at the final path. On failure path_ is kept, so the
    // destructor still removes the hidden folder.
    if (::chmod(path_.c_str(), 0777 & ~mask) != 0 ||
        ::rename(path_.c_str(), finalPath_.c_str()) != 0) {
        // errno is saved before strerror and the string building can change it.
        const int why = errno;
        return Status::IoError(finalPath_ + ": cannot put the new folder in place: " +
                               (why == ENOTEMPTY || why == EEXIST
                                    ? std::string("something was put there meanwhile")
                                    : std::string(std::strerror(why))));
    }
    SignalCleanup::Drop(std::exchange(cleanup_, -1));
    path_.clear();
    return Status::Ok();
}

}  // namespace quire
