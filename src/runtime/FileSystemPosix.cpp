/*
 * The POSIX half of the calls declared in FileSystem.h: each function wraps one or a few system
 * calls on a descriptor carried as a NativeFile, and returns false or kNoFile on failure with
 * errno left for LastIoCode and LastErrorText. The transfer functions loop over read, write,
 * pread, pwrite or copy_file_range, retrying after EINTR, until count bytes have moved or the file
 * ends. Opening an existing file goes through OpenExistingFile, and errors are turned into the old
 * codes by IoCodeForOpenError; both come from SystemError.h.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"
#include "runtime/SystemError.h"

namespace quire {

namespace {

int Fd(NativeFile file) { return int(file); }

}  // namespace

// kCreate and the exclusive modes pass 0600 to open, so a new file is private until SetNewFileMode
// widens it.
NativeFile OpenNativeFile(const std::string& path, FileAccess access) {
    int fd = -1;
    switch (access) {
        case FileAccess::kRead:
        case FileAccess::kReadWrite: {
            int ioCode = kIoOk;
            fd = OpenExistingFile(path.c_str(), access == FileAccess::kRead ? O_RDONLY : O_RDWR,
                                  &ioCode);
            // A directory is refused after it was opened, with errno left as it was.
            if (fd < 0 && IoCodeForOpenError(errno) != ioCode) errno = EISDIR;
            break;
        }
        case FileAccess::kCreate:
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            break;
        case FileAccess::kCreateExclusive:
        case FileAccess::kCreateHeld:
            // POSIX has no sharing modes, so kCreateHeld opens as kCreateExclusive does. O_EXCL
            // makes the open fail when the name exists, and O_NOFOLLOW refuses a symbolic link at
            // the name instead of following it.
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            break;
    }
    return fd < 0 ? kNoFile : NativeFile(fd);
}

// mkostemp rewrites the X's in place, so it needs a writable, NUL-terminated copy of the pattern.
// On failure *path is left untouched.
NativeFile CreateUniqueFile(const std::string& pattern, std::string* path) {
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);  // made with mode 0600
    if (fd < 0) return kNoFile;
    *path = buffer.data();
    return fd;
}

bool MakeUniqueDirectory(const std::string& pattern, std::string* path) {
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return false;  // made with mode 0700
    *path = buffer.data();
    return true;
}

// The descriptor stays usable after the name is gone, and the system frees the data when the last
// descriptor closes.
NativeFile OpenUnnamedFile(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // A file system without unnamed files: a named one, removed at once.
    std::string name;
    const NativeFile file = CreateUniqueFile(directory + "/.quire-spool.XXXXXX", &name);
    if (file != kNoFile) ::unlink(name.c_str());
    return file;
}

// With umask 022, a plain file gets 0666 & ~022 = 0644 and an executable one gets 0777 & ~022 =
// 0755.
bool SetNewFileMode(NativeFile file, bool executable) {
    // The umask is read by setting it; the tool and the reader are single-threaded, so the
    // short window in which the mask is 0 is harmless.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(Fd(file), (executable ? 0777 : 0666) & ~mask) == 0;
}

// An interrupted close counts as done and is not retried, since retrying could close a descriptor
// the number was reused for.
bool CloseNativeFile(NativeFile file) { return ::close(Fd(file)) == 0 || errno == EINTR; }

// Example: asking for 100 bytes with 30 left gives a first read of 30 and a second read of 0. The
// loop stops with *done = 30 and returns true.
bool ReadNativeFile(NativeFile file, void* buffer, size_t count, size_t* done) {
    auto* out = static_cast<char*>(buffer);
    *done = 0;
    while (*done < count) {
        const ssize_t got = ::read(Fd(file), out + *done, count - *done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;  // end of file: a short read, not an error
        *done += size_t(got);
    }
    return true;
}

// Null offsets make copy_file_range use and advance both files' own positions. When it fails after
// moving some bytes, true with that partial *done lets the caller copy the rest by reading and
// writing.
bool CopyNativeFileRange(NativeFile from, NativeFile to, size_t count, size_t* done) {
    *done = 0;
    while (*done < count) {
        const ssize_t moved =
            ::copy_file_range(Fd(from), nullptr, Fd(to), nullptr, count - *done, 0);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) return *done > 0;  // what moved stays moved; the rest is read and written
        if (moved == 0) break;            // the end of from
        *done += size_t(moved);
    }
    return true;
}

bool WriteNativeFile(NativeFile file, const void* buffer, size_t count, size_t* done) {
    const auto* in = static_cast<const char*>(buffer);
    *done = 0;
    while (*done < count) {
        const ssize_t put = ::write(Fd(file), in + *done, count - *done);
        if (put < 0 && errno == EINTR) continue;
        // A write that moves nothing counts as failure, so the loop cannot spin.
        if (put <= 0) return false;
        *done += size_t(put);
    }
    return true;
}

// Each pread starts at offset plus the bytes already read, so offset 4096 after 1000 bytes
// continues at 5096. The file's position is never moved.
bool ReadNativeFileAt(NativeFile file, void* buffer, size_t count, int64_t offset, size_t* done) {
    auto* out = static_cast<char*>(buffer);
    *done = 0;
    while (*done < count) {
        const ssize_t got =
            ::pread(Fd(file), out + *done, count - *done, off_t(offset + int64_t(*done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        *done += size_t(got);
    }
    return true;
}

bool WriteNativeFileAt(NativeFile file, const void* buffer, size_t count, int64_t offset,
                       size_t* done) {
    const auto* in = static_cast<const char*>(buffer);
    *done = 0;
    while (*done < count) {
        const ssize_t put =
            ::pwrite(Fd(file), in + *done, count - *done, off_t(offset + int64_t(*done)));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        *done += size_t(put);
    }
    return true;
}

bool SeekNativeFile(NativeFile file, int64_t position) {
    return position >= 0 && ::lseek(Fd(file), off_t(position), SEEK_SET) >= 0;
}

bool NativeFileSize(NativeFile file, int64_t* size) {
    struct stat info {};
    if (::fstat(Fd(file), &info) != 0) return false;
    *size = int64_t(info.st_size);
    return true;
}

bool IsRegularNativeFile(NativeFile file) {
    struct stat info {};
    return ::fstat(Fd(file), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty file is never mapped (mmap refuses length 0), so callers handle size 0 without a view.
// The mapping stays valid after the descriptor closes.
const char* MapNativeFile(NativeFile file, int64_t size) {
    if (size <= 0) return nullptr;
    void* view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, Fd(file), 0);
    return view == MAP_FAILED ? nullptr : static_cast<const char*>(view);
}

// munmap must be given the same length the view was mapped with.
void UnmapNativeFile(const char* view, int64_t size) {
    if (view != nullptr) ::munmap(const_cast<char*>(view), size_t(size));
}

// fstat's size sizes the buffer, which is then cut to the bytes that actually arrived. A file that
// shrank yields fewer bytes, and bytes past the old size are not read.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
    bytes->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        bytes->resize(size_t(info.st_size));
        size_t done = 0;
        ReadNativeFile(fd, bytes->data(), bytes->size(), &done);
        bytes->resize(done);
    }
    ::close(fd);
    return ok;
}

// unlink removes the name at once even while others hold the file open, so nothing is ever
// deferred.
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveDeferredFiles() { return true; }

bool RenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MakePrivateDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }

bool RemoveEmptyDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

// stat follows symbolic links, so a link whose target is gone reports kMissing.
PathKind PathKindOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return PathKind::kMissing;
    if (S_ISREG(info.st_mode)) return PathKind::kFile;
    if (S_ISDIR(info.st_mode)) return PathKind::kDirectory;
    return PathKind::kOther;
}

std::vector<std::string> DirectoryNames(const std::string& path) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(path.c_str());
    if (listing == nullptr) return names;
    // Each name is copied before the next readdir or closedir can reuse the entry's storage. The
    // order is whatever the system returns.
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

std::string TemporaryDirectory() {
    const char* tmpdir = std::getenv("TMPDIR");
    // An empty TMPDIR is treated as unset.
    return tmpdir != nullptr && tmpdir[0] != '\0' ? std::string(tmpdir) : std::string("/tmp");
}

std::string ProgramPath() {
    char buffer[PATH_MAX + 1];
    // readlink adds no terminator, so its returned length bounds the string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

char PathSeparator() { return '/'; }

// Returns npos for a bare name.
size_t LastPathSeparator(std::string_view path) { return path.rfind('/'); }

std::string SystemFileName(std::string name) { return name; }

// Passing creating through lets a missing name during creation count as a missing directory, as
// the Windows half does.
int LastIoCode(bool creating) { return IoCodeForOpenError(errno, creating); }

std::string LastErrorText() { return std::strerror(errno); }

}  // namespace quire
