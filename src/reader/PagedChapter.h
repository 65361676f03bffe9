#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "tools/ChapterUnits.h"

namespace quire {

// The pager's chapter: its units (ChapterUnits) decoded for display in the book's encoding.
class PagedChapter : public ChapterUnits {
public:
    // A unit's text decoded for display, with the map between its bytes and characters.
    struct UnitText {
        QString text;
        // byteOf[c]: the offset (from the unit's start) of the byte character c begins at, for
        // every UTF-16 unit c and one more for the text's end; the second unit of a surrogate
        // pair maps to the pair's byte too.
        std::vector<uint32_t> byteOf;
        int CharacterOf(int64_t byteInUnit) const;
    };

    UnitText Decode(const Unit& unit) const;

    // The chapter's characters in bytes [from, to) (character boundaries), each line break as
    // '\n', as the text box copies them.
    QString CharactersOf(int64_t from, int64_t to) const;
};

}  // namespace quire
