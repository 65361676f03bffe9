#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/JudgeProtocol.h"
#include "runtime/ReadOnlyFile.h"
#include "runtime/Result.h"
#include "runtime/Status.h"

namespace quire {

class MediaPlayer;

// Judges the pictures and sounds of one book as the reader meets them: an item's bytes are
// read from the book at its range, as the reader's extraction copies them (up to the file's
// end, no further); a picture goes through the reader's picture loader under the name of its
// work file, whose extension decides where the content does not; a sound through the reader's
// media player, opened on whatever output SDL_AUDIODRIVER names (the judge sets "dummy":
// nothing is heard) and closed again. The book is only ever read; nothing is written.
class BookItemJudge {
public:
    BookItemJudge();
    ~BookItemJudge();
    BookItemJudge(const BookItemJudge&) = delete;
    BookItemJudge& operator=(const BookItemJudge&) = delete;

    // Opens the book read only; the message names the file and the cause.
    Status Open(const std::string& bookPath);
    JudgeAnswer Judge(const JudgeRequest& request);

private:
    // The bytes [range.start, range.end) as far as the file holds them.
    Result<std::vector<uint8_t>> ReadRange(const ItemRange& range) const;
    int64_t HeldLength(const ItemRange& range) const;
    JudgeAnswer JudgePicture(const JudgeRequest& request);
    JudgeAnswer JudgeSound(const JudgeRequest& request);

    ReadOnlyFile book_;
    std::unique_ptr<MediaPlayer> player_;
};

}  // namespace quire
