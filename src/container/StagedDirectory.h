#pragma once

#include <string>

#include "runtime/Status.h"

namespace quire {

// A folder that appears whole under its final name or not at all, as ReplacingFile does for a
// file. Open() makes a hidden sibling of the final path (".NAME.XXXXXX", mode 0700), which the
// caller fills through path(); Commit() gives it the mode a new folder gets (0777 less the
// umask) and renames it to the final path, replacing an empty folder there (a folder that holds
// anything is refused). Destroyed without a Commit, or ended by a signal (SignalCleanup), it is
// removed with all it holds: a failed, interrupted or full-disk run leaves nothing, and a run
// again finds the final path as it was. POSIX only (the book tool's outputs).
class StagedDirectory {
public:
    explicit StagedDirectory(std::string finalPath);
    ~StagedDirectory();
    StagedDirectory(const StagedDirectory&) = delete;
    StagedDirectory& operator=(const StagedDirectory&) = delete;

    // Makes the hidden folder; fails naming the final path when it cannot be made.
    Status Open();
    // Where the contents go until Commit; empty before Open.
    const std::string& path() const { return path_; }
    const std::string& finalPath() const { return finalPath_; }
    // Puts the folder in place; afterwards it is the caller's and no longer removed.
    Status Commit();

private:
    void Discard();

    std::string finalPath_;
    std::string path_;
    int cleanup_ = -1;  // SignalCleanup handle while the hidden folder exists
};

}  // namespace quire
