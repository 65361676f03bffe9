/*
 * Reads the book in the background from the moment the object is built. Read runs the session's
 * steps in start-up's order and returns a Reading that holds each result. When a step throws, the
 * Reading also holds the exception and the step that threw it, so the caller can raise it again at
 * that step. Wait hands the Reading over once, and the destructor waits for a Read still running.
 */
#include "reader/BookReadAhead.h"

#include <pthread.h>

#include <system_error>

#include "reader/ShutdownSignals.h"

namespace quire {

BookReadAhead::BookReadAhead(std::string bookPath, std::shared_future<void> toolkitStarted)
    : session_(std::make_unique<BookSession>(std::move(bookPath))) {
    // The thread inherits the shutdown signals blocked: only the main thread takes them.
    WithShutdownSignalsBlocked([this, &toolkitStarted] {
        try {
            // The session is passed by reference, so the thread uses the object held by session_.
            reading_ = std::async(std::launch::async, &BookReadAhead::Read, std::ref(*session_),
                                  toolkitStarted);
        } catch (const std::system_error&) {
            // No thread to be had (a process or memory limit): Wait reads the book itself.
            reading_ = std::async(std::launch::deferred, &BookReadAhead::Read, std::ref(*session_),
                                  toolkitStarted);
        }
    });
}

BookReadAhead::~BookReadAhead() {
    // The future is still valid only if Wait was never called; waiting keeps Read from using the
    // session after this object is gone.
    if (reading_.valid()) reading_.wait();
}

// Only one call is allowed: get leaves the future invalid, and the destructor then does not wait.
BookReadAhead::Reading BookReadAhead::Wait() { return reading_.get(); }

BookReadAhead::Reading BookReadAhead::Read(BookSession& session,
                                           const std::shared_future<void>& toolkitStarted) {
    pthread_setname_np(pthread_self(), "book reading");
    Reading reading;
    Step step = Step::kOpen;
    try {
        reading.opened = session.Open();
        // A failed open is a result, not an exception, so failedAt stays unset and no later step
        // runs.
        if (!reading.opened.ok()) return reading;
        step = Step::kTitles;
        session.ReadTitles();
        step = Step::kColours;
        session.ReadColours();
        step = Step::kBackground;
        reading.background = session.ReadBackground();
        if (reading.background) {
            // Only picture decoding waits for the toolkit; a default, invalid future means no
            // wait.
            if (toolkitStarted.valid()) toolkitStarted.wait();
            reading.picture = LoadPicture(reading.background.path());
        }
        step = Step::kMusic;
        reading.music = session.ReadMusic();
        step = Step::kOptions;
        session.ReadOptions();
        step = Step::kList;
        session.ReadChapterList();
    } catch (...) {
        // step names the last step begun, so a throw from LoadPicture is reported at kBackground.
        reading.failedAt = step;
        reading.failure = std::current_exception();
    }
    return reading;
}

}  // namespace quire
