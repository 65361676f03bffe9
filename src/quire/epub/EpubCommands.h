#pragma once

#include <iosfwd>

namespace quire {

struct ParsedCommand;

// The work of `quire export` and `quire import` (their words and help are ExportCommand and
// ImportCommand), done in quire-epub. Each returns the tool's exit status (ToolExit).
int RunExport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err);
int RunImport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err);

}  // namespace quire
