#include "reader/ChapterText.h"

#include <algorithm>

#include "runtime/CodePage.h"

namespace quire {

void ChapterText::Assign(std::string_view bytes) {
    const auto& table = Windows1252Table();
    pairedLineFeeds_.clear();
    byteLength_ = int64_t(bytes.size());
    text_ = QString(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text_.data();
    qsizetype used = 0;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        const auto byte = uint8_t(bytes[i]);
        if (byte == '\r') {
            out[used++] = QChar(u'\n');
            if (i + 1 < n && bytes[i + 1] == '\n') pairedLineFeeds_.push_back(int64_t(++i));
        } else {
            out[used++] = QChar(table[byte]);
        }
    }
    text_.truncate(used);
}

void ChapterText::Clear() {
    text_.clear();
    byteLength_ = 0;
    pairedLineFeeds_.clear();
}

int64_t ChapterText::PositionOf(int64_t byteOffset) const {
    byteOffset = std::clamp<int64_t>(byteOffset, 0, byteLength_);
    auto mergedBefore =
        std::lower_bound(pairedLineFeeds_.begin(), pairedLineFeeds_.end(), byteOffset) -
        pairedLineFeeds_.begin();
    return byteOffset - mergedBefore;
}

int64_t ChapterText::ByteOffsetOf(int64_t position) const {
    // Each paired LF before the answer adds one byte; walk the sorted offsets.
    position = std::clamp<int64_t>(position, 0, int64_t(text_.size()));
    int64_t offset = position;
    for (int64_t lf : pairedLineFeeds_) {
        if (lf <= offset)
            ++offset;
        else
            break;
    }
    return offset;
}

}  // namespace quire
