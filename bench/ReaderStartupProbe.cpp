// Starts the reader on a book exactly as its entry does, waits until the menu has been painted,
// and quits. Timed as a whole process by bench/startup.py against minimal_window_probe.
// Usage: reader_startup_probe BOOK

#include "QuitAfterPaint.h"
#include "reader/ReaderApplication.h"
#include "reader/Tmain.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    quire::ReaderApplication app(argc, argv);
    quire::Tmain window(argv[1]);
    if (window.halted()) return 1;
    QuitAfterPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    const int code = app.exec();
    window.close();
    return code;
}
