// Starts Windows programs in turn, each until its window has painted and its message loop
// waits for input (WaitForInputIdle), then closes it; prints each program's start-up times in
// milliseconds, one line a program: "NAME t1 t2 ...". Usage: quire-startup-runner RUNS PROGRAM...
// The programs take turns, so a slower machine moment falls on both alike.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD process;
    HWND window;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM l) {
    auto* search = reinterpret_cast<Search*>(l);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == search->process && ::IsWindowVisible(window)) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds to an idle, painted window; a negative value when the program did not get there.
double StartOnce(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + program + L"\"";
    LARGE_INTEGER frequency, start, idle;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return -1;
    const DWORD waited = ::WaitForInputIdle(process.hProcess, 30000);
    ::QueryPerformanceCounter(&idle);
    Search search{process.dwProcessId, nullptr};
    for (int i = 0; i < 100 && !search.window; ++i) {
        ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
        if (!search.window) ::Sleep(50);
    }
    if (search.window) ::PostMessageW(search.window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (waited != 0 || !search.window) return -1;
    return double(idle.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: quire-startup-runner RUNS PROGRAM...\n");
        return 2;
    }
    const int runs = std::wcstol(argv[1], nullptr, 10);
    std::vector<std::vector<double>> times(size_t(argc - 2));
    for (int run = 0; run < runs; ++run)
        for (int p = 2; p < argc; ++p) times[size_t(p - 2)].push_back(StartOnce(argv[p]));
    for (int p = 2; p < argc; ++p) {
        std::wprintf(L"%ls", argv[p]);
        for (double t : times[size_t(p - 2)]) std::wprintf(L" %.1f", t);
        std::wprintf(L"\n");
    }
    return 0;
}
