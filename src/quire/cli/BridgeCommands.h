#pragma once

#include <iosfwd>

#include "quire/cli/CommandLine.h"

namespace quire {

// The commands that bridge to other readers and other books: export, import, open. Each
// returns the tool's exit status (QuireTool.h).
extern const CommandSyntax kExportSyntax;
extern const CommandSyntax kImportSyntax;
extern const CommandSyntax kOpenSyntax;
extern const char kExportHelp[];
extern const char kImportHelp[];
extern const char kOpenHelp[];
int RunExport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err);
int RunImport(const ParsedCommand& parsed, std::ostream& out, std::ostream& err);
// Replaces the process with the reader on success, so it returns only on failure.
int RunOpen(const ParsedCommand& parsed, std::ostream& out, std::ostream& err);

}  // namespace quire
