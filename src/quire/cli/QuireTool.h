#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "quire/cli/CommandSupport.h"

namespace quire {

// The `quire` book tool: args are the words after the program name. Results go to out,
// messages (each naming the file and what is wrong) to err. Never throws.
int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "quire VERSION\n", what --version prints.
std::string VersionText();

}  // namespace quire
