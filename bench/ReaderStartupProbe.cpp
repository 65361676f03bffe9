// Starts the reader on a book exactly as its entry does, waits until the menu has been painted,
// and quits. Timed as a whole process by bench/startup.py against minimal_window_probe.
// Usage: reader_startup_probe BOOK
#include <QEvent>
#include <QTimer>

#include "reader/ReaderApplication.h"
#include "reader/Tmain.h"

namespace {

// Quits the application right after the window's first paint.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

}  // namespace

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
