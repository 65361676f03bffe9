#include "reader/ShutdownSignals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>

#include "container/WorkDirectory.h"

namespace quire {
namespace {

// The book's work directory and Qt's runtime directory.
constexpr int kDirectorySlots = 2;
std::atomic<const WorkDirectory*> g_work[kDirectorySlots];
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t ShutdownSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kShutdownSignals) sigaddset(&set, signalNumber);
    return set;
}

extern "C" void RemoveAndEnd(int signalNumber) {
    for (auto& slot : g_work)
        if (const WorkDirectory* work = slot.load()) work->RemoveFromSignalHandler();
    // Ends the process with the signal's own default action, so the parent sees what ended it.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    raise(signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

void BlockShutdownSignals() {
    const sigset_t set = ShutdownSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RemoveWorkDirectoryOnSignals(const WorkDirectory& work, bool letSignalsThrough) {
    const sigset_t set = ShutdownSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    for (auto& slot : g_work) {
        const WorkDirectory* expected = nullptr;
        if (slot.compare_exchange_strong(expected, &work) || expected == &work) break;
    }
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    // While one shutdown signal is handled the others wait: the directory is removed once.
    action.sa_mask = set;
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kShutdownSignals) sigaction(signalNumber, &action, nullptr);
    if (letSignalsThrough) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void ForgetWorkDirectoryOnSignals(const WorkDirectory& work) {
    const sigset_t set = ShutdownSignalSet();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &set, &previous);
    for (auto& slot : g_work) {
        const WorkDirectory* expected = &work;
        slot.compare_exchange_strong(expected, nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace quire
