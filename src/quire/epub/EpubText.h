#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "container/BookEncoding.h"
#include "runtime/Status.h"

namespace quire {

// A chapter text (Windows-1252 bytes), handed over in pieces of any size, as UTF-8 lines for a
// page, each given to the sink as soon as it ends. A line ends at CR LF, a lone CR or a lone
// LF; the piece after the last line end is a line too (empty when the text ends with a line
// end), so joining the lines with line ends gives the text back. XML cannot hold the control
// characters other than tab (Ctrl-Z among them): they are left out and counted. Only the line
// being read is held.
class EpubTextLines {
public:
    using LineSink = std::function<Status(std::string_view utf8Line)>;
    explicit EpubTextLines(LineSink sink) : sink_(std::move(sink)) {}
    // The text's encoding: Windows-1252 until told (a Unicode book's text is UTF-8, each byte
    // that is not shown as U+FFFD).
    void SetEncoding(BookEncoding encoding) { encoding_ = encoding; }

    // Stops at the first failing sink and returns its status.
    Status Feed(std::string_view windows1252);
    // The last line.
    Status Finish();

    size_t controlsLeftOut() const { return controlsLeftOut_; }
    size_t otherLineEnds() const { return otherLineEnds_; }  // lone CRs and LFs: back as CR LF

private:
    Status EndLine();

    LineSink sink_;
    BookEncoding encoding_ = BookEncoding::kWindows1252;
    std::string line_;      // UTF-8; in a Unicode book the line's bytes, decoded as it ends
    bool afterCr_ = false;  // the last byte fed was a CR, whose LF may start the next piece
    size_t controlsLeftOut_ = 0;
    size_t otherLineEnds_ = 0;
};

// A title or other one-line text (in the book's encoding) as UTF-8, control characters other
// than tab left out.
std::string LineForEpub(std::string_view text, BookEncoding encoding = BookEncoding::kWindows1252);

}  // namespace quire
