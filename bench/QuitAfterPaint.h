#pragma once

#include <time.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>

// An event filter that quits the application right after the watched window's first paint:
// start-up probes end the moment the window has been drawn. When the first paint has been
// handed to the window system (the event loop's next turn), it writes "painted NS" to standard
// output, NS being CLOCK_MONOTONIC in nanoseconds: the clock Python's time.perf_counter reads,
// so a benchmark can time start-up to the painted window apart from the program's shutdown;
// then the process's processor time so far, in nanoseconds.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, [] {
                timespec now{}, cpu{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                std::printf("painted %lld %lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};
