#include <string>
#include <vector>

#include "container/SignalCleanup.h"
#include "container/WorkDirectory.h"
#include "quire/cli/QuireTool.h"

namespace quire {

int main(int argc, char** argv) {
    // Before the first work directory or temporary book exists: an interrupted run leaves none.
    SignalCleanup::Install();
    // What runs killed outright left behind (a run of quire, the reader or quire-picture; the
    // rule of which folders are abandoned is the work directory's).
    WorkDirectory::RemoveAbandoned();
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunQuireProgram(args);
}

}  // namespace quire

int main(int argc, char** argv) { return quire::main(argc, argv); }
