#pragma once

#include <QApplication>
#include <string>

namespace quire {

// The application object. Any error that escapes an event handler ends that handler and is
// shown in the error box; the message loop then goes on.
class ReaderApplication : public QApplication {
    Q_OBJECT
public:
    ReaderApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The file that carries the book: the running program itself through /proc/self/exe,
    // which names the executed file however its path is changed after the start (a FIFO
    // or another file put in its place); the program's path where /proc is not mounted.
    static std::string BookFile();
    static constexpr char kOwnProgramFile[] = "/proc/self/exe";
};

}  // namespace quire
