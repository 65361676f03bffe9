#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "container/BookEncoding.h"
#include "container/ItemRange.h"
#include "container/JudgeProtocol.h"
#include "quire/system/ChildProcess.h"
#include "quire/system/CompanionPrograms.h"
#include "runtime/Status.h"

namespace quire {

// A picture or sound of a book, to be judged as the reader would meet it.
struct ItemToJudge {
    JudgedRole role = JudgedRole::kChapterPicture;
    std::string name;          // the name line as the book holds it, in the book's encoding
    ItemRange range;           // inside the book file
    int chapter = 0;           // 1-based; 0 for the background and the music
    std::string chapterTitle;  // in the book's encoding
    int line = 0;              // where a message points (a contents or manifest line); 0: nowhere
    BookEncoding encoding = BookEncoding::kWindows1252;  // of name and chapterTitle
};

// What the reader would meet with an item, as a sentence for people.
struct ItemProblem {
    int line = 0;
    std::string message;
    // kUnjudged: not a fault found in the item, only none could be looked for.
    JudgeOutcome outcome = JudgeOutcome::kRefused;
    // Not a fault: the reader shows the item whole, but it will look poor (ReadabilityAdvice).
    bool warning = false;
};

// Judges the pictures and sounds of one book with the reader's own picture loader and media
// player, which live in the program `quire-picture` (quire links no window toolkit): one
// `quire-picture judge BOOK` for the whole book, started by the first item and fed one request
// line per item (container/JudgeProtocol.h). Items are handed over one at a time, as a caller
// reads them; at most a few thousand wait for their answer at once, so memory stays flat
// however many items a book holds. Every item that is not plainly fine goes to the sink, in
// the order added, during Add() or Finish(), and so is a warning of a picture far larger than
// the room the window gives it. The book is only read, by the judge.
//
// A judge killed by a signal on an item (a picture that would end the reader too) is reported
// as that item's problem and a new judge goes on with the items behind it. So is an item the
// judge has worked on for longer than the item time limit without an answer (a picture that
// would hang the reader): the judge is killed, and the next one goes on behind it.
class ItemJudge {
public:
    using ProblemSink = std::function<void(const ItemProblem&)>;
    static constexpr std::chrono::milliseconds kItemTimeLimit = kPictureProgramTimeLimit;

    ItemJudge(std::string judgeProgram, std::string bookPath, ProblemSink sink,
              std::chrono::milliseconds itemTimeLimit = kItemTimeLimit);
    ~ItemJudge();  // ends a judge still running
    ItemJudge(const ItemJudge&) = delete;
    ItemJudge& operator=(const ItemJudge&) = delete;

    // Fails when the judge cannot be started or ended up wrong; later calls then fail too.
    Status Add(ItemToJudge item);
    // Waits for every answer and for the judge's end.
    Status Finish();

    int64_t judgedCount() const { return judged_; }

private:
    struct Pending {
        uint64_t sequence;
        ItemToJudge item;
    };
    enum class Goal { kRoom, kAllAnswered };

    Status Start();
    Status Pump(Goal goal);
    void SendQueued();
    void ReadAnswers();
    void ReadErrors();
    Status TakeAnswer(const JudgeAnswer& answer);
    // The judge ended (its output closed): waits for it; restarts it after a signal.
    Status Ended();
    // Milliseconds poll may wait before the item now judged is over its time limit; -1: no
    // limit runs (nothing is waiting for an answer).
    int MillisecondsLeft() const;
    void KillIfOverTime();

    std::string program_;
    std::string bookPath_;
    ProblemSink sink_;
    Status status_;
    ChildProcess child_;
    int requestFd_ = -1;  // the judge's standard input (a socket: a send never raises SIGPIPE)
    int answerFd_ = -1;   // its standard output
    int errorFd_ = -1;    // its standard error
    std::string toSend_;
    std::string answerBuffer_;
    std::string errorText_;  // the first 64 KiB the judge wrote to its standard error
    std::deque<Pending> pending_;
    uint64_t nextSequence_ = 1;
    int64_t judged_ = 0;
    int restartsInARow_ = 0;
    std::chrono::milliseconds itemTimeLimit_;
    // The judge's start or its last answer, whichever came later: the item waiting first has
    // been worked on since then.
    std::chrono::steady_clock::time_point lastProgress_;
    bool killedOverTime_ = false;
};

// The judge that comes with quire: quire-picture beside it, or where an installation puts
// it. Empty when there is none.
std::string FindJudgeProgram();
// Where FindJudgeProgram looked first, for a message saying it found none.
std::string ExpectedJudgeProgram();

// "the background picture \"COVER.BMP\"", "the sound \"BELL.WAV\" of chapter 2 \"Storm\"".
std::string DescribeItem(const ItemToJudge& item);

}  // namespace quire
