#pragma once

#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

// Runs program (a path, not looked up on PATH) with args, without a shell, and waits for it.
// Its standard output is discarded; its standard error is collected (the first 64 KiB) into
// *errorOutput when given. Ok only when it ran and exited with status 0; otherwise the message
// names the program and the exit status or signal.
Status RunProgram(const std::string& program, const std::vector<std::string>& args,
                  std::string* errorOutput = nullptr);

// A program that comes with quire ("quire-reader", "quire-picture"): beside the running
// executable in a build tree, else where an installation puts it (libexec/quire seen from
// bin). The path beside quire when neither exists, for messages.
std::string CompanionProgram(const std::string& name);

// The first executable file called name in the directories of PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace quire
