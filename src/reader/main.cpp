// The reader's entry: the running program's own file is the book.
#include <QIcon>

#include "reader/ReaderApplication.h"
#include "reader/ShutdownSignals.h"
#include "reader/Tmain.h"

int main(int argc, char** argv) {
    quire::ReaderApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/quire/book.xpm")));
    const std::string bookPath = QCoreApplication::applicationFilePath().toStdString();
    quire::BlockShutdownSignals();
    auto* window = new quire::Tmain(bookPath);
    quire::RemoveWorkDirectoryOnSignals(window->session().workDirectory());
    int exitCode = 0;
    if (!window->halted()) {
        window->show();
        exitCode = app.exec();
    }
    delete window;
    return exitCode;
}
