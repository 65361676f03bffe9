#include "reader/ShutdownSignals.h"

#include <csignal>

#include "container/WorkDirectory.h"

namespace quire {
namespace {

const WorkDirectory* volatile g_work = nullptr;
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t ShutdownSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kShutdownSignals) sigaddset(&set, signalNumber);
    return set;
}

extern "C" void RemoveAndEnd(int signalNumber) {
    if (const WorkDirectory* work = g_work) work->RemoveFromSignalHandler();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

void BlockShutdownSignals() {
    const sigset_t set = ShutdownSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void RemoveWorkDirectoryOnSignals(const WorkDirectory& work) {
    g_work = &work;
    for (int signalNumber : kShutdownSignals) std::signal(signalNumber, RemoveAndEnd);
    const sigset_t set = ShutdownSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace quire
