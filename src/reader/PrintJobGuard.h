#pragma once

#include <QElapsedTimer>

class QWidget;

namespace quire {

// Holds a window for the length of a print job. The window takes no input meanwhile (no second
// print, chapter or find can start inside a running job, and no click waits in the queue to be
// carried out afterwards), but it keeps repainting: KeepResponsive(), called often during the
// job, lets the window system's events through at short intervals while everything that takes
// input is disabled, so the input is dropped and the paints are done. A request to close the
// window meanwhile is refused (see printing()).
class PrintJobGuard {
public:
    explicit PrintJobGuard(QWidget* window);
    ~PrintJobGuard();
    PrintJobGuard(const PrintJobGuard&) = delete;
    PrintJobGuard& operator=(const PrintJobGuard&) = delete;

    // Processes pending events when the last pass lies kEventIntervalMs back or more.
    void KeepResponsive();

    // True while any job holds a window.
    static bool printing();

    static constexpr int kEventIntervalMs = 30;

private:
    void ProcessEvents();

    QWidget* window_;
    QElapsedTimer sinceEvents_;
};

}  // namespace quire
