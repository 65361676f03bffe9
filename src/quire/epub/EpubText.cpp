/*
 * Turns chapter text into UTF-8 lines (EpubTextLines) and one-line texts into UTF-8 (LineForEpub).
 * Feed works byte by byte: it ends a line at CR, LF or CR LF and drops the other control
 * characters. afterCr_ carries a CR across Feed calls, so a CR LF split between two pieces still
 * ends a single line. Windows-1252 bytes are decoded as they arrive; Unicode bytes are held in
 * line_ and converted when the line ends.
 */
#include "quire/epub/EpubText.h"

#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

// CR and LF are below 0x20 as well. Feed handles them before this test, while LineForEpub drops
// them along with the other control characters.
bool IsXmlControl(unsigned char byte) { return byte < 0x20 && byte != '\t'; }

// Appends the UTF-8 form of one Windows-1252 byte; a Unicode book's byte as it is.
void AppendDecoded(std::string& out, unsigned char byte, BookEncoding encoding) {
    if (encoding == BookEncoding::kUnicode)
        out.push_back(char(byte));
    else
        AppendUtf8(out, Windows1252Table()[byte]);
}

}  // namespace

Status EpubTextLines::EndLine() {
    // Converting the whole line at its end means a multi-byte sequence split across two Feed
    // pieces is complete when it is decoded. line_ is cleared even when the sink fails.
    if (encoding_ == BookEncoding::kUnicode) line_ = BookTextToUtf8(line_, encoding_);
    Status s = sink_(line_);
    line_.clear();
    return s;
}

Status EpubTextLines::Feed(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        const bool crBefore = afterCr_;
        afterCr_ = byte == '\r';
        if (crBefore && byte == '\n') continue;  // the LF of a CR LF, whose CR ended the line
        // A CR is judged only when the next byte arrives. Example: "a\r\nb\rc\n" gives the lines
        // a, b and c and counts two other line ends: the lone CR after b, counted when c arrives,
        // and the LF after c.
        if (crBefore) ++otherLineEnds_;
        if (byte == '\r' || byte == '\n') {
            if (byte == '\n') ++otherLineEnds_;
            if (Status s = EndLine(); !s.ok()) return s;
        } else if (IsXmlControl(byte)) {
            ++controlsLeftOut_;
        } else {
            AppendDecoded(line_, byte, encoding_);
        }
    }
    return Status::Ok();
}

Status EpubTextLines::Finish() {
    // A CR as the very last byte is a lone CR. The final line is handed over even when it is
    // empty.
    if (afterCr_) ++otherLineEnds_;
    afterCr_ = false;
    return EndLine();
}

std::string LineForEpub(std::string_view text, BookEncoding encoding) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (!IsXmlControl(byte)) AppendDecoded(out, byte, encoding);
    }
    return encoding == BookEncoding::kUnicode ? BookTextToUtf8(out, encoding) : out;
}

}  // namespace quire
