#include "reader/ReaderEntry.h"

#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "container/RuntimeDirectory.h"
#include "container/WorkDirectory.h"
#include "reader/AboutEntry.h"
#include "reader/BookIcon.h"
#include "reader/BookReadAhead.h"
#include "reader/FontConfigWarmUp.h"
#include "reader/ReaderApplication.h"
#include "reader/SessionBus.h"
#include "reader/ShutdownSignals.h"
#include "reader/StartupBook.h"
#include "reader/StartupSteps.h"
#include "reader/Tmain.h"
#include "reader/WindowFonts.h"

namespace quire {

int RunReader(int argc, char** argv) {
    StartupSteps::Mark("main");
    // Before any thread exists and any file is made: only the main thread ever takes a
    // shutdown signal, and its handler removes whatever work directory exists then.
    BlockShutdownSignals();
    const RuntimeDirectory runtimeDirectory;
    KeepSessionBusFromStarting();
    // The environment is final from here, so threads may start: the font configuration loads,
    // and a program that carries its book (which it reads whatever its arguments) starts
    // reading it, both beside the toolkit's start.
    FontConfigWarmUp fonts(&WindowFonts::ChooseInstalledFaces);
    std::unique_ptr<BookReadAhead> reading;
    // Declared after the reading, so that it is given up first on the way out and a reading
    // never waits for it in vain.
    std::promise<void> toolkitStarted;
    const char* ownFile = ReaderApplication::kOwnProgramFile;
    if (::access(ownFile, R_OK) == 0 && ProgramCarriesBook(ownFile))
        reading = std::make_unique<BookReadAhead>(ownFile, toolkitStarted.get_future().share());
    // What runs that were killed outright left behind, swept while the threads work: every
    // directory of this run is locked before it is marked, so the sweep passes them by.
    WorkDirectory::RemoveAbandoned();
    StartupSteps::Mark("work folders");
    ReaderApplication app(argc, argv);
    toolkitStarted.set_value();
    app.setWindowIcon(BookIcon::Get());
    StartupSteps::Mark("application");
    // The application has taken its own options out of argv; what is left is ours.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const StartupBook book =
        ChooseStartupBook(ReaderApplication::BookFile(),
                          ReaderApplication::applicationFilePath().toStdString(), arguments);
    if (!reading || reading->path() != book.path)
        reading = std::make_unique<BookReadAhead>(book.path);
    // Once the reading's thread exists, with the signals blocked, which it inherits.
    LetShutdownSignalsThrough();
    StartupSteps::Mark("book chosen");
    fonts.Join();
    // The application's font again, now by the face the system has: the style measures with it.
    app.setFont(WindowFonts::Window());
    StartupSteps::Mark("fonts");
    auto* window = new Tmain(book, std::move(reading));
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
