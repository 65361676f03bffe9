// Writes the seed corpus for the book-file fuzz target into the directory given: books made by
// the real writer (small ones, with and without a program in front), and hand-made contents
// blocks the writer would refuse (LF line ends, a Ctrl-Z, bad and hexadecimal numbers).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container/BookWriter.h"

namespace {

using namespace quire;

std::string Trailer(size_t length) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((length >> shift) & 0xFF));
    return out + "jjjj";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;

    WriteBytes(dir + "/program", "MZ tiny program stand-in\r\n");
    // Variants 4 and 5 are Unicode books: UTF-8 titles, names and texts behind the mark, one
    // with a sequence cut short and a title longer than 255 characters.
    for (int variant = 0; variant < 6; ++variant) {
        BookSource source;
        source.title = "Seed book " + std::to_string(variant);
        if (variant >= 4) {
            source.encoding = BookEncoding::kUnicode;
            source.title = "Книга " + std::to_string(variant) + " 本 😀";
            if (variant == 5) {
                for (int i = 0; i < 100; ++i) source.title += "ж字";
            }
        }
        source.subtitle = "for the fuzzer";
        source.windowColour = "navy";
        source.textColour = "yellow";
        source.allowCopy = variant % 2 == 0;
        source.allowPrint = variant >= 2;
        source.showInstruction = true;
        if (variant >= 1) source.background = {"C:\\ART\\BACK.BMP", "", 0, -1, "BM back"};
        if (variant >= 2) source.music = {"tune.mid", "", 0, -1, "MThd"};
        for (int c = 0; c < variant + 1; ++c) {
            BookChapterSource chapter;
            chapter.title = "Chapter " + std::to_string(c);
            chapter.sourcePath = "TEXT\\C" + std::to_string(c) + ".TXT";
            chapter.text.bytes = "It was a dark and stormy night.\r\nThe keeper Climbed.\r\n";
            if (variant >= 4) {
                chapter.title = "Глава " + std::to_string(c) + " كتاب";
                chapter.text.bytes = "Жили-были ΣΟΦΙΑ 漢字\r\nשלום 😀\xE2\x82\r\n";
            }
            if (c % 2 == 1) chapter.picture = {"PIC.wmf", "", 0, -1, "\xD7\xCD\xC6\x9A"};
            if (c == 2) chapter.sound = {"C:\\SOUNDS\\BELL.WAV", "", 0, -1, "RIFF"};
            source.chapters.push_back(chapter);
        }
        const std::string out = dir + "/written-" + std::to_string(variant);
        Status status = WriteBook(variant % 2 ? dir + "/program" : "", source, out);
        if (!status.ok()) {
            std::fprintf(stderr, "%s\n", status.message().c_str());
            return 1;
        }
        ++written;
    }

    {
        // Records sharing one range: a picture stored once for three chapters and the
        // background, as `quire make` writes a picture used in many places.
        BookSource source;
        source.title = "Shared pictures";
        source.windowColour = "white";
        source.textColour = "black";
        source.shareIdenticalItems = true;
        // With details in front of the contents, so the block is found (and damaged) too.
        source.details.authors = {"Ada Lovelace", "J\xC3\xB3n"};
        source.details.language = "en";
        source.details.description = "Two\nlines";
        source.background = {"SAME.BMP", "", 0, -1, "BM same picture"};
        for (int c = 0; c < 3; ++c) {
            BookChapterSource chapter;
            chapter.title = "Chapter " + std::to_string(c);
            chapter.text.bytes = "Text " + std::to_string(c) + "\r\n";
            chapter.picture = {"same.bmp", "", 0, -1, "BM same picture"};
            source.chapters.push_back(chapter);
        }
        Status status = WriteBook(dir + "/program", source, dir + "/written-shared");
        if (!status.ok()) {
            std::fprintf(stderr, "%s\n", status.message().c_str());
            return 1;
        }
        ++written;
    }

    const std::vector<std::string> header = {"T",      "S", "blue", "white", "B.BMP", "0", "4",
                                             "[none]", "4", "4",    "1",     "1",     "1"};
    const std::vector<std::string> record = {"C", "c.txt", "0",     "4", "P.BMP",
                                             "0", "2",     "S.WAV", "2", "4"};
    std::vector<std::string> both = header;
    both.insert(both.end(), record.begin(), record.end());
    std::vector<std::string> bad = both;
    bad[5] = "12x";
    std::vector<std::string> hex = both;
    hex[6] = "  $4";
    hex[15] = " 0 ";
    const std::vector<std::string> blocks = {
        Lines(both), Lines(both, "\n"), Lines(both, "\r"),
        Lines(bad),  Lines(hex),        Lines(both).substr(0, 20) + "\x1A" + Lines(both).substr(20),
        "",
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        WriteBytes(dir + "/hand-" + std::to_string(i),
                   "DATA" + blocks[i] + Trailer(blocks[i].size()));
        ++written;
    }
    std::printf("%d seed books in %s\n", written, dir.c_str());
    return 0;
}
