#include <string>
#include <vector>

#include "container/SignalCleanup.h"
#include "quire/cli/QuireTool.h"

namespace quire {

int main(int argc, char** argv) {
    // Before the first work directory or temporary book exists: an interrupted run leaves none.
    SignalCleanup::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunQuireProgram(args);
}

}  // namespace quire

int main(int argc, char** argv) { return quire::main(argc, argv); }
