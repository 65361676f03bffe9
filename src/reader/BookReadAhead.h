#pragma once

#include <exception>
#include <future>
#include <memory>
#include <string>

#include "container/BookSession.h"
#include "container/WorkFile.h"
#include "platform/pictures/PictureLoader.h"
#include "runtime/Status.h"

namespace quire {

// What FormCreate reads from the book before it lays out the menu, read on a thread of its own
// from the moment the book is known: the contents work file (Open), the header with the
// background picture extracted and decoded and the music extracted, the options and the
// chapter list, in the session's own order. The toolkit's start and the building of the
// window's components go on meanwhile, so on a machine with a second core start-up waits for
// the longer of the two rather than for both. The thread touches only the session and its
// files, never the window: FormCreate takes the reading with Wait and applies it to the window
// in its own steps, so what the window shows is what reading step by step shows.
//
// The session is made on the calling thread (its work directory registers with the shutdown
// signals' clean-up there) and belongs to the reading's owner; it may be used only once Wait
// has returned. The destructor waits for the thread.
class BookReadAhead {
public:
    // The steps in their order; an error that escapes one ends the reading there.
    enum class Step { kOpen, kTitles, kColours, kBackground, kMusic, kOptions, kList, kDone };

    struct Reading {
        Status opened;                // Open's outcome; nothing further was read unless ok
        WorkFile background;          // the background's work file, when it names one
        PictureLoadResult picture;    // the background decoded from it
        WorkFile music;               // the music's work file, when it names one
        Step failedAt = Step::kDone;  // the step an error escaped from, rethrown by RethrowAt
        std::exception_ptr failure;

        // Rethrows the error that escaped step, if one did: FormCreate calls it where it
        // would have run the step, so an error ends start-up where it always did.
        void RethrowAt(Step step) const {
            if (failure && failedAt == step) std::rethrow_exception(failure);
        }
    };

    // toolkitStarted is ready once the application object exists: the toolkit's picture
    // readers (and its choice of main thread) need it, so the background is decoded only then.
    // A reading started after the application passes none.
    explicit BookReadAhead(std::string bookPath, std::shared_future<void> toolkitStarted = {});
    ~BookReadAhead();
    BookReadAhead(const BookReadAhead&) = delete;
    BookReadAhead& operator=(const BookReadAhead&) = delete;

    const std::string& path() const { return session_->path(); }
    // Blocks until the reading is done; called once.
    Reading Wait();
    BookSession& session() { return *session_; }

private:
    static Reading Read(BookSession& session, const std::shared_future<void>& toolkitStarted);

    std::unique_ptr<BookSession> session_;
    std::future<Reading> reading_;
};

}  // namespace quire
