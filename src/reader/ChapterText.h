#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quire {

// A chapter's Windows-1252 bytes as the text box shows them, and the exact map between byte
// offsets in the chapter and character positions in the text box's document.
//
// The document takes one position per byte, except that a CR LF pair becomes one line break:
// so byte k maps to k minus the number of such LF bytes before k. A lone CR or a lone LF is a
// line break of its own, one position for its one byte.
class ChapterText {
public:
    // Decodes the bytes; line breaks are '\n' in text().
    void Assign(std::string_view bytes);
    void Clear();

    const QString& text() const { return text_; }
    int64_t byteLength() const { return byteLength_; }

    // Position in the document of byte offset k (0 <= k <= byteLength()). An offset that
    // falls on the LF of a CR LF pair maps to the position after the line break.
    int64_t PositionOf(int64_t byteOffset) const;
    // The byte offset of a document position (the CR of a pair for a line break).
    int64_t ByteOffsetOf(int64_t position) const;

private:
    QString text_;
    int64_t byteLength_ = 0;
    std::vector<int64_t> pairedLineFeeds_;  // byte offsets of the LF of every CR LF, ascending
};

}  // namespace quire
