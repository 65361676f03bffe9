// Runs the reader's own entry on a book and prints a timed mark for each of its start-up steps
// (bench/StepClock.h), then "painted" once the menu's first paint has been handed to the window
// system, and quits there. bench/startup_steps.py times it against minimal_window_probe.
// Usage: reader_steps_probe [BOOK]; without BOOK the probe reads the book behind its own program
// (`quire rehost BOOK -o PROBE_BOOK --reader reader_steps_probe`), as a book does.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "StepClock.h"
#include "reader/ReaderEntry.h"
#include "reader/StartupSteps.h"

namespace {

// Watches the whole application, since the entry makes its window itself: the first paint of
// a top-level window is the menu's (a halted start-up paints no window and ends by itself).
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow()) {
            painted_ = true;
            PrintStep("painting");
            QTimer::singleShot(0, qApp, [] {
                PrintStep("painted");
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

void Record(const char* step) {
    PrintStep(step);
    if (step[0] == 'a' && QCoreApplication::instance() != nullptr) {  // "application"
        static FirstPaint watcher;
        qApp->installEventFilter(&watcher);
    }
}

}  // namespace

int main(int argc, char** argv) {
    quire::StartupSteps::SetRecorder(Record);
    return quire::RunReader(argc, argv);
}
