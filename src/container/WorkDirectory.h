#pragma once

#include <string>
#include <string_view>

#include "runtime/FileSystem.h"
#include "runtime/Status.h"

namespace quire {

// A private directory for this run's work files: made with mkdtemp (mode 0700) under the
// system's temporary directory, and removed with whatever it still holds when the object is
// destroyed or Remove() is called. Two readers never share one, and no name from a book can
// reach outside it (WorkFilePath keeps only a safe final component). A signal that ends a
// program which installed SignalCleanup removes it too.
//
// While it exists the directory is marked as this process's own: it holds the empty file
// kOwnerMarkName, and the process holds an exclusive flock on the directory itself. The lock
// goes with the process however it ends (SIGKILL, power loss), so a later run tells an
// abandoned directory (marked, lock free) from one in use and RemoveAbandoned() removes it.
//
// On Windows (WorkDirectoryWindows.cpp) the directory is made under %TEMP% (GetTempPathW),
// which is the user's own, and the process holds the owner mark itself open so that no one
// else may write or delete it; the system lets go of it however the process ends. Work-file
// names are made usable there (SystemFileName: a device name such as NUL.WAV gets a "_" in
// front), and a work file that another program holds open is deleted once it is closed.
class WorkDirectory {
public:
    // Makes a new directory; on failure path() is empty and status() says why.
    WorkDirectory();
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    const std::string& path() const { return path_; }
    const Status& status() const { return status_; }

    // The full path of the work file for name: the directory, the separator, and the safe form
    // (SafeWorkFileName) of the name's final path component, the text after its last "\", ":"
    // or "/", cut to 255 characters. Empty when the directory could not be made, so that every
    // use of the path fails instead of reaching another directory.
    std::string WorkFilePath(std::string_view name) const;
    // The file name WorkFilePath gives name inside the directory.
    static std::string WorkFileName(std::string_view name);

    // Why a work file here could not be written whole, for a message: that the disk holding
    // the directory is full, naming the folder work files go to (TMPDIR, else /tmp), when no
    // space is left on it; otherwise that the directory cannot be written to, asking whether
    // the disk is full (a size limit or a quota fails the same way).
    std::string WriteFailure() const;

    // Removes the directory and everything in it; safe to call more than once. Async-signal
    // safe variant for signal handlers: RemoveFromSignalHandler().
    void Remove();
    void RemoveFromSignalHandler() const noexcept;
#ifndef _WIN32
    // Removes the folder at path with what it holds, without following symbolic links, down to
    // the depth a work directory's folders reach; only system calls, so a signal handler may
    // call it. The rule every folder quire makes and fills is removed by.
    static void RemoveTree(const char* path) noexcept;
#endif

    // The marker file's name; a work file of that name is given another (WorkFilePath).
    static constexpr char kOwnerMarkName[] = ".quire-owner";

    // Removes the work directories under parent (TMPDIR, else /tmp, when empty) that an
    // ended run left: directories named quire-XXXXXX, not symbolic links, owned by this user,
    // holding the owner mark, whose lock no live process holds. Directories of other users,
    // unmarked ones (made by other programs or older runs) and those in use are left alone.
    // Returns how many were removed.
    static int RemoveAbandoned(const std::string& parent = {});

private:
    std::string path_;
    Status status_;
    NativeFile lock_ = kNoFile;  // holds the owner lock while the directory exists
    int cleanup_ = -1;           // SignalCleanup handle while the directory exists
};

}  // namespace quire
