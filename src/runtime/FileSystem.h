#pragma once

// The system's file calls in one form for POSIX and Windows. FileSystemPosix.cpp and
// FileSystemWindows.cpp are the two halves; the build takes the one for its target.
//
// Paths are UTF-8 strings inside the program. The Windows half turns them into UTF-16 at the
// API (the wide "W" calls, so no ANSI code page limits a name); a path that is not valid UTF-8,
// such as an old book's item name in Windows-1252, is taken as Windows-1252 there, so the same
// bytes always name the same file. Files are always binary (no CR LF or Ctrl-Z translation) and
// positions and sizes are 64-bit on both systems.
//
// A failing call returns false (or kNoFile) and leaves the system's own error code in place
// (errno, GetLastError()) for LastIoCode() and LastErrorText(), which must be asked at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// A descriptor on POSIX, a HANDLE on Windows, held as an integer so that no system header
// reaches the callers. Whoever opened it closes it with CloseNativeFile.
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;  // also the value of INVALID_HANDLE_VALUE

enum class FileAccess {
    kRead,             // an existing file, read only
    kReadWrite,        // an existing file, read and write
    kCreate,           // read and write; made if missing, emptied if present; private to this user
    kCreateExclusive,  // read and write; made new, failing when the name exists; private
    // As kCreateExclusive; on Windows, while it is open no one else may write, delete or
    // rename it, so an open that asks for writing tells whether its maker still holds it.
    kCreateHeld
};

// Opens path. An existing file is opened without waiting (a FIFO with no writer never blocks
// the open) and a directory is refused (LastIoCode() gives kIoAccessDenied). Every file is
// opened so that it may be deleted or renamed while open (FILE_SHARE_DELETE on Windows), as on
// POSIX, and no child process inherits it.
NativeFile OpenNativeFile(const std::string& path, FileAccess access);
// Makes a new file, private to this user, whose path is pattern with its last six characters
// ("XXXXXX") replaced so that the name is new; *path receives that name.
NativeFile CreateUniqueFile(const std::string& pattern, std::string* path);
// The same for a directory that only this user may enter (mkdtemp on POSIX).
bool MakeUniqueDirectory(const std::string& pattern, std::string* path);
// A file with no name in directory, gone however the program ends: O_TMPFILE, or a name
// removed at once (POSIX); a file deleted when closed (FILE_FLAG_DELETE_ON_CLOSE, Windows).
NativeFile OpenUnnamedFile(const std::string& directory);
// Gives a file this program made the mode a new file would have (0666, or 0777 when
// executable, less the process umask); Windows has no such modes and nothing changes.
bool SetNewFileMode(NativeFile file, bool executable);
// False when the system reports a failure (a delayed write error surfaces here).
bool CloseNativeFile(NativeFile file);

// Transfers up to count bytes at the current position, going on after interruptions until
// count bytes moved or the file ended; *done says how many moved, also on failure.
bool ReadNativeFile(NativeFile file, void* buffer, size_t count, size_t* done);
bool WriteNativeFile(NativeFile file, const void* buffer, size_t count, size_t* done);
// Copies up to count bytes from the current position of from to that of to inside the system,
// without passing them through this program (copy_file_range), going on until count bytes
// moved or from ended; both positions move on by *done. False, with nothing moved, where the
// system copies nothing between these two files (a pipe, another file system on an old
// kernel, Windows) or the copy fails: the caller then reads and writes, which also names the
// failure as a read or a write.
bool CopyNativeFileRange(NativeFile from, NativeFile to, size_t count, size_t* done);
// The same at an absolute offset, leaving the current position where it was.
bool ReadNativeFileAt(NativeFile file, void* buffer, size_t count, int64_t offset, size_t* done);
bool WriteNativeFileAt(NativeFile file, const void* buffer, size_t count, int64_t offset,
                       size_t* done);
bool SeekNativeFile(NativeFile file, int64_t position);
bool NativeFileSize(NativeFile file, int64_t* size);
// True for a regular file (not a directory, FIFO, pipe, device or socket).
bool IsRegularNativeFile(NativeFile file);
// A read-only view of the first size bytes of an open file (its size, as NativeFileSize gave
// it), or nullptr; released with UnmapNativeFile. The file may be closed while the view lives.
const char* MapNativeFile(NativeFile file, int64_t size);
void UnmapNativeFile(const char* view, int64_t size);
// Reads the whole of a regular file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Deletes a file. On Windows a file that another program holds open without allowing its
// deletion (an open sound device, a virus scanner) is deleted once that program closes it:
// the call succeeds and the name is removed by a later file call or RemoveDeferredFiles.
bool RemoveFile(const std::string& path);
// Retries the deletions that waited for another program to close the file; true when none
// waits any more. Nothing waits on POSIX.
bool RemoveDeferredFiles();
// Renames from over to, replacing a file there.
bool RenameFile(const std::string& from, const std::string& to);
// Makes a directory that only this user may enter (0700 on POSIX).
bool MakePrivateDirectory(const std::string& path);
bool RemoveEmptyDirectory(const std::string& path);

enum class PathKind { kMissing, kFile, kDirectory, kOther };
// What path names. POSIX follows a symbolic link; Windows reports any reparse point (a link or
// junction) as kOther.
PathKind PathKindOf(const std::string& path);
// The names in a directory, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& path);

// The directory for temporary files: TMPDIR (else /tmp) on POSIX, GetTempPathW on Windows;
// without a trailing separator unless it is a root.
std::string TemporaryDirectory();
// The full path of the running program as the system reports it (/proc/self/exe,
// GetModuleFileNameW); empty when the system cannot tell.
std::string ProgramPath();
// The separator this system puts between directory and name.
char PathSeparator();
// Where the directory part of path ends: the last "/" (POSIX), the last "/", "\" or the ":"
// of a drive (Windows); npos when path is a bare name.
size_t LastPathSeparator(std::string_view path);

// name made usable as a file name of this system: unchanged on POSIX. On Windows a name that
// names a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$ and CONOUT$, in any
// letter case, with or without an extension, as in "NUL.WAV") gets a "_" in front; characters
// Windows refuses in names (< > : " | ? * and control characters) become "_"; a trailing "."
// or blank, which Windows would drop, becomes "_".
std::string SystemFileName(std::string name);

#ifdef _WIN32
// A path as the system's wide calls take it (UTF-8, else Windows-1252, as every call here
// reads it), for a path handed by name to a system service (the media device), and back.
std::wstring WidePath(std::string_view path);
std::string NarrowPath(std::wstring_view path);
#endif

// The old run-time's I/O code (runtime/FileContext.h) for the failure just reported; when
// creating, a missing name means a missing directory (kIoPathNotFound).
int LastIoCode(bool creating = false);
// The system's text for the failure just reported.
std::string LastErrorText();

}  // namespace quire
