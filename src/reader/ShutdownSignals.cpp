/*
 * Blocks, unblocks or briefly blocks the same four shutdown signals on the calling thread;
 * blocking at start also installs the cleanup handler.
 */
#include "reader/ShutdownSignals.h"

#include <signal.h>

#include <initializer_list>

#include "container/SignalCleanup.h"

namespace quire {
namespace {

sigset_t ShutdownSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    // Every function here builds its set from this one list, so blocking and unblocking always
    // cover the same signals.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signalNumber);
    return set;
}

}  // namespace

void BlockShutdownSignals() {
    const sigset_t set = ShutdownSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    SignalCleanup::Install();
}

void LetShutdownSignalsThrough() {
    const sigset_t set = ShutdownSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void WithShutdownSignalsBlocked(const std::function<void()>& start) {
    const sigset_t set = ShutdownSignalSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    try {
        start();
    } catch (...) {
        // The earlier mask comes back on both paths, so an exception from start never leaves the
        // thread blocked.
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace quire
