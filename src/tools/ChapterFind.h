#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quire {

// The find dialog's stepping through the open chapter's bytes (Windows-1252). Matching is
// FindAsciiFold's: a-z equal to A-Z, every other byte only itself. Each hit moves the next
// search to one byte behind it, so overlapping hits are found in turn; a search that finds
// nothing leaves the position where it was. A find text that differs from the last one other
// than in the letter case of a-z starts again at the chapter's first byte; one that differs
// only so goes on from the last hit.
class ChapterFind {
public:
    // A newly opened chapter is searched from its first byte, whatever the find text.
    void Restart() { position_ = 0; }
    // Forgets the last find text too, as at start-up.
    void Reset();

    // The byte offset of the next hit of findText (not empty) in chapter, if any.
    std::optional<int64_t> FindNext(std::string_view chapter, std::string_view findText);

    // Where the next search begins, a byte offset in the chapter.
    int32_t position() const { return position_; }

private:
    int32_t position_ = 0;
    std::string lastText_;
};

}  // namespace quire
