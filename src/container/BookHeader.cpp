/*
 * Reads the contents block's header into a BookHeader in steps that each take a fixed number of
 * lines from the one TextFile. The steps must run in order: two titles, two colour names, two item
 * entries of three lines each, then three option flags. Each line is cut to its limit.
 */
#include "container/BookHeader.h"

#include "container/ItemName.h"
#include "runtime/ShortString.h"
#include "runtime/TextFile.h"

namespace quire {

bool ItemEntry::present() const { return IsPresent(name); }

ItemEntry ReadHeaderItem(TextFile& contents) {
    ItemEntry entry;
    entry.name = contents.ReadLine(kShortStringMax);
    // Start comes before end, each number on its own line after the name.
    entry.range.start = contents.ReadNumberLine();
    entry.range.end = contents.ReadNumberLine();
    return entry;
}

// Anything else, " 1" and "01" included, reads as off.
bool IsOptionOn(const std::string& line) { return line == "1"; }

void BookHeader::ReadTitles(TextFile& contents) {
    title = contents.ReadLine(kShortStringMax);
    subtitle = contents.ReadLine(kShortStringMax);
}

void BookHeader::ReadColours(TextFile& contents) {
    backColourName = contents.ReadLine(kColourNameMax);
    textColourName = contents.ReadLine(kColourNameMax);
}

void BookHeader::ReadBackground(TextFile& contents) { background = ReadHeaderItem(contents); }

void BookHeader::ReadMusic(TextFile& contents) { music = ReadHeaderItem(contents); }

void BookHeader::ReadOptions(TextFile& contents) {
    allowCopy = IsOptionOn(contents.ReadLine(kShortStringMax));
    allowPrint = IsOptionOn(contents.ReadLine(kShortStringMax));
    showInstruction = IsOptionOn(contents.ReadLine(kShortStringMax));
}

}  // namespace quire
