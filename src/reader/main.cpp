// The reader's entry: the running program's own file is the book.
#include <QIcon>

#include "container/WorkDirectory.h"
#include "reader/ReaderApplication.h"
#include "reader/RuntimeDirectory.h"
#include "reader/ShutdownSignals.h"
#include "reader/Tmain.h"

int main(int argc, char** argv) {
    // Before any thread exists, so that only the main thread ever takes a shutdown signal.
    quire::BlockShutdownSignals();
    // What runs that were killed outright left behind.
    quire::WorkDirectory::RemoveAbandoned();
    const quire::RuntimeDirectory runtimeDirectory;
    quire::ReaderApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/quire/book.xpm")));
    auto* window = new quire::Tmain(quire::ReaderApplication::BookFile());
    int exitCode = 0;
    if (!window->halted()) {
        window->show();
        exitCode = app.exec();
    }
    delete window;
    return exitCode;
}
