#include "reader/ReaderEntry.h"

#include <string>
#include <vector>

#include "container/RuntimeDirectory.h"
#include "container/WorkDirectory.h"
#include "reader/AboutEntry.h"
#include "reader/BookIcon.h"
#include "reader/ReaderApplication.h"
#include "reader/SessionBus.h"
#include "reader/ShutdownSignals.h"
#include "reader/StartupBook.h"
#include "reader/StartupSteps.h"
#include "reader/Tmain.h"

namespace quire {

int RunReader(int argc, char** argv) {
    StartupSteps::Mark("main");
    // Before any thread exists and any file is made: only the main thread ever takes a
    // shutdown signal, and its handler removes whatever work directory exists then.
    BlockShutdownSignals();
    // What runs that were killed outright left behind.
    WorkDirectory::RemoveAbandoned();
    const RuntimeDirectory runtimeDirectory;
    KeepSessionBusFromStarting();
    StartupSteps::Mark("work folders");
    ReaderApplication app(argc, argv);
    app.setWindowIcon(BookIcon::Get());
    LetShutdownSignalsThrough();
    StartupSteps::Mark("application");
    // The application has taken its own options out of argv; what is left is ours.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const StartupBook book =
        ChooseStartupBook(ReaderApplication::BookFile(),
                          ReaderApplication::applicationFilePath().toStdString(), arguments);
    StartupSteps::Mark("book chosen");
    auto* window = new Tmain(book);
    // A book whose details are damaged opens all the same, with no book part in its About box.
    AboutEntry::InstallOn(window, [window] { return window->session().ReadDetails().details; });
    int exitCode = 0;
    if (!window->halted()) {
        window->show();
        StartupSteps::Mark("shown");
        exitCode = app.exec();
    }
    delete window;
    return exitCode;
}

}  // namespace quire
