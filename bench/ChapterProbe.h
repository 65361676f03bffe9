#pragma once

#include <time.h>

#include <QFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "reader/Tmain.h"

// What the chapter probes (chapter_open_probe, chapter_tools_probe) share.

// CLOCK_MONOTONIC in nanoseconds: the clock Python's time.perf_counter reads.
inline long long ProbeNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The reader's window on the book at path, shown and exposed; null when the book ended its
// start-up or the window was never exposed. The application must exist.
inline std::unique_ptr<quire::Tmain> ShowBookWindow(const char* path) {
    auto window = std::make_unique<quire::Tmain>(std::string(path));
    if (window->halted()) return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
}

// Writes "peak KB": the process's peak resident memory (VmHWM).
inline void PrintPeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("peak %s\n", line.mid(6).trimmed().split(' ').front().constData());
    std::fflush(stdout);
}
