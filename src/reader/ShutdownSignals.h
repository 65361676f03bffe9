#pragma once

namespace quire {

class WorkDirectory;

// When the reader is ended by SIGINT, SIGTERM or SIGHUP, its work directory is removed before
// the process ends with that signal. Call BlockShutdownSignals() before the directory is made
// and RemoveWorkDirectoryOnSignals() once it exists: a signal in between waits, so there is no
// moment in which the directory exists and a signal would leave it behind. The directory object
// must outlive the program's run; the handler makes only async-signal-safe calls.
void BlockShutdownSignals();
void RemoveWorkDirectoryOnSignals(const WorkDirectory& work);

}  // namespace quire
