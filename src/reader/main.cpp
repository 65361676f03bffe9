// The reader's entry: the running program's own file is the book, whatever the arguments; a
// reader with no book behind it opens the one file named as its argument instead (a book
// behind any other program, read in place and never written).
#include <QIcon>
#include <string>
#include <vector>

#include "container/RuntimeDirectory.h"
#include "container/WorkDirectory.h"
#include "reader/AboutEntry.h"
#include "reader/ReaderApplication.h"
#include "reader/SessionBus.h"
#include "reader/ShutdownSignals.h"
#include "reader/StartupBook.h"
#include "reader/Tmain.h"

int main(int argc, char** argv) {
    // Before any thread exists and any file is made: only the main thread ever takes a
    // shutdown signal, and its handler removes whatever work directory exists then.
    quire::BlockShutdownSignals();
    // What runs that were killed outright left behind.
    quire::WorkDirectory::RemoveAbandoned();
    const quire::RuntimeDirectory runtimeDirectory;
    quire::KeepSessionBusFromStarting();
    quire::ReaderApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/quire/book.xpm")));
    quire::LetShutdownSignalsThrough();
    // The application has taken its own options out of argv; what is left is ours.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto* window = new quire::Tmain(quire::ChooseStartupBook(
        quire::ReaderApplication::BookFile(),
        quire::ReaderApplication::applicationFilePath().toStdString(), arguments));
    // A book whose details are damaged opens all the same, with no book part in its About box.
    quire::AboutEntry::InstallOn(window,
                                 [window] { return window->session().ReadDetails().details; });
    int exitCode = 0;
    if (!window->halted()) {
        window->show();
        exitCode = app.exec();
    }
    delete window;
    return exitCode;
}
