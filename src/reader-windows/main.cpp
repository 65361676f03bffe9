// The Windows reader's entry: the running program's own file is the book, whatever the
// arguments; a reader with no book behind it opens the one file named as its argument instead.
#include <string>

#include "reader-windows/WinApi.h"
// After windows.h, which it needs.
#include <objbase.h>
#include <shellapi.h>

#include "container/BookSession.h"
#include "container/BookTrailer.h"
#include "container/ProgramLinkage.h"
#include "container/SignalCleanup.h"
#include "container/WorkDirectory.h"
#include "reader-windows/Tmain.h"
#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"
#include "runtime/UntypedFile.h"

namespace {

bool CarriesBook(const std::string& path) {
    quire::FileContext files;
    quire::UntypedFile file(files);
    if (!quire::OpenBookFile(path, file).ok()) return false;
    const bool book = quire::LocateContents(file).ok();
    file.Close();
    files.TakePending();
    return book;
}

// True when something lies behind the program image: a book, perhaps a damaged one, which is
// then said to be damaged instead of the reader being taken for a bare one.
bool HasBytesBehindProgram(const std::string& path) {
    quire::ProgramLinkage linkage;
    if (!quire::ReadProgramLinkageOf(path, &linkage).ok() || linkage.imageEnd == 0) return false;
    const quire::NativeFile file = quire::OpenNativeFile(path, quire::FileAccess::kRead);
    int64_t size = 0;
    const bool sized = file != quire::kNoFile && quire::NativeFileSize(file, &size);
    if (file != quire::kNoFile) quire::CloseNativeFile(file);
    return sized && uint64_t(size) > linkage.imageEnd;
}

// The message loop, with the added keys, then the dialog keys (Tab, Escape, Enter) for the window
// and the find dialog.
int RunMessageLoop(quire::Tmain& window) {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.TranslateKey(message)) continue;
        if (HWND find = window.findDialog(); find && ::IsDialogMessageW(find, &message)) continue;
        if (window.hwnd() && ::IsDialogMessageW(window.hwnd(), &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Console events and shutdown remove the work directory too; runs that were killed
    // outright left theirs, which go now.
    quire::SignalCleanup::Install();
    quire::WorkDirectory::RemoveAbandoned();
    quire::Tmain::RegisterClasses(instance);
    // COM for the window's thread: the picture decoders and the screen readers' annotations.
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    std::string book = quire::ProgramPath();
    bool bareReader = false;
    if (!CarriesBook(book) && !HasBytesBehindProgram(book)) {
        int count = 0;
        wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
        if (arguments && count >= 2)
            book = quire::NarrowPath(arguments[1]);
        else
            bareReader = true;
        if (arguments) ::LocalFree(arguments);
    }
    int code = 0;
    {
        quire::Tmain window(instance, book, bareReader);
        if (!window.halted()) {
            window.Show();
            code = RunMessageLoop(window);
        }
    }
    if (com) ::CoUninitialize();
    return code;
}
