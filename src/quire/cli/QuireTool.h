#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quire {

enum ToolExit : int {
    kExitOk = 0,
    kExitProblem = 1,  // a problem with the book or the manifest (or nothing found by find)
    kExitUsage = 2,    // the command line itself is wrong
};

// The `quire` book tool: args are the words after the program name. Results go to out,
// messages (each naming the file and what is wrong) to err. Never throws.
int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The reader program `quire` uses when --reader is not given: "quire-reader" in the directory
// of the running executable, or, when there is none, in the directory an installation puts it
// in (set at build time, relative to the installed `quire`).
std::string DefaultReaderPath();

// "quire VERSION\n", what --version prints.
std::string VersionText();

// A wrong command line: "quire COMMAND: message" and where to read more, on err; returns
// kExitUsage. message is one line naming what is missing or wrong.
int UsageError(std::ostream& err, const std::string& command, const std::string& message);

}  // namespace quire
