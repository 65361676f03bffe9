// quire-epub: quire's export and import, in a program of their own because only they need the
// EPUB libraries. quire hands their command lines over to it (EpubHandOver.h); run by hand it
// is quire with every command.
#include "container/SignalCleanup.h"
#include "quire/cli/EpubHandOver.h"
#include "quire/cli/QuireTool.h"
#include "quire/epub/EpubCommands.h"

int main(int argc, char** argv) {
    // Before the first work directory or temporary file exists: an interrupted run leaves none.
    quire::SignalCleanup::Install();
    const std::vector<std::string> args = quire::TakeHandOver(argc, argv);
    return quire::RunQuireProgram(args,
                                  {{"export", quire::RunExport}, {"import", quire::RunImport}});
}
