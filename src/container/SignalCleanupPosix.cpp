#include "container/SignalCleanup.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace quire {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

void OnSignal(int signal) {
    const int savedErrno = errno;
    SignalCleanup::RunAll();
    // End by the same signal: default action, then let it through.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    errno = savedErrno;  // reached only for a signal whose default action is to be ignored
}

}  // namespace

void SignalCleanup::Install() {
    static_assert(std::atomic<int>::is_always_lock_free);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // One clean-up at a time: every signal of the set is held while the handler runs.
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals) {
        struct sigaction old {};
        ::sigaction(signal, nullptr, &old);
        // A signal the caller's parent set to be ignored (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

SignalCleanup::Hold::Hold() {
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : kSignals) sigaddset(&handled, signal);
    pthread_sigmask(SIG_BLOCK, &handled, &before_);
}

SignalCleanup::Hold::~Hold() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace quire
