/*
 * Splits the contents block into physical lines through one reused window. Peek refills the window
 * from the file when it is used up and notes its first Ctrl-Z; Next copies the bytes up to each
 * line end. A line, or a CR LF pair, may therefore straddle two windows. After a Ctrl-Z or the end
 * of the block, Next keeps returning false.
 */
#include "quire/inspect/ContentsLineReader.h"

#include <algorithm>

#include "runtime/LineBreaks.h"
#include "runtime/UntypedFile.h"

namespace quire {

namespace {

constexpr size_t kReadBufferSize = size_t{64} * 1024;

}  // namespace

ContentsLineReader::ContentsLineReader(UntypedFile& book, const ContentsLocation& where)
    : book_(book), position_(where.start), end_(where.end), buffer_(kReadBufferSize) {}

bool ContentsLineReader::Peek(char* c) {
    if (index_ == filled_) {
        if (position_ >= end_) return false;
        // Never reads past the block: with 10 bytes left, want is 10.
        size_t want = size_t(std::min<int64_t>(int64_t(buffer_.size()), end_ - position_));
        book_.Seek(position_);
        size_t got = book_.BlockRead(buffer_.data(), want);
        // An empty read ends the block for good; readFailed tells this apart from a normal end.
        if (got == 0) {
            readFailed_ = true;
            position_ = end_;
            return false;
        }
        position_ += int64_t(got);
        index_ = 0;
        filled_ = got;
        textEnd_ = FindTextEnd(buffer_.data(), filled_);
    }
    *c = buffer_[index_];
    return true;
}

bool ContentsLineReader::Next(ContentsLine* line) {
    if (ended_) return false;
    line->text.clear();
    line->length = 0;
    line->endsInCrLf = false;
    char c;
    bool any = false;
    while (Peek(&c)) {
        any = true;
        const size_t stop = FindLineEnd(buffer_.data(), index_, textEnd_);
        const size_t span = stop - index_;
        if (line->text.size() < kContentsLineKeep) {
            line->text.append(buffer_.data() + index_,
                              std::min(span, kContentsLineKeep - line->text.size()));
        }
        line->length += int64_t(span);
        index_ = stop;
        if (stop == filled_) continue;  // the line goes on in the next window
        ++index_;                       // the CR or the Ctrl-Z
        if (stop == textEnd_) {
            ended_ = true;
            ctrlZLine_ = lines_ + 1;
            // What remains of this window plus what was never read, since all of it lies behind
            // the Ctrl-Z.
            bytesBehindCtrlZ_ = int64_t(filled_ - index_) + (end_ - position_);
            // The Ctrl-Z's line number is recorded either way, but bytes in front of the Ctrl-Z
            // make a line only when there are some.
            if (line->length == 0) return false;
            break;
        }
        char next;
        if (Peek(&next) && next == kLineFeed) {
            ++index_;
            line->endsInCrLf = true;
        }
        break;
    }
    if (!any) {
        ended_ = true;
        return false;
    }
    line->number = ++lines_;
    return true;
}

}  // namespace quire
