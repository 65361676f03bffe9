// Writes a book of one chapter with the real writer, for bench/large_chapters.py and
// bench/windows_chapters.py:
//   make_large_chapter_books OUT KIND MIB [LAST [PROGRAM]]
// KIND: "page" (2 KiB of prose lines, MIB ignored), "line" (MIB MiB of prose in one line),
// "crs" (MIB MiB of lone CRs), "lines" (MIB MiB of prose in CR LF lines of 164 bytes),
// "short" (MIB MiB of CR LF lines of 21 bytes), "ulines" or "unicode" (MIB MiB of Cyrillic
// prose in CR LF lines, two bytes a letter, in a Unicode book). MIB may be a fraction. LAST,
// when not empty, ends the chapter: a text to find there. PROGRAM, when given, stands in front
// of the book (a reader), as `quire make` puts it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "container/BookWriter.h"

using namespace quire;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string kind = argv[2];
    const bool unicode = kind == "ulines" || kind == "unicode";
    const size_t size = kind == "page" ? 2048 : size_t(std::atof(argv[3]) * 1024 * 1024);
    const std::string words =
        kind == "short" ? "Up the tower stair."
        : unicode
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
    // A Unicode chapter is cut on a character boundary, as the writer would store it.
    while (unicode && !text.empty() && (uint8_t(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (unicode && !text.empty() && uint8_t(text.back()) >= 0xC0) text.pop_back();
    if (argc > 4 && argv[4][0] != '\0') {
        const std::string last = argv[4];
        text.replace(text.size() - std::min(last.size(), text.size()), last.size(), last);
    }
    BookSource book;
    if (unicode) book.encoding = BookEncoding::kUnicode;
    book.title = "Bench";
    book.windowColour = "white";
    book.textColour = "black";
    book.allowCopy = book.allowPrint = true;
    book.chapters.push_back(std::move(chapter));
    const Status status = WriteBook(argc > 5 ? argv[5] : "", book, argv[1]);
    if (!status.ok()) std::fprintf(stderr, "%s\n", status.message().c_str());
    return status.ok() ? 0 : 1;
}
