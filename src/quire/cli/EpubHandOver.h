#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quire {

// quire's half of export and import: replaces this process with quire-epub (kEpubProgram) run
// on the same command line, so that the command's output, messages, exit status and signals
// are that program's, exactly as if quire had done the work. args are the words after the
// program name, already parsed without error. Returns only when quire-epub cannot be started,
// having said why on err (kExitProblem).
int HandOverToEpubProgram(const std::vector<std::string>& args, std::ostream& err);

// quire-epub's half: the words after its program name, with the quire that handed over taken
// out of them (and made its ToolProgram), so that what is left is quire's own command line.
std::vector<std::string> TakeHandOver(int argc, char** argv);

}  // namespace quire
