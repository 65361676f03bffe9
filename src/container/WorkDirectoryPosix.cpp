#include "container/WorkDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <cstddef>
#include <vector>

#include "container/SignalCleanup.h"

namespace quire {

namespace {

constexpr const char* kTemplateName = "quire-XXXXXX";
constexpr std::string_view kNamePrefix = "quire-";
constexpr size_t kNameLength = 12;  // the prefix and mkdtemp's six characters

// The directory every run of this user makes its work directory under.
std::string ParentDirectory() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] != '\0' ? std::string(tmpdir) : std::string("/tmp");
}

// mkdtemp under dir; empty when it fails (errno set).
std::string MakeTemplateDirectory(const std::string& dir) {
    std::string pattern = dir;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += kTemplateName;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return {};  // made with mode 0700
    return std::string(buffer.data());
}

void RemoveOnSignal(const void* directory) {
    static_cast<const WorkDirectory*>(directory)->RemoveFromSignalHandler();
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Folders inside a work directory are another program's (a bus daemon or a toolkit given the
// directory as its runtime directory makes dbus-1/services there): they are removed down to
// this depth, which no such program exceeds, keeping the stack of a signal handler small.
constexpr int kNestedFolderDepth = 4;

int RemoveEntries(int dirFd, int depth);

// Empties the folder name inside dirFd, entered without following a symbolic link, then
// removes it. Only system calls.
bool RemoveFolder(int dirFd, const char* name, int depth) {
    if (depth <= 0) return false;
    const int folderFd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folderFd < 0) return false;
    for (int pass = 0; pass < 16; ++pass) {
        if (::lseek(folderFd, 0, SEEK_SET) != 0) break;
        if (RemoveEntries(folderFd, depth - 1) == 0) break;
    }
    ::close(folderFd);
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

// Unlinks every entry of the open directory dirFd, and folders with what they hold down to
// depth levels, reading each with getdents64 into a stack buffer. Only system calls: no
// allocation, no locks, no stdio. Returns how many entries of dirFd were removed.
int RemoveEntries(int dirFd, int depth) {
    alignas(8) char buffer[2048];
    int removed = 0;
    for (;;) {
        ssize_t length = ::getdents64(dirFd, buffer, sizeof buffer);
        if (length <= 0) return removed;
        for (ssize_t offset = 0; offset < length;) {
            unsigned short recordLength = 0;
            std::memcpy(&recordLength, buffer + offset + offsetof(struct dirent64, d_reclen),
                        sizeof recordLength);
            const char* name = buffer + offset + offsetof(struct dirent64, d_name);
            if (recordLength == 0) return removed;  // never loop on a malformed record
            if (!IsDotOrDotDot(name)) {
                if (::unlinkat(dirFd, name, 0) == 0 || ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 ||
                    ((errno == ENOTEMPTY || errno == EEXIST) && RemoveFolder(dirFd, name, depth)))
                    ++removed;
            }
            offset += recordLength;
        }
    }
}

}  // namespace

WorkDirectory::WorkDirectory() {
    const SignalCleanup::Hold hold;  // no signal between the directory and its clean-up
    path_ = MakeTemplateDirectory(ParentDirectory());
    if (path_.empty()) path_ = MakeTemplateDirectory("/tmp");
    if (path_.empty()) {
        status_ = Status::IoError(std::string("cannot make a work directory under /tmp: ") +
                                  std::strerror(errno));
        return;
    }
    cleanup_ = SignalCleanup::Add(RemoveOnSignal, this);
    // Locked before it is marked: a sweeping run that sees the mark always finds the lock held.
    const int lockFd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    lock_ = lockFd >= 0 ? NativeFile(lockFd) : kNoFile;
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        const int mark = ::openat(lockFd, kOwnerMarkName,
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (mark >= 0) ::close(mark);
    }
}

std::string WorkDirectory::WriteFailure() const {
    const size_t slash = path_.find_last_of('/');
    const std::string parent =
        slash == std::string::npos || slash == 0 ? "/" : path_.substr(0, slash);
    struct statvfs space {};
    if (::statvfs(path_.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0)) {
        return "the disk holding " + parent +
               " is full (work files go there; TMPDIR can name another folder)";
    }
    return "the work folder " + path_ + " cannot be written to (is the disk full?)";
}

void WorkDirectory::Remove() {
    RemoveFromSignalHandler();
    SignalCleanup::Drop(cleanup_);
    cleanup_ = -1;
    if (lock_ != kNoFile) ::close(int(lock_));
    lock_ = kNoFile;
}

int WorkDirectory::RemoveAbandoned(const std::string& parent) {
    const std::string dir = parent.empty() ? ParentDirectory() : parent;
    const int parentFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return 0;
    DIR* listing = ::fdopendir(::dup(parentFd));
    if (listing == nullptr) {
        ::close(parentFd);
        return 0;
    }
    int removed = 0;
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.size() != kNameLength || !name.starts_with(kNamePrefix)) continue;
        // O_NOFOLLOW and fstat on what was opened: a symbolic link or another user's directory
        // planted under the name is never entered.
        const int fd =
            ::openat(parentFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat info {};
        const bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
                          (info.st_mode & 077) == 0 &&
                          ::faccessat(fd, kOwnerMarkName, F_OK, AT_EACCESS) == 0;
        // The lock is free only when no process holds the directory open and locked.
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            for (int pass = 0; pass < 16; ++pass) {
                if (::lseek(fd, 0, SEEK_SET) != 0) break;
                if (RemoveEntries(fd, kNestedFolderDepth) == 0) break;
            }
            if (::unlinkat(parentFd, entry->d_name, AT_REMOVEDIR) == 0) ++removed;
        }
        ::close(fd);
    }
    ::closedir(listing);
    ::close(parentFd);
    return removed;
}

void WorkDirectory::RemoveFromSignalHandler() const noexcept {
    if (!path_.empty()) RemoveTree(path_.c_str());
}

void WorkDirectory::RemoveTree(const char* path) noexcept {
    const int savedErrno = errno;
    // A file that another thread of this process makes meanwhile (the reader reads its book
    // on a thread of its own at start-up) keeps the folder from going: it is emptied and
    // removed again, a few times, a millisecond apart.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int dirFd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (dirFd < 0) break;
        // Unlinking while reading may make the kernel skip entries: read again from the start
        // until a pass finds nothing more to remove (bounded, in case something keeps adding).
        for (int pass = 0; pass < 16; ++pass) {
            if (::lseek(dirFd, 0, SEEK_SET) != 0) break;
            if (RemoveEntries(dirFd, kNestedFolderDepth) == 0) break;
        }
        ::close(dirFd);
        if (::rmdir(path) == 0 || errno != ENOTEMPTY) break;
        const timespec pause{0, 1000000};  // one millisecond
        ::nanosleep(&pause, nullptr);
    }
    errno = savedErrno;
}

}  // namespace quire
