// One hostile input handled once, for bench/hostile.py, which runs each probe as its own
// process and reads its peak resident size from the kernel (wait4). Prints the wall time of
// the measured step in milliseconds, and for a chapter whether it was shown or refused.
//
//   hostile_input_probe chapter SHAPE KIB   open a chapter of KIB KiB and paint it (the refusal
//                                           of a chapter too large to show counts as its end)
//   hostile_input_probe menu SHAPE KIB      the same book, the menu only (baseline)
//   hostile_input_probe clip COUNT          play COUNT clip-region selections of a 100-rectangle
//                                           region at the chapter picture's size
//   hostile_input_probe palette COUNT       play COUNT saved states, each followed by a change
//                                           to a 65,535-entry palette
//   hostile_input_probe records COUNT       play COUNT background-mode records
//   hostile_input_probe strokes COUNT       play COUNT wide polygons spread far past the picture
//   hostile_input_probe text COUNT          play COUNT runs of 64 letters in an 8000-pixel font at
//                                           the background's size
//   hostile_input_probe regions COUNT       build COUNT regions of 2000 rectangles and fill each
//                                           at the background's size
//
// Chapter shapes: `lines`, lines of 78 letters and CR LF; `lflines`, the same with LF alone;
// `line`, one line of words (letters and spaces) with no line end at all; `letters`, one line
// of letters alone, with no space to break it at.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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

// The chapter's bytes in the given shape, written in 1 MiB pieces; empty for an unknown shape.
std::string WriteChapterFile(const QTemporaryDir& dir, const std::string& shape, int64_t kib) {
    std::string block;
    if (shape == "lines" || shape == "lflines") {
        const std::string line = std::string(78, 'a') + (shape == "lines" ? "\r\n" : "\n");
        while (block.size() < (1u << 20)) block += line;
    } else if (shape == "line") {
        // Words of 1 to 11 letters; a fixed generator, so every run reads the same text.
        uint32_t state = 12345;
        while (block.size() < (1u << 20)) {
            state = state * 1103515245u + 12345u;
            block.append(1 + (state >> 16) % 11, char('a' + (state >> 8) % 26));
            block += ' ';
        }
    } else if (shape == "letters") {
        block.assign(1u << 20, 'x');
    } else {
        return {};
    }
    block.resize(1u << 20);
    const std::string path = dir.path().toStdString() + "/chapter.txt";
    std::ofstream out(path, std::ios::binary);
    for (int64_t left = kib * 1024; left > 0; left -= int64_t(block.size()))
        out.write(block.data(), std::streamsize(std::min<int64_t>(left, int64_t(block.size()))));
    return path;
}

int ChapterProbe(const std::string& mode, const std::string& shape, int64_t kib) {
    QTemporaryDir dir;
    BookSource book;
    book.title = "Bench";
    BookChapterSource chapter;
    chapter.title = "Big";
    chapter.text.name = "text";
    chapter.text.filePath = WriteChapterFile(dir, shape, kib);
    if (chapter.text.filePath.empty()) {
        std::fprintf(stderr, "unknown chapter shape %s\n", shape.c_str());
        return 2;
    }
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
    const char* outcome = "menu";
    if (mode == "chapter") {
        // A chapter too large to show is refused in the error box, which waits for the reader:
        // the probe closes it at once, so the refusal's time is the time to the box.
        QTimer closeRefusal;
        outcome = "shown";
        QObject::connect(&closeRefusal, &QTimer::timeout, [&outcome] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                outcome = "refused";
                box->close();
            }
        });
        closeRefusal.start(5);
        // Choosing the entry opens the chapter, as a click does.
        window.findChild<ChapterList*>(QStringLiteral("chapters"))->setCurrentRow(0);
        // Shown means laid out and painted: the text box paints its first page now.
        QCoreApplication::processEvents();
        if (auto* box = window.findChild<QWidget*>(QStringLiteral("textbox")); box->isVisible())
            box->repaint();
    }
    std::printf("%.1f %s\n", MsSince(start), outcome);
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
    } else if (kind == "strokes") {
        // A pen 25 units wide with mitred joins, and polygons of 69 points spread over the
        // whole 16-bit range: each one's outline runs far past the picture.
        Record(out, kWmfCreatePenIndirect, {0x2200, 25, 0, 0, 0});
        Record(out, kWmfSelectObject, {0});
        std::vector<uint16_t> polygon = {69};
        uint32_t seed = 12345;
        for (int i = 0; i < 2 * 69; ++i) {
            seed = seed * 1103515245u + 12345u;
            polygon.push_back(uint16_t(seed >> 16));
        }
        for (int64_t i = 0; i < count; ++i) Record(out, kWmfPolygon, polygon);
    } else if (kind == "text") {
        // A font 8000 units high (face left empty), then runs of 64 letters.
        std::vector<uint16_t> font = {uint16_t(-8000), 0, 0, 0, 400, 0, 0, 0, 0};
        font.resize(9 + 16, 0);
        Record(out, kWmfCreateFontIndirect, font);
        Record(out, kWmfSelectObject, {0});
        std::vector<uint16_t> run = {64};
        for (int i = 0; i < 32; ++i) run.push_back(uint16_t('W' | ('W' << 8)));
        run.insert(run.end(), {0, 0});  // y, x: the frame's corner
        for (int64_t i = 0; i < count; ++i) Record(out, kWmfTextOut, run);
    } else if (kind == "regions") {
        // A region of 2000 rectangles, one unit tall each, alternately left and right so that
        // none merge; filled with a black brush, then deleted, again and again.
        Record(out, kWmfCreateBrushIndirect, {0, 0, 0, 0});  // slot 0
        std::vector<uint16_t> region = {0, 6, 0,   0,   uint16_t(22 + 10 * 2000), 2000, 2,
                                        0, 0, 100, 2000};
        for (uint16_t i = 0; i < 2000; ++i) {
            const uint16_t left = i % 2 == 0 ? 0 : 50;
            region.insert(region.end(), {2, i, uint16_t(i + 1), left, uint16_t(left + 40), 2});
        }
        for (int64_t i = 0; i < count; ++i) {
            Record(out, kWmfCreateRegion, region);  // slot 1
            Record(out, kWmfFillRegion, {1, 0});    // region, brush
            Record(out, kWmfDeleteObject, {1});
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
    // Text and regions at the background's size, the rest at the chapter picture's.
    const bool background = kind == "text" || kind == "regions";
    const QSize size = background ? QSize(632, 453) : QSize(145, 150);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    parsed.document->draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    std::printf("%.1f\n", MsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool chapterMode =
        argc > 1 && (argv[1] == std::string("chapter") || argv[1] == std::string("menu"));
    if (argc != (chapterMode ? 4 : 3)) {
        std::fprintf(
            stderr,
            "usage: hostile_input_probe chapter|menu SHAPE KIB\n"
            "       hostile_input_probe clip|palette|records|strokes|text|regions COUNT\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    if (chapterMode) return ChapterProbe(mode, argv[2], std::atoll(argv[3]));
    return MetafileProbe(mode, std::atoll(argv[2]));
}
