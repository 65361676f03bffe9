#include "container/SignalCleanup.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace quire {

namespace {

constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kReady = 2;

// The handler reads a slot only once its state says kReady, and the state is stored after the
// function and object: lock-free atomics are safe to read from a handler.
struct Slot {
    std::atomic<int> state{kFree};
    SignalCleanup::Function clean = nullptr;
    const void* object = nullptr;
};

Slot slots[SignalCleanup::kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

void OnSignal(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load() == kReady) slot.clean(slot.object);
    }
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

int SignalCleanup::Add(Function clean, const void* object) {
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
            slots[i].clean = clean;
            slots[i].object = object;
            slots[i].state.store(kReady);
            return i;
        }
    }
    return -1;
}

void SignalCleanup::Drop(int handle) {
    if (handle >= 0 && handle < kSlots) slots[handle].state.store(kFree);
}

SignalCleanup::Hold::Hold() {
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : kSignals) sigaddset(&handled, signal);
    pthread_sigmask(SIG_BLOCK, &handled, &before_);
}

SignalCleanup::Hold::~Hold() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace quire
