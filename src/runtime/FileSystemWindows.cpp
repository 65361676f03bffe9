#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "runtime/CodePage.h"
#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"

namespace quire {

namespace {

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// One ReadFile or WriteFile moves at most this many bytes (its count is a DWORD).
constexpr size_t kMaxTransfer = size_t{1} << 30;

// Length of the UTF-8 sequence that starts at text[i], or 0 when none valid starts there.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto b = [&](size_t k) { return uint8_t(text[k]); };
    const uint8_t lead = b(i);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : (lead & 0xF0) == 0xE0        ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (length == 3 && ((lead == 0xE0 && b(i + 1) < 0xA0) || (lead == 0xED && b(i + 1) >= 0xA0)))
        return 0;
    if (length == 4 && ((lead == 0xF0 && b(i + 1) < 0x90) || (lead == 0xF4 && b(i + 1) >= 0x90)))
        return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The path as the wide API takes it: UTF-8, or Windows-1252 where the bytes are not UTF-8.
std::wstring Widen(std::string_view text) {
    if (!IsUtf8(text)) {
        const std::u16string decoded = DecodeWindows1252(text);
        return std::wstring(decoded.begin(), decoded.end());
    }
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(length, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string text(size_t(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr,
                          nullptr);
    return text;
}

// Files whose deletion waits until another program closes them (RemoveFile).
std::mutex deferredLock;
std::vector<std::wstring>& DeferredFiles() {
    static std::vector<std::wstring> files;
    return files;
}

bool TryRemoveDeferred() {
    const std::lock_guard<std::mutex> guard(deferredLock);
    std::vector<std::wstring>& files = DeferredFiles();
    const DWORD saved = ::GetLastError();
    std::erase_if(files, [](const std::wstring& path) {
        return ::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
    });
    ::SetLastError(saved);
    return files.empty();
}

// Transfers through a position: the given offset, or the file's own one when offset < 0.
bool Transfer(NativeFile file, char* bytes, size_t count, int64_t offset, bool writing,
              size_t* done) {
    *done = 0;
    while (*done < count) {
        const DWORD want = DWORD(std::min(count - *done, kMaxTransfer));
        DWORD moved = 0;
        OVERLAPPED at{};
        OVERLAPPED* where = nullptr;
        if (offset >= 0) {
            const uint64_t position = uint64_t(offset) + *done;
            at.Offset = DWORD(position & 0xFFFFFFFFu);
            at.OffsetHigh = DWORD(position >> 32);
            where = &at;
        }
        const BOOL ok = writing ? ::WriteFile(Handle(file), bytes + *done, want, &moved, where)
                                : ::ReadFile(Handle(file), bytes + *done, want, &moved, where);
        if (!ok) return !writing && ::GetLastError() == ERROR_HANDLE_EOF;
        if (moved == 0) return !writing;  // end of file; a write that moves nothing fails
        *done += moved;
    }
    return true;
}

bool CurrentPosition(NativeFile file, int64_t* position) {
    LARGE_INTEGER zero{}, now{};
    if (!::SetFilePointerEx(Handle(file), zero, &now, FILE_CURRENT)) return false;
    *position = now.QuadPart;
    return true;
}

// A transfer at an offset moves a synchronous handle's position on Windows: put it back.
bool TransferAt(NativeFile file, char* bytes, size_t count, int64_t offset, bool writing,
                size_t* done) {
    int64_t position = 0;
    if (offset < 0 || !CurrentPosition(file, &position)) {
        *done = 0;
        if (offset < 0) ::SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    const bool ok = Transfer(file, bytes, count, offset, writing, done);
    const DWORD error = ::GetLastError();
    SeekNativeFile(file, position);
    ::SetLastError(error);
    return ok;
}

bool IsDeviceName(std::string_view name) {
    // The device is named by the part before the first "." and any blanks ahead of it.
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
        base == "CONOUT$")
        return true;
    // COM and LPT with one digit; Windows takes the superscript digits 1 to 3 as well
    // (Windows-1252 B9, B2, B3, or their UTF-8 forms).
    if (!base.starts_with("COM") && !base.starts_with("LPT")) return false;
    const std::string_view digit = std::string_view(base).substr(3);
    if (digit.size() == 1)
        return (digit[0] >= '1' && digit[0] <= '9') || digit[0] == '\xB9' || digit[0] == '\xB2' ||
               digit[0] == '\xB3';
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

NativeFile OpenNativeFile(const std::string& path, FileAccess access) {
    TryRemoveDeferred();
    const std::wstring wide = Widen(path);
    const bool readOnly = access == FileAccess::kRead;
    const DWORD rights = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // Others may read, write, delete and rename the file while it is open, as on POSIX.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    DWORD disposition = OPEN_EXISTING;
    if (access == FileAccess::kCreate) disposition = CREATE_ALWAYS;
    if (access == FileAccess::kCreateExclusive) disposition = CREATE_NEW;
    if (access == FileAccess::kCreateHeld) disposition = CREATE_NEW, share = FILE_SHARE_READ;
    // No SECURITY_ATTRIBUTES: the handle is not inherited, and a new file takes the default
    // access of its folder (the user's own temporary folder is private to the user).
    HANDLE handle = ::CreateFileW(wide.c_str(), rights, share, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kNoFile;
    if (disposition == OPEN_EXISTING) {
        // A directory does not open this way; a device (NUL, COM1, a pipe) does, and is judged
        // by its type where it matters (IsRegularNativeFile).
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(handle, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ::CloseHandle(handle);
            ::SetLastError(ERROR_ACCESS_DENIED);
            return kNoFile;
        }
    }
    return reinterpret_cast<NativeFile>(handle);
}

// Tries make(name) on names made from pattern by replacing its last six characters, until
// one is new. Names need not be secret, only new: make refuses a name that exists.
template <typename Make>
bool MakeUnique(const std::string& pattern, std::string* path, Make make) {
    if (pattern.size() < 6) {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t seed = ::GetTickCount64() ^ (uint64_t(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = pattern;
        for (size_t i = name.size() - 6; i < name.size(); ++i) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            name[i] = kLetters[(seed >> 33) % (sizeof kLetters - 1)];
        }
        if (make(name)) {
            *path = name;
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

NativeFile CreateUniqueFile(const std::string& pattern, std::string* path) {
    NativeFile file = kNoFile;
    MakeUnique(pattern, path, [&](const std::string& name) {
        file = OpenNativeFile(name, FileAccess::kCreateExclusive);
        return file != kNoFile;
    });
    return file;
}

bool MakeUniqueDirectory(const std::string& pattern, std::string* path) {
    return MakeUnique(pattern, path, MakePrivateDirectory);
}

NativeFile OpenUnnamedFile(const std::string& directory) {
    std::string name;
    const NativeFile named = CreateUniqueFile(directory + "\\.quire-spool.XXXXXX", &name);
    if (named == kNoFile) return kNoFile;
    CloseNativeFile(named);
    // Opened again to be deleted when closed: Windows removes it however the program ends.
    HANDLE handle =
        ::CreateFileW(Widen(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(Widen(name).c_str());
        ::SetLastError(error);
        return kNoFile;
    }
    return reinterpret_cast<NativeFile>(handle);
}

bool SetNewFileMode(NativeFile, bool) { return true; }

bool CloseNativeFile(NativeFile file) {
    const bool ok = ::CloseHandle(Handle(file)) != 0;
    TryRemoveDeferred();
    return ok;
}

bool CopyNativeFileRange(NativeFile, NativeFile, size_t, size_t* done) {
    *done = 0;
    return false;  // read and written by the caller
}

bool ReadNativeFile(NativeFile file, void* buffer, size_t count, size_t* done) {
    return Transfer(file, static_cast<char*>(buffer), count, -1, false, done);
}

bool WriteNativeFile(NativeFile file, const void* buffer, size_t count, size_t* done) {
    return Transfer(file, static_cast<char*>(const_cast<void*>(buffer)), count, -1, true, done);
}

bool ReadNativeFileAt(NativeFile file, void* buffer, size_t count, int64_t offset, size_t* done) {
    return TransferAt(file, static_cast<char*>(buffer), count, offset, false, done);
}

bool WriteNativeFileAt(NativeFile file, const void* buffer, size_t count, int64_t offset,
                       size_t* done) {
    return TransferAt(file, static_cast<char*>(const_cast<void*>(buffer)), count, offset, true,
                      done);
}

bool SeekNativeFile(NativeFile file, int64_t position) {
    if (position < 0) {
        ::SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    LARGE_INTEGER to{};
    to.QuadPart = position;
    return ::SetFilePointerEx(Handle(file), to, nullptr, FILE_BEGIN) != 0;
}

bool NativeFileSize(NativeFile file, int64_t* size) {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(Handle(file), &length)) return false;
    *size = length.QuadPart;
    return true;
}

bool IsRegularNativeFile(NativeFile file) {
    if (::GetFileType(Handle(file)) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(Handle(file), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

const char* MapNativeFile(NativeFile file, int64_t size) {
    if (size <= 0) return nullptr;
    HANDLE mapping = ::CreateFileMappingW(Handle(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) return nullptr;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, SIZE_T(size));
    ::CloseHandle(mapping);  // the view keeps the mapping alive
    return static_cast<const char*>(view);
}

void UnmapNativeFile(const char* view, int64_t) {
    if (view != nullptr) ::UnmapViewOfFile(view);
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
    bytes->clear();
    const NativeFile file = OpenNativeFile(path, FileAccess::kRead);
    if (file == kNoFile) return false;
    int64_t size = 0;
    const bool ok = NativeFileSize(file, &size);
    if (ok) {
        bytes->resize(size_t(size));
        size_t done = 0;
        ReadNativeFile(file, bytes->data(), bytes->size(), &done);
        bytes->resize(done);
    }
    CloseNativeFile(file);
    return ok;
}

bool RemoveFile(const std::string& path) {
    TryRemoveDeferred();
    const std::wstring wide = Widen(path);
    if (::DeleteFileW(wide.c_str())) return true;
    // Held open by a program that did not allow deleting it: deleted once it lets go.
    if (::GetLastError() != ERROR_SHARING_VIOLATION) return false;
    const std::lock_guard<std::mutex> guard(deferredLock);
    std::vector<std::wstring>& files = DeferredFiles();
    if (std::find(files.begin(), files.end(), wide) == files.end()) files.push_back(wide);
    return true;
}

bool RemoveDeferredFiles() { return TryRemoveDeferred(); }

bool RenameFile(const std::string& from, const std::string& to) {
    TryRemoveDeferred();
    return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool MakePrivateDirectory(const std::string& path) {
    // Inherits the access of its parent: under the user's temporary folder, the user alone.
    return ::CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

bool RemoveEmptyDirectory(const std::string& path) {
    TryRemoveDeferred();
    return ::RemoveDirectoryW(Widen(path).c_str()) != 0;
}

PathKind PathKindOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &info))
        return PathKind::kMissing;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::kOther;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::kDirectory;
    return PathKind::kFile;
}

std::vector<std::string> DirectoryNames(const std::string& path) {
    std::vector<std::string> names;
    std::wstring pattern = Widen(path);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return names;
}

std::wstring WidePath(std::string_view path) { return Widen(path); }

std::string NarrowPath(std::wstring_view path) { return Narrow(path); }

std::string TemporaryDirectory() {
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
    if (length == 0 || length > MAX_PATH + 1) return "C:\\Windows\\Temp";
    std::string path = Narrow(std::wstring_view(buffer, length));
    // "C:\" stays a root; "C:\Users\x\Temp\" loses its last separator.
    if (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

std::string ProgramPath() {
    // Long paths: grow the buffer until the whole name fits.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return {};
        if (length < size) return Narrow(std::wstring_view(buffer.data(), length));
    }
    return {};
}

char PathSeparator() { return '\\'; }

size_t LastPathSeparator(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    // "C:name" names a file in drive C's current directory.
    if (separator == std::string_view::npos && path.size() >= 2 && path[1] == ':') return 1;
    return separator;
}

std::string SystemFileName(std::string name) {
    for (char& c : name) {
        const auto byte = uint8_t(c);
        if (byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) c = '_';
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.back() = '_';
    if (IsDeviceName(name)) name.insert(0, "_");
    return name;
}

int LastIoCode(bool creating) {
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return creating ? kIoPathNotFound : kIoFileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_DRIVE:
            return kIoPathNotFound;
        default:
            return kIoAccessDenied;
    }
}

std::string LastErrorText() {
    const DWORD error = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Narrow(std::wstring_view(text, length))
                                     : "system error " + std::to_string(error);
    if (text != nullptr) ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    ::SetLastError(error);
    return message;
}

}  // namespace quire
