/*
 * Writes book bytes by hand and reads a contents block in start-up's order for header tests.
 * BookBytes places the contents, then a trailer giving their length; ContentsFixture writes
 * contents to a temporary "book.$$$" and binds a text file to it. ReadAsStartUp reads the header
 * steps in a fixed order, fetching the pending error wherever an item is present, then the chapter
 * titles. Describe flattens the result into one line so whole readings compare as strings.
 */
#include "BookFileSupport.h"

#include "container/ChapterRecord.h"

namespace quire::test {

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Trailer(5) gives bytes 05 00 00 00 followed by "jjjj".
std::string Trailer(uint32_t contentsLength) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((contentsLength >> shift) & 0xFF));
    return out + "jjjj";
}

std::string BookBytes(std::string_view front, std::string_view contents) {
    return std::string(front) + std::string(contents) + Trailer(uint32_t(contents.size()));
}

ContentsFixture::ContentsFixture(std::string_view contents) {
    const std::string path = dir_.File("book.$$$");
    WriteFileBytes(path, contents);
    file_.Assign(path);
    file_.Reset();
}

StartUpReading ReadAsStartUp(TextFile& contents, FileContext& context) {
    StartUpReading reading;
    BookHeader& header = reading.header;
    header.ReadTitles(contents);
    header.ReadColours(contents);
    header.ReadBackground(contents);
    // Fetching the pending error here stands for the extraction start-up performs; it is what lets
    // reading resume after a bad number, while with no present item the failed state lasts to the
    // end.
    if (header.background.present()) context.TakePending();  // the background's extraction
    header.ReadMusic(contents);
    if (header.music.present()) context.TakePending();  // the music's extraction
    header.ReadOptions(contents);
    reading.chapters = ReadChapterTitles(contents);
    return reading;
}

std::string Describe(const StartUpReading& reading) {
    const BookHeader& h = reading.header;
    // An item prints as name[start,end], so "[none]" with 100 and 100 reads "[none][100,100]".
    auto item = [](const ItemEntry& e) {
        return e.name + "[" + std::to_string(e.range.start) + "," + std::to_string(e.range.end) +
               "]";
    };
    // The three options print as C, P and I, or '-' for each one that is off.
    std::string out = h.title + "|" + h.subtitle + "|" + h.backColourName + "/" + h.textColourName +
                      "|" + item(h.background) + "|" + item(h.music) + "|" +
                      (h.allowCopy ? "C" : "-") + (h.allowPrint ? "P" : "-") +
                      (h.showInstruction ? "I" : "-") + "|";
    for (size_t i = 0; i < reading.chapters.size(); ++i) {
        // Each chapter goes in angle brackets, so an empty title shows as "<>" and stays distinct
        // from no chapter.
        out += (i ? "," : "") + std::string("<") + reading.chapters[i] + ">";
    }
    return out;
}

}  // namespace quire::test
