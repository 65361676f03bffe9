/*
 * Runs one judge child process per book over pipes and streams item requests to it while reading
 * its answers, so a caller can add items one at a time. Add queues a request line in toSend_ and
 * the item in pending_. Once a batch grows large or too many items wait, Pump polls the request,
 * answer and error descriptors, sending queued bytes, parsing answers line by line and keeping
 * standard error. Answers must come in sequence order, each one settling the front of pending_ and
 * reaching the sink when the item is not fine. When the judge's outputs close, Ended reaps it,
 * blames the front pending item for a signal or timeout, and restarts it with the rest re-sent.
 */
#include "quire/judge/ItemJudging.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

#include "container/ItemName.h"
#include "quire/inspect/ReadabilityAdvice.h"
#include "quire/inspect/ShownText.h"
#include "quire/system/CompanionPrograms.h"
#include "runtime/ShortString.h"

namespace quire {

namespace {

// Requests are sent in batches of about this many bytes ...
constexpr size_t kSendBatch = size_t{16} * 1024;
// ... and no more items than this wait for their answers at once.
constexpr size_t kInFlightMax = 2048;
// Only this much of the judge's standard error is kept for messages.
constexpr size_t kErrorTextKeep = size_t{64} * 1024;
// A judge killed on this many items in a row, with no answer between, is not started again.
constexpr int kRestartsMax = 3;

// The name as the reader keeps it, which is what the judge is asked about.
std::string KeptName(const ItemToJudge& item) {
    return KeptText(item.name, item.encoding, kShortStringMax);
}

void CloseFd(int& fd) {
    // Setting -1 lets Pump's fd < 0 checks see the stream as closed, and a second close does
    // nothing.
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Hands what a non-blocking descriptor holds now to take, a piece at a time, and closes it at
// its end (or on a read error). Returns when nothing more is waiting, or when take says stop.
void ReadWaiting(int& fd, const std::function<bool(std::string_view)>& take) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Interrupted reads are retried, and EAGAIN means the descriptor is drained for now.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // End of stream or a read error closes the descriptor, which Pump takes as that stream's
        // end.
        if (got <= 0) {
            CloseFd(fd);
            return;
        }
        // When take stops, the rest stays unread until poll reports it again.
        if (!take(std::string_view(buffer, size_t(got)))) return;
    }
}

std::string ProblemText(const ItemToJudge& item, const JudgeAnswer& answer) {
    const std::string what = DescribeItem(item);
    switch (answer.outcome) {
        case JudgeOutcome::kRefused:
            return std::string("the reader cannot ") +
                   (IsPictureRole(item.role) ? "show " : "play ") + what + ": " + answer.reason;
        case JudgeOutcome::kFlawed:
            return "the reader shows only part of " + what + ": " + answer.reason;
        case JudgeOutcome::kUnjudged:
            return what + " could not be judged: " + answer.reason;
        case JudgeOutcome::kOk:
            break;
    }
    // An ok outcome yields an empty text.
    return {};
}

}  // namespace

std::string DescribeItem(const ItemToJudge& item) {
    const std::string name = ShownText(KeptName(item), item.encoding);
    switch (item.role) {
        case JudgedRole::kBackground:
            return "the background picture " + name;
        case JudgedRole::kMusic:
            return "the music " + name;
        case JudgedRole::kChapterPicture:
        case JudgedRole::kChapterSound:
            break;
    }
    // Chapter items name both the chapter number and its title.
    return std::string(item.role == JudgedRole::kChapterPicture ? "the picture " : "the sound ") +
           name + " of chapter " + std::to_string(item.chapter) + " " +
           ShownText(KeptText(item.chapterTitle, item.encoding, kShortStringMax), item.encoding);
}

std::string ExpectedJudgeProgram() { return CompanionProgram(kPictureProgram); }

std::string FindJudgeProgram() { return FindCompanionProgram(kPictureProgram); }

ItemJudge::ItemJudge(std::string judgeProgram, std::string bookPath, ProblemSink sink,
                     std::chrono::milliseconds itemTimeLimit)
    : program_(std::move(judgeProgram)),
      bookPath_(std::move(bookPath)),
      sink_(std::move(sink)),
      itemTimeLimit_(itemTimeLimit) {}

ItemJudge::~ItemJudge() {
    CloseFd(requestFd_);
    CloseFd(answerFd_);
    CloseFd(errorFd_);
    // child_ kills a judge still running and waits for it.
}

Status ItemJudge::Start() {
    ChildProcess::Wiring wiring;
    // All three streams are piped and non-blocking, so one stalled stream cannot hold up the
    // others inside Pump.
    wiring.input = ChildProcess::Stream::kPipe;
    wiring.output = ChildProcess::Stream::kPipe;
    wiring.errors = ChildProcess::Stream::kPipe;
    wiring.nonBlocking = true;
    wiring.environment = kPictureProgramEnvironment;
    ChildProcess::Ends ends;
    if (Status s = child_.Start(program_, {"judge", bookPath_}, wiring, &ends); !s.ok()) return s;
    requestFd_ = ends.input;
    answerFd_ = ends.output;
    errorFd_ = ends.errors;
    // Cleared so a restarted judge never parses a dead judge's partial answer or error text.
    answerBuffer_.clear();
    errorText_.clear();
    // Starts the clock for the first item waiting.
    lastProgress_ = std::chrono::steady_clock::now();
    killedOverTime_ = false;
    return Status::Ok();
}

Status ItemJudge::Add(ItemToJudge item) {
    // A failure is sticky: every later Add returns it.
    if (!status_.ok()) return status_;
    // The judge is started by the first item added, not by the constructor.
    if (!child_.running()) {
        if (Status s = Start(); !s.ok()) return status_ = s;
    }
    // Sequence numbers start at 1 and only grow; TakeAnswer matches each answer against them.
    JudgeRequest request{nextSequence_++, item.role, item.range, KeptName(item)};
    toSend_ += FormatJudgeRequest(request);
    pending_.push_back(Pending{request.sequence, std::move(item)});
    // For example, a 2049th waiting item makes Pump run until an answer brings the count back to
    // 2048.
    if (toSend_.size() >= kSendBatch || pending_.size() > kInFlightMax) {
        status_ = Pump(Goal::kRoom);
    }
    return status_;
}

Status ItemJudge::Finish() {
    if (!status_.ok()) return status_;
    if (!child_.running()) return Status::Ok();  // nothing was added
    status_ = Pump(Goal::kAllAnswered);
    return status_;
}

// Sends what is queued and takes the answers as they come, until the goal is reached: room
// for more requests, or every answer in and the judge ended.
Status ItemJudge::Pump(Goal goal) {
    for (;;) {
        // With goal kRoom, Pump returns as soon as the queue is empty and no more than
        // kInFlightMax items wait.
        if (goal == Goal::kRoom && toSend_.empty() && pending_.size() <= kInFlightMax) {
            return Status::Ok();
        }
        if (goal == Goal::kAllAnswered && toSend_.empty() && requestFd_ >= 0) {
            CloseFd(requestFd_);  // end of input: the judge answers the rest and ends
        }
        // Both outputs closed means the judge has ended.
        if (answerFd_ < 0 && errorFd_ < 0) {
            if (Status s = Ended(); !s.ok()) return s;
            if (!child_.running()) return Status::Ok();  // ended after its last answer
            continue;                                    // restarted on the items behind a crash
        }
        // poll ignores entries with fd -1, so the request side is watched only while bytes wait to
        // be sent.
        pollfd fds[3] = {{toSend_.empty() ? -1 : requestFd_, POLLOUT, 0},
                         {answerFd_, POLLIN, 0},
                         {errorFd_, POLLIN, 0}};
        // The timeout wakes poll when the item now judged runs out of time.
        if (::poll(fds, 3, MillisecondsLeft()) < 0) {
            if (errno == EINTR) continue;
            return Status::IoError(program_ + ": " + std::strerror(errno));
        }
        if (fds[0].revents != 0) SendQueued();
        if (fds[1].revents != 0) ReadAnswers();
        if (fds[2].revents != 0) ReadErrors();
        if (!status_.ok()) return status_;
        // Checked after every wake, timeouts included.
        KillIfOverTime();
    }
}

int ItemJudge::MillisecondsLeft() const {
    // -1 makes poll wait without limit. killedOverTime_ also gives -1, so the kill happens once
    // and poll then waits for the outputs to close.
    if (pending_.empty() || !child_.running() || killedOverTime_) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        lastProgress_ + itemTimeLimit_ - std::chrono::steady_clock::now());
    // The +1 rounds up so poll does not wake just before the limit: 2.5 ms left truncates to 2,
    // giving 3. Once the limit has passed, the value clamps to 0.
    return int(std::clamp<int64_t>(left.count() + 1, 0, int64_t{3600} * 1000));
}

// Its outputs then close, and Ended() names the item the judge was on.
void ItemJudge::KillIfOverTime() {
    if (MillisecondsLeft() != 0) return;
    child_.Kill();
    killedOverTime_ = true;
}

void ItemJudge::SendQueued() {
    while (!toSend_.empty()) {
        // MSG_NOSIGNAL turns a gone judge into an error instead of SIGPIPE.
        const ssize_t sent =
            ::send(requestFd_, toSend_.data(), toSend_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (sent < 0) {
            // The judge is gone; its end (Ended) says why, and what it left unanswered.
            toSend_.clear();
            CloseFd(requestFd_);
            return;
        }
        // Partial sends drop only what went, and the rest waits for the next POLLOUT.
        toSend_.erase(0, size_t(sent));
    }
}

void ItemJudge::ReadAnswers() {
    ReadWaiting(answerFd_, [this](std::string_view bytes) {
        answerBuffer_.append(bytes);
        size_t start = 0;
        // Only complete lines are parsed; a partial last line stays in answerBuffer_ until more
        // bytes arrive.
        for (size_t end; (end = answerBuffer_.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::string_view line(answerBuffer_.data() + start, end - start);
            std::optional<JudgeAnswer> answer = ParseJudgeAnswer(line);
            if (!answer) {
                status_ = Status::IoError(program_ + " gave an answer quire does not understand: " +
                                          std::string(line.substr(0, 80)));
                // Returning false stops reading, and status_ makes Pump return the failure.
                return false;
            }
            if (Status s = TakeAnswer(*answer); !s.ok()) {
                status_ = s;
                return false;
            }
        }
        answerBuffer_.erase(0, start);
        return true;
    });
}

void ItemJudge::ReadErrors() {
    ReadWaiting(errorFd_, [this](std::string_view bytes) {
        // Bytes past the cap are still read and dropped, so a full error pipe never blocks the
        // judge.
        if (errorText_.size() < kErrorTextKeep) {
            errorText_.append(bytes.substr(0, kErrorTextKeep - errorText_.size()));
        }
        return true;
    });
}

Status ItemJudge::TakeAnswer(const JudgeAnswer& answer) {
    // Answers must arrive in request order, so only the front item can be settled.
    if (pending_.empty() || pending_.front().sequence != answer.sequence) {
        return Status::IoError(program_ + " answered item " + std::to_string(answer.sequence) +
                               ", which was not asked next");
    }
    const Pending done = std::move(pending_.front());
    pending_.pop_front();
    ++judged_;
    // Any answer resets the count, so only kills with no answer between them add up.
    restartsInARow_ = 0;
    // The next waiting item's time limit runs from now.
    lastProgress_ = std::chrono::steady_clock::now();
    if (answer.outcome != JudgeOutcome::kOk) {
        sink_(ItemProblem{done.item.line, ProblemText(done.item, answer), answer.outcome});
    } else if (std::string advice = PictureRoomWarning(
                   done.item.role, IsMetafileName(done.item.name), answer.width, answer.height);
               !advice.empty()) {
        sink_(ItemProblem{done.item.line, DescribeItem(done.item) + " " + advice, JudgeOutcome::kOk,
                          /*warning=*/true});
    }
    return Status::Ok();
}

Status ItemJudge::Ended() {
    int status = 0;
    // Reaps the judge, so its exit status is known.
    if (Status s = child_.Wait(&status); !s.ok()) return s;
    // Nothing more is sent to an ended judge.
    CloseFd(requestFd_);
    std::string errors = errorText_;
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    // A clean exit with nothing waiting is the normal end.
    if (pending_.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
    // Any end not caused by a signal, or any end with nothing waiting, fails with the trimmed
    // error text.
    if (pending_.empty() || !WIFSIGNALED(status)) {
        return Status::IoError(program_ + " failed (" + ChildProcess::EndText(status) + ")" +
                               (errors.empty() ? std::string() : ": " + errors));
    }
    // Killed while judging the first item still waiting: that item did it.
    const Pending culprit = std::move(pending_.front());
    pending_.pop_front();
    ++judged_;
    if (killedOverTime_) {
        sink_(ItemProblem{culprit.item.line,
                          DescribeItem(culprit.item) + " kept the judge " + program_ +
                              " busy for over " + SecondsText(itemTimeLimit_) +
                              ", so it was stopped: the reader may well hang on it too"});
    } else {
        sink_(ItemProblem{culprit.item.line, DescribeItem(culprit.item) + " ended the judge " +
                                                 program_ + " (" + ChildProcess::EndText(status) +
                                                 "): the reader may well end on it too"});
    }
    // With kRestartsMax 3, the fourth kill in a row fails, because the count then reaches 4.
    if (++restartsInARow_ > kRestartsMax) {
        return Status::IoError(program_ + " ended on " + std::to_string(restartsInARow_) +
                               " items in a row; the items behind them were not judged");
    }
    // Old queued bytes are dropped, and every item still waiting is re-sent in order to the new
    // judge.
    toSend_.clear();
    // With nothing left, there is no restart; Pump sees the judge stopped and returns.
    if (pending_.empty()) return Status::Ok();
    if (Status s = Start(); !s.ok()) return s;
    for (const Pending& waiting : pending_) {
        toSend_ += FormatJudgeRequest(JudgeRequest{waiting.sequence, waiting.item.role,
                                                   waiting.item.range, KeptName(waiting.item)});
    }
    return Status::Ok();
}

}  // namespace quire
