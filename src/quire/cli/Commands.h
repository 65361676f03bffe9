#pragma once

#include <functional>
#include <iosfwd>

#include "quire/cli/CommandLine.h"
#include "quire/cli/CommandSupport.h"

namespace quire {

using CommandRun = std::function<int(const ParsedCommand&, std::ostream& out, std::ostream& err)>;

// One command of the tool: its words for the overview, its syntax, its help and what it does.
// A command lives in one file, NameCommand.cpp, that makes its Command; adding one is that
// file and a line in the table of QuireTool.cpp. The overview, the help, "did you mean" and
// the parsing all come from the table.
struct Command {
    const char* name;
    const char* synopsis;  // the arguments, for the overview: "MANIFEST -o OUT [--reader PATH]"
    const char* summary;   // one line for the overview
    CommandSyntax syntax;
    const char* help;  // the text of `quire NAME --help`
    // Returns the tool's exit status (ToolExit). Empty for a command whose work another program
    // does (RunQuireTool hands it over).
    CommandRun run;
};

Command MakeCommand();
Command ListCommand();
Command CheckCommand();
Command UnpackCommand();
Command RehostCommand();
Command FindCommand();
// The EPUB commands as quire knows them, words and help without a run: their work is done in
// quire-epub (kEpubProgram), with RunExport and RunImport (quire/epub/EpubCommands.h).
Command ExportCommand();
Command ImportCommand();
// Its run replaces the process with the reader on success, so it returns only on failure.
Command OpenCommand();

}  // namespace quire
