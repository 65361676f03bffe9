#include "container/WorkDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <cstddef>
#include <vector>

#include "container/ItemName.h"
#include "container/SignalCleanup.h"
#include "runtime/ShortString.h"

namespace quire {

namespace {

constexpr const char* kTemplateName = "quire-XXXXXX";

// mkdtemp under dir; empty when it fails (errno set).
std::string MakePrivateDirectory(const std::string& dir) {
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

// Unlinks every entry of the open directory dirFd, reading it with getdents64 into a stack
// buffer. Only system calls: no allocation, no locks, no stdio. Returns how many were removed.
int RemoveEntries(int dirFd) {
    alignas(8) char buffer[4096];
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
                // Only plain files are made here; an empty directory goes too, nothing deeper.
                if (::unlinkat(dirFd, name, 0) == 0 || ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0)
                    ++removed;
            }
            offset += recordLength;
        }
    }
}

}  // namespace

WorkDirectory::WorkDirectory() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && tmpdir[0] != '\0') path_ = MakePrivateDirectory(tmpdir);
    if (path_.empty()) path_ = MakePrivateDirectory("/tmp");
    if (path_.empty()) {
        status_ = Status::IoError(std::string("cannot make a work directory under /tmp: ") +
                                  std::strerror(errno));
    } else {
        cleanup_ = SignalCleanup::Add(RemoveOnSignal, this);
    }
}

WorkDirectory::~WorkDirectory() { Remove(); }

std::string WorkDirectory::WorkFilePath(std::string_view name) const {
    // Without a directory there is no safe place: an empty path makes every use fail.
    if (path_.empty()) return {};
    size_t separator = name.find_last_of("\\:/");
    std::string_view component =
        separator == std::string_view::npos ? name : name.substr(separator + 1);
    return path_ + "/" + SafeWorkFileName(CutTo(component, kShortStringMax));
}

void WorkDirectory::Remove() {
    RemoveFromSignalHandler();
    SignalCleanup::Drop(cleanup_);
    cleanup_ = -1;
}

void WorkDirectory::RemoveFromSignalHandler() const noexcept {
    if (path_.empty()) return;
    const int savedErrno = errno;
    const char* path = path_.c_str();
    int dirFd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dirFd >= 0) {
        // Unlinking while reading may make the kernel skip entries: read again from the start
        // until a pass finds nothing more to remove (bounded, in case something keeps adding).
        for (int pass = 0; pass < 16; ++pass) {
            if (::lseek(dirFd, 0, SEEK_SET) != 0) break;
            if (RemoveEntries(dirFd) == 0) break;
        }
        ::close(dirFd);
        ::rmdir(path);
    }
    errno = savedErrno;
}

}  // namespace quire
