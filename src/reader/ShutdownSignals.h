#pragma once

namespace quire {

class WorkDirectory;

// When the reader is ended by SIGINT, SIGTERM or SIGHUP, its work directory is removed before
// the process ends with that signal.
//
// BlockShutdownSignals() comes first in main, before any thread exists: threads inherit the
// mask, so Qt's and the sound library's threads never take these signals and the default
// action never ends the process behind the handler's back. RemoveWorkDirectoryOnSignals()
// installs the handler for a work directory that exists but holds no work file yet, then lets
// the signals through to the calling thread (unless told not to, as before the application
// object starts its threads); a signal that waited in between is handled then. Two
// directories at most are removed this way: the book's and Qt's runtime directory.
// ForgetWorkDirectoryOnSignals() is called once that directory is removed and before its
// object goes, so the handler never reaches a destroyed object. The handler makes only
// async-signal-safe calls; signals stay deliverable while a modal box runs its own loop.
void BlockShutdownSignals();
void RemoveWorkDirectoryOnSignals(const WorkDirectory& work, bool letSignalsThrough = true);
void ForgetWorkDirectoryOnSignals(const WorkDirectory& work);

}  // namespace quire
