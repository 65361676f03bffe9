#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "quire/cli/Commands.h"

namespace quire {

// Runs for the commands whose Command has none, by name: quire-epub gives export and import
// theirs. A command left without a run is handed over to quire-epub (HandOverToEpubProgram).
using CommandRuns = std::map<std::string, CommandRun>;

// The `quire` book tool: args are the words after the program name. Results go to out,
// messages (each naming the file and what is wrong) to err. Never throws.
int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const CommandRuns& runs = {});

// The program itself: RunQuireTool on standard output and error, then the exit status, which
// is 1 instead of 0 when either could not be written (the reason goes to standard error when
// only standard output failed).
int RunQuireProgram(const std::vector<std::string>& args, const CommandRuns& runs = {});

// "quire VERSION\n", what --version prints.
std::string VersionText();

}  // namespace quire
