#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "container/SignalCleanup.h"

namespace quire {

namespace {

// Held by Hold (it nests: a critical section is recursive) and by the handler, which keeps it:
// once the clean-ups ran, the process is ending and makes no more files.
struct Section {
    Section() { ::InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
};

CRITICAL_SECTION& HoldLock() {
    static Section lock;  // made on first use, in place: a critical section never moves
    return lock.section;
}

BOOL WINAPI OnControlEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            ::EnterCriticalSection(&HoldLock());
            SignalCleanup::RunAll();
            break;
        default:
            break;
    }
    return FALSE;  // the next handler, in the end the system's own, ends the process
}

}  // namespace

void SignalCleanup::Install() {
    HoldLock();
    ::SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

SignalCleanup::Hold::Hold() { ::EnterCriticalSection(&HoldLock()); }

SignalCleanup::Hold::~Hold() { ::LeaveCriticalSection(&HoldLock()); }

}  // namespace quire
