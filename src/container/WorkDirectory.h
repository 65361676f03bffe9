#pragma once

#include <string>
#include <string_view>

#include "runtime/Status.h"

namespace quire {

// A private directory for this run's work files: made with mkdtemp (mode 0700) under the
// system's temporary directory, and removed with whatever it still holds when the object is
// destroyed or Remove() is called. Two readers never share one, and no name from a book can
// reach outside it (WorkFilePath keeps only a safe final component). A signal that ends a
// program which installed SignalCleanup removes it too.
class WorkDirectory {
public:
    // Makes a new directory; on failure path() is empty and status() says why.
    WorkDirectory();
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    const std::string& path() const { return path_; }
    const Status& status() const { return status_; }

    // The full path of the work file for name: the directory, "/", and the safe form
    // (SafeWorkFileName) of the name's final path component, the text after its last "\", ":"
    // or "/", cut to 255 characters. Empty when the directory could not be made, so that every
    // use of the path fails instead of reaching another directory.
    std::string WorkFilePath(std::string_view name) const;

    // Removes the directory and everything in it; safe to call more than once. Async-signal
    // safe variant for signal handlers: RemoveFromSignalHandler().
    void Remove();
    void RemoveFromSignalHandler() const noexcept;

private:
    std::string path_;
    Status status_;
    int cleanup_ = -1;  // SignalCleanup handle while the directory exists
};

}  // namespace quire
