#pragma once

#include <signal.h>

namespace quire {

// What a process must remove when a signal ends it: its work directories and the temporary
// files of books not yet in place. Owners register a clean-up (a function and its object)
// while they hold something on disk and drop it when they have removed it. A program calls
// Install() once, at its start, before it makes its first file; then SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE and SIGXFSZ run every registered clean-up and end the process by the same
// signal, with its default action, so the parent still sees how it ended. Without Install() the
// registrations cost nothing and do nothing. Clean-ups run inside a signal handler: they may
// only make async-signal-safe calls (unlink, rmdir, open, getdents64, close).
//
// On Windows (SignalCleanupWindows.cpp) the console's control events stand in for the signals:
// Ctrl+C, Ctrl+Break, closing the console, logging off and shutting down run the clean-ups on
// the console's handler thread and then let the process end as it would have. Hold is a lock
// there, which the handler takes before it cleans up. A window's WM_ENDSESSION is its owner's
// to handle (RunAll).
class SignalCleanup {
public:
    using Function = void (*)(const void* object);
    static constexpr int kSlots = 32;

    static void Install();

    // Returns a handle for Drop, or -1 when every slot is taken (then nothing is cleaned up
    // for it, as before Install). object must live until Drop.
    static int Add(Function clean, const void* object);
    static void Drop(int handle);
    // Runs every registered clean-up once: the handlers of both systems call it.
    static void RunAll();

    // Holds the handled signals back in this thread while it lives, so that making a file and
    // registering its clean-up happen as one step: a signal that comes between is handled once
    // the hold ends, by then with the clean-up in place. Holds nest.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
#ifndef _WIN32
        sigset_t before_;  // the signal mask to restore; Windows holds a lock instead
#endif
    };
};

}  // namespace quire
