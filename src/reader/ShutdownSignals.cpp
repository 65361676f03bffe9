#include "reader/ShutdownSignals.h"

#include <csignal>

#include "container/WorkDirectory.h"

namespace quire {
namespace {

const WorkDirectory* volatile g_work = nullptr;

extern "C" void RemoveAndEnd(int signalNumber) {
    if (const WorkDirectory* work = g_work) work->RemoveFromSignalHandler();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

void RemoveWorkDirectoryOnSignals(const WorkDirectory& work) {
    g_work = &work;
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, RemoveAndEnd);
}

}  // namespace quire
