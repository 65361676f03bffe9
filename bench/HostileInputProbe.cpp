// One hostile input handled once, for bench/hostile.py, which runs each probe as its own
// process and reads its peak resident size from the kernel (wait4). Prints the wall time of
// the measured step in milliseconds.
//
//   hostile_input_probe chapter MIB       open a chapter of MIB MiB of 80-character lines
//   hostile_input_probe menu MIB          the same book, the menu only (baseline)
//   hostile_input_probe clip COUNT        play COUNT clip-region selections of a 100-rectangle
//                                         region at the chapter picture's size
//   hostile_input_probe palette COUNT     play COUNT saved states, each followed by a change
//                                         to a 65,535-entry palette
//   hostile_input_probe records COUNT     play COUNT background-mode records
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "container/BookWriter.h"
#include "platform/pictures/metafile/WmfDocument.h"
#include "platform/pictures/metafile/WmfFunction.h"
#include "reader/ChapterList.h"
#include "reader/Tmain.h"

using namespace quire;

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A chapter file of lines of 78 letters and CR LF, written in pieces.
std::string WriteChapterFile(const QTemporaryDir& dir, int64_t mib) {
    const std::string path = dir.path().toStdString() + "/chapter.txt";
    std::ofstream out(path, std::ios::binary);
    const std::string line = std::string(78, 'a') + "\r\n";
    std::string block;
    while (block.size() < (1u << 20)) block += line;
    block.resize(1u << 20);
    for (int64_t i = 0; i < mib; ++i) out.write(block.data(), std::streamsize(block.size()));
    return path;
}

int ChapterProbe(const std::string& mode, int64_t mib) {
    QTemporaryDir dir;
    BookSource book;
    book.title = "Bench";
    BookChapterSource chapter;
    chapter.title = "Big";
    chapter.text.name = "text";
    chapter.text.filePath = WriteChapterFile(dir, mib);
    book.chapters = {chapter};
    const std::string path = dir.path().toStdString() + "/book";
    if (const Status s = WriteBook("", book, path); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 1;
    }
    Tmain window(path);
    window.show();
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    if (mode == "chapter") {
        window.findChild<ChapterList*>(QStringLiteral("chapters"))->setCurrentRow(0);
        try {
            window.chaptersClick();
        } catch (const std::exception& refused) {
            std::fprintf(stderr, "refused: %s\n", refused.what());
        }
        QCoreApplication::processEvents();
    }
    std::printf("%.1f\n", MsSince(start));
    return 0;
}

void Record(std::vector<uint8_t>& out, uint16_t function, const std::vector<uint16_t>& words) {
    const uint32_t size = uint32_t(3 + words.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
    out.push_back(uint8_t(function));
    out.push_back(uint8_t(function >> 8));
    for (uint16_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
}

std::vector<uint8_t> FloodMetafile(const std::string& kind, int64_t count) {
    // A plain metafile header; the window record gives a 100 x 100 frame.
    std::vector<uint8_t> out = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    Record(out, kWmfSetWindowExt, {100, 100});
    if (kind == "clip") {
        std::vector<uint16_t> region = {0, 6, 0,   0,  uint16_t(22 + 10 * 100), 100, 2,
                                        0, 0, 100, 100};
        for (uint16_t i = 0; i < 100; ++i) {
            const uint16_t left = i % 2 == 0 ? 0 : 50;
            region.insert(region.end(), {2, i, uint16_t(i + 1), left, uint16_t(left + 40), 2});
        }
        Record(out, kWmfCreateRegion, region);
        for (int64_t i = 0; i < count; ++i) Record(out, kWmfSelectClipRegion, {0});
    } else if (kind == "palette") {
        std::vector<uint16_t> palette = {0x300, 65535};
        palette.resize(2 + 2 * 65535, 0);
        Record(out, kWmfCreatePalette, palette);
        Record(out, kWmfSelectPalette, {0});
        for (int64_t i = 0; i < count; ++i) {
            Record(out, kWmfSaveDc, {});
            Record(out, kWmfSetPalEntries, {0, 1, uint16_t(i & 0xFF), 0});
        }
    } else {
        for (int64_t i = 0; i < count; ++i) Record(out, kWmfSetBkMode, {1});
    }
    Record(out, kWmfEof, {});
    return out;
}

int MetafileProbe(const std::string& kind, int64_t count) {
    WmfParseResult parsed = WmfDocument::Parse(FloodMetafile(kind, count));
    if (!parsed.status.ok()) {
        std::fprintf(stderr, "%s\n", parsed.status.message().c_str());
        return 1;
    }
    QImage image(145, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    parsed.document->draw(painter, QRectF(0, 0, 145, 150));
    painter.end();
    std::printf("%.1f\n", MsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hostile_input_probe MODE SIZE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    const int64_t size = std::atoll(argv[2]);
    if (mode == "chapter" || mode == "menu") return ChapterProbe(mode, size);
    return MetafileProbe(mode, size);
}
