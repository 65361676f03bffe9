#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "container/BookEncoding.h"

namespace quire {

// The find dialog's stepping through the open chapter's bytes. In a Windows-1252 book matching
// is FindAsciiFold's: a-z equal to A-Z, every other byte only itself. In a Unicode book it is
// FindFoldedUtf8's: characters equal under Unicode simple case folding, hits on character
// boundaries. Each hit moves the next search to the next character behind its start (one byte
// in Windows-1252), so overlapping hits are found in turn; a search that finds nothing leaves
// the position where it was. A find text that differs from the last one other than in letter
// case (of a-z; of every letter in a Unicode book) starts again at the chapter's first byte;
// one that differs only so goes on from the last hit.
class ChapterFind {
public:
    // A newly opened chapter is searched from its first byte, whatever the find text.
    void Restart() { position_ = 0; }
    // Forgets the last find text too, as at start-up.
    void Reset();

    // How the chapter and the find text are encoded: the open book's encoding.
    void SetEncoding(BookEncoding encoding) { encoding_ = encoding; }

    // The byte offset of the next hit of findText (not empty) in chapter, if any.
    std::optional<int64_t> FindNext(std::string_view chapter, std::string_view findText);
    // The last hit's length in bytes: the find text's own, but in a Unicode book, where a
    // folded character may take another number of bytes than the one typed.
    int64_t hitLength() const { return hitLength_; }

    // Where the next search begins, a byte offset in the chapter.
    int32_t position() const { return position_; }

private:
    bool SameText(std::string_view findText) const;

    BookEncoding encoding_ = BookEncoding::kWindows1252;
    int32_t position_ = 0;
    int64_t hitLength_ = 0;
    std::string lastText_;
};

}  // namespace quire
