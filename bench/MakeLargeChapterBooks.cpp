// Writes a book of one chapter with the real writer, for bench/large_chapters.py:
//   make_large_chapter_books OUT KIND MIB
// KIND: "page" (2 KiB of prose lines, MIB ignored), "line" (MIB MiB of prose in one line),
// "crs" (MIB MiB of lone CRs), "lines" (MIB MiB of prose in CR LF lines).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "container/BookWriter.h"

using namespace quire;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string kind = argv[2];
    const size_t size = kind == "page" ? 2048 : size_t(std::atoll(argv[3])) << 20;
    const std::string words =
        "The keeper climbed the hundred and twelve steps of the tower, counting them aloud, and "
        "at the top he trimmed the wicks and polished the great lens until it shone.";
    std::string unit = kind == "crs" ? std::string("\r") : words + (kind == "line" ? " " : "\r\n");
    BookChapterSource chapter;
    chapter.title = "Large";
    chapter.sourcePath = "large.txt";
    chapter.text.name = "text";
    std::string& text = chapter.text.bytes;
    text.reserve(size + unit.size());
    while (text.size() < size) text += unit;
    text.resize(size);
    BookSource book;
    book.title = "Bench";
    book.windowColour = "white";
    book.textColour = "black";
    book.allowCopy = book.allowPrint = true;
    book.chapters.push_back(std::move(chapter));
    const Status status = WriteBook("", book, argv[1]);
    if (!status.ok()) std::fprintf(stderr, "%s\n", status.message().c_str());
    return status.ok() ? 0 : 1;
}
