// Writes the books the start-up benchmark opens, with the real writer:
//   ten.book      10 chapters and a 632 x 453 24-bit bitmap background
//   many.book     100,000 chapters
// Usage: make_bench_books DIR
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <string>

#include "container/BookWriter.h"

using namespace quire;

namespace {

// Chapter numbers from one, so i = 0 gives "Chapter 1", source "chapter1.txt" and a one-line text
// ending in CR LF.
BookChapterSource Chapter(int i) {
    BookChapterSource chapter;
    chapter.title = "Chapter " + std::to_string(i + 1);
    chapter.sourcePath = "chapter" + std::to_string(i + 1) + ".txt";
    chapter.text.name = "text";
    chapter.text.bytes = "The text of chapter " + std::to_string(i + 1) + ".\r\n";
    return chapter;
}

// Prints the path and the writer's message to stderr on failure, and returns whether the write
// succeeded.
bool Write(const std::string& path, const BookSource& book) {
    const Status status = WriteBook("", book, path);
    if (!status.ok()) std::fprintf(stderr, "%s: %s\n", path.c_str(), status.message().c_str());
    return status.ok();
}

}  // namespace

int main(int argc, char** argv) {
    // Without DIR it exits with 2, kept apart from 1 for a failed write.
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    // Red repeats every 256 columns, green every 256 rows and blue stays 128, so pixel (300, 10)
    // is qRgb(44, 10, 128).
    QImage cover(632, 453, QImage::Format_RGB888);
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x) cover.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    // Encodes the image as BMP in memory; those bytes become the background.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "BMP");

    BookSource ten;
    ten.title = "Ten Chapters";
    ten.windowColour = "navy";
    ten.textColour = "white";
    ten.showInstruction = true;
    ten.background.name = "cover.bmp";
    ten.background.bytes = bmp.toStdString();
    for (int i = 0; i < 10; ++i) ten.chapters.push_back(Chapter(i));

    BookSource many;
    many.title = "Many Chapters";
    many.windowColour = "white";
    many.textColour = "black";
    for (int i = 0; i < 100000; ++i) many.chapters.push_back(Chapter(i));

    // The && skips many.book once ten.book fails.
    return Write(dir + "/ten.book", ten) && Write(dir + "/many.book", many) ? 0 : 1;
}
