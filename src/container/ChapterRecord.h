#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "container/BookHeader.h"
#include "container/ItemRange.h"

namespace quire {

class TextFile;

// The ten lines of one chapter in the contents block. Number lines are read as text lines of
// at most 255 characters and converted with RecordNumber (0 for anything not an integer).
struct ChapterRecord {
    std::string title;
    std::string source;  // read and not used by the reader
    ItemRange text;
    ItemEntry picture;
    ItemEntry sound;

    void Read(TextFile& contents);
};

// Skips the 13 header lines.
void SkipHeader(TextFile& contents);
// Reads records 0 .. index inclusive from just behind the header; the last one read is
// returned. index < 0 reads nothing and returns a record of zeros.
ChapterRecord ReadRecordAt(TextFile& contents, int index);
// The chapter list: as long as the text has not ended, one title line (255 kept), then nine
// lines skipped. Call right behind the header.
// recordOffsets, when given, receives where each title line (each record) begins.
std::vector<std::string> ReadChapterTitles(TextFile& contents,
                                           std::vector<int64_t>* recordOffsets = nullptr);
// The same list handed to visit one entry at a time, with where its record begins.
void ReadChapterTitles(
    TextFile& contents,
    const std::function<void(std::string_view title, int64_t recordOffset)>& visit);

}  // namespace quire
