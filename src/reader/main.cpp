// The reader's entry: the running program's own file is the book, or the one file named as
// its argument (a book behind any other program, read in place and never written).
#include <QIcon>

#include "reader/AboutEntry.h"
#include "reader/ReaderApplication.h"
#include "reader/ShutdownSignals.h"
#include "reader/Tmain.h"

int main(int argc, char** argv) {
    quire::ReaderApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/quire/book.xpm")));
    // The application has taken its own options out of argv; what is left is ours.
    const std::string bookPath =
        argc > 1 ? std::string(argv[1]) : QCoreApplication::applicationFilePath().toStdString();
    quire::BlockShutdownSignals();
    auto* window = new quire::Tmain(bookPath);
    quire::RemoveWorkDirectoryOnSignals(window->session().workDirectory());
    quire::AboutEntry::InstallOn(window);
    int exitCode = 0;
    if (!window->halted()) {
        window->show();
        exitCode = app.exec();
    }
    delete window;
    return exitCode;
}
