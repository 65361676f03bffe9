#pragma once

#include <cstdint>
#include <functional>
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

    // Puts the bytes [offset, offset + length) of a chapter too large to hold whole into *into
    // (whose room is used again from one read to the next); false when they cannot all be read.
    using ChapterReader = std::function<bool(int64_t offset, int64_t length, std::string* into)>;
    // The most a windowed search reads at once, in bytes, besides the overlap of a hit's
    // greatest length that lets a hit across a window's edge be found whole.
    static constexpr int64_t kWindow = int64_t(4) * 1024 * 1024;
    // The same step over a chapter of `size` bytes read through `read` a window at a time, so
    // that what it holds follows the window, not the chapter: the hits are those FindNext
    // finds in the whole chapter. A read that fails ends the search as finding nothing.
    std::optional<int64_t> FindNext(int64_t size, const ChapterReader& read,
                                    std::string_view findText);
    // The last hit's length in bytes: the find text's own, but in a Unicode book, where a
    // folded character may take another number of bytes than the one typed.
    int64_t hitLength() const { return hitLength_; }

    // Where the next search begins, a byte offset in the chapter.
    int32_t position() const { return position_; }

private:
    bool SameText(std::string_view findText) const;
    // Takes findText as the text searched for (starting over when it is another).
    void Begin(std::string_view findText);
    // The first hit at or after `from` in text, with its length in *length; no state changes.
    int64_t HitIn(std::string_view text, size_t from, std::string_view findText,
                  int64_t* length) const;
    // Takes the hit at text[hit], text starting at chapter byte `base`: its length, and the
    // next search's start.
    void Took(std::string_view text, int64_t hit, int64_t length, int64_t base);

    BookEncoding encoding_ = BookEncoding::kWindows1252;
    int32_t position_ = 0;
    int64_t hitLength_ = 0;
    std::string lastText_;
};

}  // namespace quire
