// Writes a book of one chapter with the real writer, for bench/large_chapters.py:
//   make_large_chapter_books OUT KIND MIB [LAST]
// KIND: "page" (2 KiB of prose lines, MIB ignored), "line" (MIB MiB of prose in one line),
// "crs" (MIB MiB of lone CRs), "lines" (MIB MiB of prose in CR LF lines of 164 bytes),
// "short" (MIB MiB of CR LF lines of 21 bytes), "ulines" (MIB MiB of Cyrillic prose in CR LF
// lines, in a Unicode book). MIB may be a fraction. LAST, when given, ends the chapter: a text
// to find there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "container/BookWriter.h"

using namespace quire;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string kind = argv[2];
    const size_t size = kind == "page" ? 2048 : size_t(std::atof(argv[3]) * 1024 * 1024);
    const std::string words =
        kind == "short" ? "Up the tower stair."
        : kind == "ulines"
            ? "\xD0\xA1\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB6 "
              "\xD0\xBF\xD0\xBE\xD0\xB4\xD0\xBD\xD1\x8F\xD0\xBB\xD1\x81\xD1\x8F "
              "\xD0\xBF\xD0\xBE \xD1\x81\xD1\x82\xD1\x83\xD0\xBF\xD0\xB5\xD0\xBD\xD1\x8F\xD0\xBC "
              "\xD0\xB1\xD0\xB0\xD1\x88\xD0\xBD\xD0\xB8, "
              "\xD1\x81\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD1\x8F \xD0\xB8\xD1\x85 "
              "\xD0\xB2\xD1\x81\xD0\xBB\xD1\x83\xD1\x85, \xD0\xB8 "
              "\xD0\xBD\xD0\xB0\xD0\xB2\xD0\xB5\xD1\x80\xD1\x85\xD1\x83 "
              "\xD0\xBF\xD0\xBE\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xB8\xD0\xBB "
              "\xD1\x84\xD0\xB8\xD1\x82\xD0\xB8\xD0\xBB\xD0\xB8."
            : "The keeper climbed the hundred and twelve steps of the tower, counting them aloud, "
              "and at the top he trimmed the wicks and polished the great lens until it shone.";
    std::string unit = kind == "crs" ? std::string("\r") : words + (kind == "line" ? " " : "\r\n");
    BookChapterSource chapter;
    chapter.title = "Large";
    chapter.sourcePath = "large.txt";
    chapter.text.name = "text";
    std::string& text = chapter.text.bytes;
    text.reserve(size + unit.size());
    while (text.size() < size) text += unit;
    text.resize(size);
    if (argc > 4) {
        const std::string last = argv[4];
        text.replace(text.size() - std::min(last.size(), text.size()), last.size(), last);
    }
    BookSource book;
    book.title = "Bench";
    if (kind == "ulines") book.encoding = BookEncoding::kUnicode;
    book.windowColour = "white";
    book.textColour = "black";
    book.allowCopy = book.allowPrint = true;
    book.chapters.push_back(std::move(chapter));
    const Status status = WriteBook("", book, argv[1]);
    if (!status.ok()) std::fprintf(stderr, "%s\n", status.message().c_str());
    return status.ok() ? 0 : 1;
}
