#include "container/ChapterRecord.h"

#include "runtime/IntegerText.h"
#include "runtime/ShortString.h"
#include "runtime/TextFile.h"

namespace quire {

namespace {

// Record numbers are text lines converted afterwards; a bad one is 0 and records no error.
int32_t ReadRecordNumber(TextFile& contents) {
    return RecordNumber(contents.ReadLine(kShortStringMax));
}

ItemEntry ReadRecordItem(TextFile& contents) {
    ItemEntry entry;
    entry.name = contents.ReadLine(kShortStringMax);
    entry.range.start = ReadRecordNumber(contents);
    entry.range.end = ReadRecordNumber(contents);
    return entry;
}

}  // namespace

void ChapterRecord::Read(TextFile& contents) {
    title = contents.ReadLine(kShortStringMax);
    source = contents.ReadLine(kShortStringMax);
    text.start = ReadRecordNumber(contents);
    text.end = ReadRecordNumber(contents);
    picture = ReadRecordItem(contents);
    sound = ReadRecordItem(contents);
}

void SkipHeader(TextFile& contents) { contents.SkipLines(kHeaderLines); }

ChapterRecord ReadRecordAt(TextFile& contents, int index) {
    ChapterRecord record;
    for (int i = 0; i <= index; ++i) {
        // Behind the end every read gives empty lines and zeros, so the rest of the records
        // would all read empty: stop rather than read them one by one.
        if (contents.Eof()) return ChapterRecord{};
        record.Read(contents);
    }
    return record;
}

std::vector<std::string> ReadChapterTitles(TextFile& contents,
                                           std::vector<int64_t>* recordOffsets) {
    std::vector<std::string> titles;
    ReadChapterTitles(contents, [&](std::string_view title, int64_t recordOffset) {
        if (recordOffsets) recordOffsets->push_back(recordOffset);
        titles.emplace_back(title);
    });
    return titles;
}

void ReadChapterTitles(
    TextFile& contents,
    const std::function<void(std::string_view title, int64_t recordOffset)>& visit) {
    while (!contents.Eof()) {
        const int64_t recordOffset = contents.Position();
        const std::string title = contents.ReadLine(kShortStringMax);
        contents.SkipLines(kRecordLines - 1);
        visit(title, recordOffset);
    }
}

}  // namespace quire
