// Metafiles written to hold the player: floods of clip selections, of saved states over a
// large palette, of records, of text in the largest font, of regions made again and again. Each
// ends at the work budget with what was drawn so far, so the red square drawn last never shows; the
// same picture without its flood shows it.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "platform/PictureTestSupport.h"
#include "platform/pictures/metafile/WmfDocument.h"
#include "platform/pictures/metafile/WmfFunction.h"
#include "platform/pictures/metafile/WmfPlayer.h"

namespace quire {
namespace {

using test::LeBytes;
using test::WmfBuilder;

constexpr QRgb kRed = 0xFFFF0000;

// A region of count rectangles in the 100 x 100 picture: one span per scan line, each line
// one unit tall, alternately on the left and the right so that no two merge. Bottom up, each
// rectangle goes above all before it, where a region cannot simply append it.
std::vector<uint8_t> StripedRegion(int count, bool bottomUp = false) {
    LeBytes region;
    region.u16(0).u16(6).u32(0).i16(int16_t(22 + 10 * count)).i16(int16_t(count)).i16(2);
    region.i16(0).i16(0).i16(100).i16(int16_t(count));
    for (int n = 0; n < count; ++n) {
        const int i = bottomUp ? count - 1 - n : n;
        const int16_t left = i % 2 == 0 ? 0 : 50;
        region.u16(2).i16(int16_t(i)).i16(int16_t(i + 1)).i16(left).i16(int16_t(left + 40)).u16(2);
    }
    return region.take();
}

// A palette of count entries, all black.
std::vector<uint8_t> LargePalette(int count) {
    LeBytes palette;
    palette.u16(0x300).u16(uint16_t(count));
    for (int i = 0; i < count; ++i) palette.u32(0);
    return palette.take();
}

// The marker: a red brush, a null pen, the whole picture filled.
void DrawMarker(WmfBuilder& b, int brushSlot) {
    b.record(kWmfCreateBrushIndirect, {0, 0x00FF, 0x0000, 0});
    b.record(kWmfSelectObject, {brushSlot});
    b.record(kWmfCreatePenIndirect, {5, 0, 0, 0, 0});
    b.record(kWmfSelectObject, {brushSlot + 1});
    b.record(kWmfSelectClipRegion, {0xFFFF});  // no region: no clip
    b.record(kWmfRectangle, {100, 100, 0, 0});
}

struct Flood {
    const char* name;
    int repeats;                                  // the flood's size; 1 for the picture without it
    std::function<void(WmfBuilder&, int)> write;  // writes the flood, then the marker
};

QImage Play(const std::vector<uint8_t>& bytes) {
    WmfParseResult parsed = WmfDocument::Parse(bytes);
    EXPECT_TRUE(parsed.status.ok()) << parsed.status.message();
    if (!parsed.status.ok()) return {};
    return test::Render(*parsed.document, QSize(100, 100));
}

TEST(WmfFlood, FloodsEndAtTheWorkBudgetWhileTheirSmallFormsDrawWhole) {
    const Flood floods[] = {
        {"clip region selected again and again", 200000,
         [](WmfBuilder& b, int repeats) {
             b.record(kWmfCreateRegion, StripedRegion(100));  // slot 0
             for (int i = 0; i < repeats; ++i) b.record(kWmfSelectClipRegion, {0});
             DrawMarker(b, 1);
         }},
        {"states saved over a 65,535-entry palette changed after each save", 1024,
         [](WmfBuilder& b, int repeats) {
             b.record(kWmfCreatePalette, LargePalette(65535));  // slot 0
             b.record(kWmfSelectPalette, {0});
             for (int i = 0; i < repeats; ++i) {
                 b.record(kWmfSaveDc, {});
                 b.record(kWmfSetPalEntries, {0, 1, i & 0xFF, 0});
             }
             DrawMarker(b, 1);
         }},
        {"runs of 64 letters in an 8000-pixel font", 200,
         [](WmfBuilder& b, int repeats) {
             LeBytes font;  // 8000 units high, all else the default, no face name
             font.i16(-8000).i16(0).i16(0).i16(0).i16(400).u32(0).u32(0).u16(0);
             b.record(kWmfCreateFontIndirect, font.data());  // slot 0
             b.record(kWmfSelectObject, {0});
             LeBytes run;
             run.i16(64).bytes(std::vector<uint8_t>(64, 'W')).i16(0).i16(0);
             for (int i = 0; i < repeats; ++i) b.record(kWmfTextOut, run.data());
             DrawMarker(b, 1);
         }},
        {"regions of 2000 rectangles made and deleted again and again", 100,
         [](WmfBuilder& b, int repeats) {
             const std::vector<uint8_t> region = StripedRegion(2000, /*bottomUp=*/true);
             for (int i = 0; i < repeats; ++i) {
                 b.record(kWmfCreateRegion, region);  // slot 0
                 b.record(kWmfDeleteObject, {0});
             }
             DrawMarker(b, 0);
         }},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.name);
        WmfBuilder small = WmfBuilder().placeable(0, 0, 100, 100, 96).objects(4);
        flood.write(small, 1);
        EXPECT_EQ(Play(small.build()).pixel(50, 50), kRed);
        WmfBuilder flooded = WmfBuilder().placeable(0, 0, 100, 100, 96).objects(4);
        flood.write(flooded, flood.repeats);
        EXPECT_NE(Play(flooded.build()).pixel(50, 50), kRed);
    }
}

TEST(WmfFlood, RecordsPastTheLimitAreNotKept) {
    // Written by hand: a builder holding millions of records would dwarf the file.
    WmfBuilder header = WmfBuilder().placeable(0, 0, 100, 100, 96).objects(4);
    std::vector<uint8_t> bytes = header.build(/*withEof=*/false);
    LeBytes records;
    for (size_t i = 0; i < WmfDocument::kMaxRecords; ++i) records.u32(4).u16(kWmfSetBkMode).u16(1);
    WmfBuilder marker;
    DrawMarker(marker, 0);
    const std::vector<uint8_t> markerBytes = marker.build(/*withEof=*/true);
    records.bytes(std::vector<uint8_t>(markerBytes.begin() + 18, markerBytes.end()));
    bytes.insert(bytes.end(), records.data().begin(), records.data().end());

    WmfParseResult parsed = WmfDocument::Parse(bytes);
    ASSERT_TRUE(parsed.status.ok()) << parsed.status.message();
    EXPECT_EQ(parsed.document->records().size(), WmfDocument::kMaxRecords);
    EXPECT_TRUE(parsed.document->truncated());
    EXPECT_NE(test::Render(*parsed.document, QSize(100, 100)).pixel(50, 50), kRed);
}

}  // namespace
}  // namespace quire
