#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "quire/cli/CommandSupport.h"

namespace quire {

// The `quire` book tool: args are the words after the program name. Results go to out,
// messages (each naming the file and what is wrong) to err. Never throws.
int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program itself: RunQuireTool on standard output and error, then the exit status, which
// is 1 instead of 0 when either could not be written (the reason goes to standard error when
// only standard output failed).
int RunQuireProgram(const std::vector<std::string>& args);

// "quire VERSION\n", what --version prints.
std::string VersionText();

}  // namespace quire
