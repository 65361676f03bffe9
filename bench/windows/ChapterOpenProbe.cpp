// Opens chapter 1 of a book in the real Windows reader window and times it to the painted text,
// then Ctrl+End to the painted end: prints "chosen MS", "end MS" (milliseconds, from the choice
// and from the key to the text view's first paint after it) and "peak WORKING PRIVATE", the
// process's peak working set and peak private bytes in KiB. Given TEXT, it then finds TEXT with
// the find dialog's Find Next, as a click does, and prints "find MS AT" (from the click to the
// painted hit, AT the selection's chapter offset then) and "findpeak WORKING PRIVATE", the peaks
// again.
// Usage: quire-chapter-open-probe BOOK [TEXT]   (bench/windows_chapters.py runs it under Wine)
#include <cstdio>
#include <string>

#include "reader-windows/ChapterTextView.h"
#include "reader-windows/Tmain.h"
#include "reader-windows/WinApi.h"
// After windows.h, which they need.
#include <objbase.h>
#include <psapi.h>

#include "runtime/FileSystem.h"

namespace {

WNDPROC viewProc = nullptr;
bool painted = false;

// The text view's own procedure, and a note when it has painted.
LRESULT CALLBACK WatchPaint(HWND window, UINT message, WPARAM w, LPARAM l) {
    const LRESULT result = ::CallWindowProcW(viewProc, window, message, w, l);
    if (message == WM_PAINT) painted = true;
    return result;
}

double Now() {
    LARGE_INTEGER frequency, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Runs the message loop until the text view has painted; the milliseconds since `since`.
double UntilPainted(double since) {
    painted = false;
    MSG message;
    while (!painted && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return Now() - since;
}

void PressWithCtrl(HWND view, WPARAM key) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::SendMessageW(view, WM_KEYDOWN, key, 0);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

void PrintPeaks(const char* mark) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%s %llu %llu\n", mark,
                static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024),
                static_cast<unsigned long long>(memory.PeakPagefileUsage / 1024));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quire-chapter-open-probe BOOK [TEXT]\n");
        return 2;
    }
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    quire::Tmain::RegisterClasses(instance);
    (void)::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    quire::Tmain window(instance, quire::NarrowPath(argv[1]), false);
    if (window.halted()) return 1;
    window.Show();
    HWND list = ::GetDlgItem(window.hwnd(), quire::Tmain::kChapters);
    HWND view = ::GetDlgItem(window.hwnd(), quire::Tmain::kText);
    viewProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchPaint)));
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);

    double start = Now();
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);
    ::SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(quire::Tmain::kChapters, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    std::printf("chosen %.1f\n", UntilPainted(start));
    start = Now();
    PressWithCtrl(view, VK_END);
    std::printf("end %.1f\n", UntilPainted(start));

    PrintPeaks("peak");
    if (argc > 2) {
        ::SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(quire::Tmain::kFind, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window.hwnd(), quire::Tmain::kFind)));
        HWND dialog = window.findDialog();
        if (!dialog) return 1;
        ::SetDlgItemTextW(dialog, 0x480 /* the find text's edit control */, argv[2]);
        // The dialog's own painting comes first.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        start = Now();
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
        const double found = UntilPainted(start);
        const auto* text = reinterpret_cast<const quire::ChapterTextView*>(
            ::GetWindowLongPtrW(view, GWLP_USERDATA));
        std::printf("find %.1f %lld\n", found, static_cast<long long>(text->selectionStart()));
        PrintPeaks("findpeak");
    }
    std::fflush(stdout);
    return 0;
}
