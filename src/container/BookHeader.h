#pragma once

#include <string>

#include "container/ItemRange.h"

namespace quire {

class TextFile;

// A named stored item as the contents block writes it: a name line and a range.
struct ItemEntry {
    std::string name;
    ItemRange range;
    bool present() const;
};

inline constexpr int kHeaderLines = 13;
inline constexpr int kRecordLines = 10;
inline constexpr size_t kColourNameMax = 20;

// The 13 header lines. Reading is split into the steps start-up performs, because start-up
// extracts the background picture and music between them, and each extraction fetches (and so
// clears) the pending I/O error that a bad header number leaves behind.
struct BookHeader {
    std::string title;
    std::string subtitle;
    std::string backColourName;  // at most 20 characters
    std::string textColourName;  // at most 20 characters
    ItemEntry background;
    ItemEntry music;
    bool allowCopy = false;
    bool allowPrint = false;
    bool showInstruction = false;

    void ReadTitles(TextFile& contents);      // lines 1, 2
    void ReadColours(TextFile& contents);     // lines 3, 4
    void ReadBackground(TextFile& contents);  // lines 5 to 7
    void ReadMusic(TextFile& contents);       // lines 8 to 10
    void ReadOptions(TextFile& contents);     // lines 11 to 13, each on only if exactly "1"
};

// Reads one item entry: a name line (255 kept) and two header numbers.
ItemEntry ReadHeaderItem(TextFile& contents);
// An option line is on only if it is exactly "1".
bool IsOptionOn(const std::string& line);

}  // namespace quire
