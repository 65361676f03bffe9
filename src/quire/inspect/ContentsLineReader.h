#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/BookTrailer.h"

namespace quire {

class UntypedFile;

// One physical line of the contents block, split by the reader's rules.
struct ContentsLine {
    int number = 0;           // 1-based
    std::string text;         // the line's bytes, at most kContentsLineKeep of them
    int64_t length = 0;       // the whole line's length
    bool endsInCrLf = false;  // false: a lone CR, or the block ended without a line end
};

// Longer lines are kept only in part; no reader keeps more than 255 characters of a line.
inline constexpr size_t kContentsLineKeep = 1 << 20;

// Reads the contents block of an open book as physical lines, through a fixed buffer, with the
// reader's line rules (runtime/LineBreaks.h); the bytes in front of a Ctrl-Z on its line still
// form a line.
class ContentsLineReader {
public:
    ContentsLineReader(UntypedFile& book, const ContentsLocation& where);

    // The next line; false at the end of the block, at a Ctrl-Z, or when the file cannot be read.
    bool Next(ContentsLine* line);

    // Once Next has returned false: the line on which a Ctrl-Z ended the block (0: none) and
    // how many bytes of the block lie behind it; whether a read failed.
    int ctrlZLine() const { return ctrlZLine_; }
    int64_t bytesBehindCtrlZ() const { return bytesBehindCtrlZ_; }
    bool readFailed() const { return readFailed_; }

private:
    bool Peek(char* c);

    UntypedFile& book_;
    int64_t position_;  // absolute offset of the next byte to fill into the buffer
    int64_t end_;
    std::vector<char> buffer_;
    size_t index_ = 0;
    size_t filled_ = 0;
    size_t textEnd_ = 0;  // index of the window's first Ctrl-Z, filled_ when it has none
    int lines_ = 0;
    bool ended_ = false;
    int ctrlZLine_ = 0;
    int64_t bytesBehindCtrlZ_ = 0;
    bool readFailed_ = false;
};

}  // namespace quire
