#pragma once

#include <cstddef>
#include <cstdint>

namespace quire {

// Counts line ends in text that arrives in pieces, as a text box shows them: a CR LF pair is
// one line end, and so is a lone CR or a lone LF. A CR at the end of one piece is settled by
// the first byte of the next, so a pair split between pieces still counts once.
class LineEndCounter {
public:
    // Adds the line ends of bytes [0, size) of text, the piece that follows the last one given.
    void Count(const char* text, size_t size);

    // The 1-based line on which the byte after everything counted stands, given that byte:
    // an LF right after a pending CR belongs to the CR's line.
    int64_t LineOf(char next) const { return 1 + ends_ + (pendingCr_ && next != '\n' ? 1 : 0); }

private:
    int64_t ends_ = 0;        // settled line ends so far
    bool pendingCr_ = false;  // the last byte counted was a CR, not yet settled
};

}  // namespace quire
