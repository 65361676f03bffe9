#include "reader/PrintJobGuard.h"

#include <QCoreApplication>
#include <QWidget>

namespace quire {
namespace {

int runningJobs = 0;

}  // namespace

PrintJobGuard::PrintJobGuard(QWidget* window) : window_(window) {
    ++runningJobs;
    // Disabling the window disables its components and its own dialogs (the find dialog).
    window_->setEnabled(false);
    sinceEvents_.start();
}

PrintJobGuard::~PrintJobGuard() {
    // Input that arrived during the last stretch of the job is dropped too, not carried out:
    // what the window system delivered, and what was posted while that was handled.
    ProcessEvents();
    QCoreApplication::sendPostedEvents();
    window_->setEnabled(true);
    --runningJobs;
}

void PrintJobGuard::KeepResponsive() {
    if (sinceEvents_.elapsed() >= kEventIntervalMs) ProcessEvents();
}

bool PrintJobGuard::printing() { return runningJobs > 0; }

void PrintJobGuard::ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceEvents_.restart();
}

}  // namespace quire
