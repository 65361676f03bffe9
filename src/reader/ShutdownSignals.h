#pragma once

namespace quire {

class WorkDirectory;

// When the reader is ended by SIGINT, SIGTERM or SIGHUP, its work directory is removed before
// the process ends with that signal. The directory object must outlive the program's run;
// only async-signal-safe calls are made in the handler.
void RemoveWorkDirectoryOnSignals(const WorkDirectory& work);

}  // namespace quire
