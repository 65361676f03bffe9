#pragma once

#include <functional>

namespace quire {

// When the reader is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT, its work directories are removed
// before the process ends with that signal (SignalCleanup: every WorkDirectory registers
// itself while it exists, so the handler never reaches a directory already removed or an
// object already destroyed).
//
// BlockShutdownSignals() comes first in main, before any thread exists: threads inherit the
// mask, so Qt's and the sound library's threads never take these signals and their default
// action never ends the process behind the handler's back. It also installs the handler, so
// it is in place before the first work directory is made. LetShutdownSignalsThrough() then
// lets them reach the main thread, once the application object has started its threads; a
// signal that waited meanwhile is handled then. Signals stay deliverable while a modal box
// runs its own loop, so a start-up box never holds one back.
void BlockShutdownSignals();
void LetShutdownSignalsThrough();
// Runs start with the shutdown signals blocked on the calling thread, then gives the thread
// its mask back: a thread start begins inherits the block, wherever it is started from.
void WithShutdownSignalsBlocked(const std::function<void()>& start);

}  // namespace quire
