// The Windows half of the file layer, under Wine or on Windows: names in UTF-16 at the API,
// device names, deletion of files that are still open, and positions past 4 GiB.

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <string>

#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"
#include "runtime/TempFilesSupport.h"
#include "runtime/TextFile.h"
#include "runtime/UntypedFile.h"

namespace quire {
namespace {

using test::FileExists;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

std::wstring Wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

bool ExistsWide(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A name beyond every ANSI code page: the file must carry it whole, as UTF-16 on disk.
TEST(FileSystemWindows, UnicodeNamesReachTheSystemWhole) {
    TempDir dir;
    const std::string folder = dir.File(
        "B\xC3\xBC"
        "cher-\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0-\xE6\x9C\xAC");
    ASSERT_TRUE(MakePrivateDirectory(folder));
    const std::string path = folder + "\\\xCE\xB1\xCE\xB2.$$$";  // αβ.$$$

    FileContext context;
    UntypedFile file(context);
    file.Assign(path);
    file.Rewrite();
    EXPECT_EQ(file.BlockWrite("line\r\n\x1Atail", 11), 11u);
    file.Close();
    EXPECT_EQ(context.TakePending(), kIoOk);
    EXPECT_TRUE(
        ExistsWide(Wide(dir.path()) +
                   L"\\B\u00FCcher-\u043A\u043D\u0438\u0433\u0430-\u672C\\\u03B1\u03B2.$$$"));
    EXPECT_EQ(DirectoryNames(folder), std::vector<std::string>{"\xCE\xB1\xCE\xB2.$$$"});

    TextFile text(context);
    text.Assign(path);
    text.Reset();
    EXPECT_EQ(text.ReadLine(), "line");
    EXPECT_TRUE(text.Eof());  // the Ctrl-Z ends the text
    text.Close();
    EraseFile(context, path);
    EXPECT_EQ(context.TakePending(), kIoOk);
    EXPECT_FALSE(ExistsWide(Wide(path)));
}

// An old book's item name is Windows-1252, not UTF-8: é (E9) still names "é".
TEST(FileSystemWindows, BytesThatAreNotUtf8AreWindows1252) {
    TempDir dir;
    const NativeFile file = OpenNativeFile(dir.File("caf\xE9.wav"), FileAccess::kCreate);
    ASSERT_NE(file, kNoFile);
    CloseNativeFile(file);
    EXPECT_TRUE(ExistsWide(Wide(dir.path()) + L"\\caf\u00E9.wav"));
    EXPECT_EQ(DirectoryNames(dir.path()), std::vector<std::string>{"caf\xC3\xA9.wav"});
}

// No CR LF or Ctrl-Z translation in either direction.
TEST(FileSystemWindows, FilesAreBinary) {
    TempDir dir;
    const std::string bytes("a\nb\r\nc\x1A\r\x1A\n\0z", 12);
    FileContext context;
    UntypedFile file(context);
    file.Assign(dir.File("binary"));
    file.Rewrite();
    file.BlockWrite(bytes.data(), bytes.size());
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("binary")), bytes);
    file.Reset();
    EXPECT_EQ(file.Size(), 12);
    std::string back(12, '?');
    EXPECT_EQ(file.BlockRead(back.data(), 12), 12u);
    EXPECT_EQ(back, bytes);
}

TEST(FileSystemWindows, DeviceNamesNeverNameAFile) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"NUL.WAV", "_NUL.WAV"},   {"nul", "_nul"},
        {"Con.txt", "_Con.txt"},   {"AUX", "_AUX"},
        {"prn.mid", "_prn.mid"},   {"COM1.MID", "_COM1.MID"},
        {"lpt9.bmp", "_lpt9.bmp"}, {"CONIN$", "_CONIN$"},
        {"NUL .WAV", "_NUL .WAV"}, {"COM\xB9.wav", "_COM\xB9.wav"},
        {"COM0.WAV", "COM0.WAV"},  {"NULL.WAV", "NULL.WAV"},
        {"CONSOLE", "CONSOLE"},    {"a<b>c|d?e*f\"g", "a_b_c_d_e_f_g"},
        {"tab\there", "tab_here"}, {"ends.", "ends_"},
        {"ends ", "ends_"},        {"chapter.$$$", "chapter.$$$"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemFileName(c.name), c.file) << c.name;
}

// Our own handles let others delete the file, as on POSIX: the name goes once it is closed.
TEST(FileSystemWindows, DeletingAFileWeHoldOpenSucceeds) {
    TempDir dir;
    const std::string path = dir.File("chapter.$$$");
    WriteFileBytes(path, "text");
    FileContext context;
    TextFile text(context);
    text.Assign(path);
    text.Reset();
    EraseFile(context, path);
    EXPECT_EQ(context.TakePending(), kIoOk);
    EXPECT_EQ(text.ReadLine(), "text");  // still readable while open
    text.Close();
    EXPECT_FALSE(FileExists(path));
}

// Another program (a sound device) holds the file without letting it be deleted: the deletion
// is reported done and happens once that program lets go.
TEST(FileSystemWindows, AFileAnotherProgramHoldsIsDeletedOnceClosed) {
    TempDir dir;
    const std::string path = dir.File("SONG.MID");
    WriteFileBytes(path, "MThd");
    HANDLE held = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FileContext context;
    EraseFile(context, path);
    EXPECT_EQ(context.TakePending(), kIoOk);
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(RemoveDeferredFiles());
    ::CloseHandle(held);
    EXPECT_TRUE(RemoveDeferredFiles());
    EXPECT_FALSE(FileExists(path));

    // A missing file is still an error, as on POSIX.
    EraseFile(context, path);
    EXPECT_EQ(context.TakePending(), kIoFileNotFound);
}

TEST(FileSystemWindows, PositionsPastFourGibibytes) {
    TempDir dir;
    const std::string path = dir.File("large");
    const NativeFile file = OpenNativeFile(path, FileAccess::kCreate);
    ASSERT_NE(file, kNoFile);
    DWORD ignored = 0;  // sparse where the volume can be: the gap costs no disk
    ::DeviceIoControl(reinterpret_cast<HANDLE>(file), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0,
                      &ignored, nullptr);
    const int64_t beyond = (int64_t(5) << 30) + 3;
    size_t put = 0;
    ASSERT_TRUE(WriteNativeFileAt(file, "end", 3, beyond, &put));
    CloseNativeFile(file);

    FileContext context;
    UntypedFile book(context);
    book.Assign(path);
    book.Reset();
    EXPECT_EQ(book.Size(), beyond + 3);
    book.Seek(beyond);
    char got[8] = {};
    EXPECT_EQ(book.BlockRead(got, sizeof got), 3u);
    EXPECT_EQ(std::string(got, 3), "end");
    EXPECT_EQ(book.Position(), beyond + 3);
    EXPECT_EQ(context.TakePending(), kIoOk);
    book.Close();
    RemoveFile(path);
}

TEST(FileSystemWindows, TheProgramFindsItsOwnFile) {
    const std::string self = ProgramPath();
    EXPECT_TRUE(self.ends_with("\\runtime_tests.exe")) << self;
    EXPECT_EQ(PathKindOf(self), PathKind::kFile);
    FileContext context;
    UntypedFile own(context);
    own.Assign(self);
    own.Reset();  // a running program's file opens for reading
    char magic[2] = {};
    EXPECT_EQ(own.BlockRead(magic, 2), 2u);
    EXPECT_EQ(std::string(magic, 2), "MZ");
}

TEST(FileSystemWindows, ADirectoryIsNoFile) {
    TempDir dir;
    FileContext context;
    UntypedFile file(context);
    file.Assign(dir.path());
    file.Reset();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(context.TakePending(), kIoAccessDenied);
    file.Assign(dir.File("missing"));
    file.Reset();
    EXPECT_EQ(context.TakePending(), kIoFileNotFound);
    file.Assign(dir.File("no\\such\\folder"));
    file.Rewrite();
    EXPECT_EQ(context.TakePending(), kIoPathNotFound);
}

}  // namespace
}  // namespace quire
