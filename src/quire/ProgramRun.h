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

// name in the directory of the running executable ("quire-reader", "quire-picture"), or, when
// there is none, in the directory an installation puts quire's helper programs in (set at build
// time, relative to the installed `quire`).
std::string ProgramBesideSelf(const std::string& name);

// The first executable file called name in the directories of PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace quire
