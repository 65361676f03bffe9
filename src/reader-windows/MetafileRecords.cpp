#include "reader-windows/MetafileRecords.h"

#include <algorithm>
#include <cstdint>

namespace quire {
namespace {

constexpr size_t kHeaderBytes = 18;

uint16_t Word(std::string_view b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t Dword(std::string_view b, size_t at) {
    return Word(b, at) | uint32_t(Word(b, at + 2)) << 16;
}
void PutWord(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void PutDword(std::string& b, size_t at, uint32_t v) {
    PutWord(b, at, uint16_t(v & 0xFFFF));
    PutWord(b, at + 2, uint16_t(v >> 16));
}

// Records that make an object, which takes a slot of the handle table.
bool MakesObject(uint16_t function) {
    switch (function) {
        case 0x00F7:  // CreatePalette
        case 0x0142:  // DibCreatePatternBrush
        case 0x01F9:  // CreatePatternBrush
        case 0x02FA:  // CreatePenIndirect
        case 0x02FB:  // CreateFontIndirect
        case 0x02FC:  // CreateBrushIndirect
        case 0x06FF:  // CreateRegion
            return true;
        default:
            return false;
    }
}

// Words the record's own counts say its parameters take, for the records that count; 0 for
// the others. `params` is the parameter words the record holds.
uint64_t CountedWords(std::string_view r, uint16_t function, uint64_t params) {
    const auto param = [&](uint64_t i) -> uint64_t { return i < params ? Word(r, 6 + 2 * i) : 0; };
    switch (function) {
        case 0x0324:  // Polygon
        case 0x0325:  // Polyline
            return 1 + 2 * param(0);
        case 0x0538: {  // PolyPolygon: polygon count, each polygon's point count, the points
            const uint64_t polygons = param(0);
            uint64_t words = 1 + polygons;
            for (uint64_t i = 0; i < polygons && 1 + i < params; ++i) words += 2 * param(1 + i);
            return words;
        }
        case 0x0521:  // TextOut: length in bytes, the string (padded to words), y, x
            return 1 + (param(0) + 1) / 2 + 2;
        case 0x0A32: {  // ExtTextOut: y, x, count, options, [rectangle], the string
            const bool rectangle = (param(3) & 0x0006) != 0;  // ETO_OPAQUE | ETO_CLIPPED
            return 4 + (rectangle ? 4 : 0) + (param(2) + 1) / 2;
        }
        case 0x00F7:  // CreatePalette: version, count, entries of 4 bytes
        case 0x0037:  // SetPaletteEntries: start, count, entries
        case 0x0436:  // AnimatePalette
            return 2 + 2 * param(1);
        default:
            return 0;
    }
}

}  // namespace

std::string CheckedMetafile(std::string_view metafile, const char** reason) {
    const auto refuse = [reason](const char* why) {
        *reason = why;
        return std::string();
    };
    if (metafile.size() < kHeaderBytes || Word(metafile, 2) != 9)
        return refuse("the metafile's header is damaged");
    size_t at = kHeaderBytes;
    uint32_t largest = 3;
    uint32_t objects = 0;
    for (;;) {
        if (metafile.size() - at < 6) return refuse("the metafile is cut short");
        const uint32_t size = Dword(metafile, at);
        const uint16_t function = Word(metafile, at + 4);
        if (size < 3 || uint64_t(size) * 2 > metafile.size() - at)
            return refuse("the metafile is cut short or damaged");
        const std::string_view record = metafile.substr(at, size_t(size) * 2);
        if (CountedWords(record, function, size - 3) > size - 3)
            return refuse("a metafile record holds less than it counts");
        largest = std::max(largest, size);
        if (MakesObject(function)) ++objects;
        at += size_t(size) * 2;
        if (function == 0) break;  // the end record
    }
    std::string copy(metafile.substr(0, at));
    PutDword(copy, 6, uint32_t(at / 2));
    PutWord(copy, 10,
            uint16_t(std::min<uint32_t>(std::max<uint32_t>(Word(copy, 10), objects), 0xFFFF)));
    PutDword(copy, 12, largest);
    return copy;
}

}  // namespace quire
