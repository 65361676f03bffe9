#include "platform/pictures/metafile/WmfPlayer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>

#include "platform/PictureTestSupport.h"
#include "platform/pictures/metafile/WmfDocument.h"
#include "platform/pictures/metafile/WmfFunction.h"

namespace quire {
namespace {

using test::LeBytes;
using test::WmfBuilder;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kBlack = 0xFF000000;

// A picture 100 x 100 units at 96 per inch: drawn at 100 x 100 pixels, one unit is one pixel.
WmfBuilder Canvas() { return WmfBuilder().placeable(0, 0, 100, 100, 96).objects(4); }

int ColourLow(QRgb c) { return qRed(c) | (qGreen(c) << 8); }
int ColourHigh(QRgb c) { return qBlue(c); }

WmfBuilder& Brush(WmfBuilder& b, QRgb colour, int style = 0, int hatch = 0) {
    return b.record(kWmfCreateBrushIndirect, {style, ColourLow(colour), ColourHigh(colour), hatch});
}
WmfBuilder& Pen(WmfBuilder& b, int style, int width, QRgb colour) {
    return b.record(kWmfCreatePenIndirect,
                    {style, width, 0, ColourLow(colour), ColourHigh(colour)});
}
WmfBuilder& NullPen(WmfBuilder& b) { return Pen(b, 5, 0, kBlack); }
WmfBuilder& Select(WmfBuilder& b, int slot) { return b.record(kWmfSelectObject, {slot}); }
WmfBuilder& Rect(WmfBuilder& b, int left, int top, int right, int bottom) {
    return b.record(kWmfRectangle, {bottom, right, top, left});
}
// A solid brush and a null pen, both selected; they take the slots given (the lowest free).
WmfBuilder& Fill(WmfBuilder& b, QRgb colour, int brushSlot = 0, int penSlot = 1) {
    Select(Brush(b, colour), brushSlot);
    return Select(NullPen(b), penSlot);
}

QImage Play(const WmfBuilder& builder, QSize size = QSize(100, 100)) {
    WmfParseResult parsed = WmfDocument::Parse(builder.build());
    EXPECT_TRUE(parsed.status.ok()) << parsed.status.message();
    if (!parsed.status.ok()) return {};
    return test::Render(*parsed.document, size);
}

std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return colours;
}

// CREATE* takes the lowest free slot; DELETEOBJECT frees it; the table grows past the
// header's count; a deleted object stays in use where it was selected.
TEST(WmfPlayerTest, ObjectTableTakesTheLowestFreeSlot) {
    WmfBuilder b = WmfBuilder().placeable(0, 0, 100, 100, 96).objects(2);
    NullPen(b);      // slot 0
    Brush(b, kRed);  // slot 1
    b.record(kWmfDeleteObject, {0});
    Brush(b, kBlue);  // slot 0 again
    Select(b, 0);
    Rect(b, 0, 0, 50, 50);  // blue, black default pen
    Brush(b, kYellow);      // slot 2: past the header's count
    Select(b, 2);
    b.record(kWmfDeleteObject, {2});  // deleted while selected: still draws
    Rect(b, 50, 50, 100, 100);
    Select(b, 1);
    Rect(b, 50, 0, 100, 50);
    const QImage image = Play(b);
    EXPECT_EQ(image.pixel(25, 25), kBlue);
    EXPECT_EQ(image.pixel(75, 75), kYellow);
    EXPECT_EQ(image.pixel(75, 25), kRed);
}

TEST(WmfPlayerTest, SaveAndRestoreTheDrawingState) {
    struct Case {
        const char* name;
        int restore;
        QRgb expected;
    };
    const Case cases[] = {
        {"one back", -1, kBlue},
        {"two back", -2, kRed},
        {"absolute first", 1, kRed},
        {"absolute second", 2, kBlue},
        {"more than saved: ignored", -3, kGreen},
        {"zero: ignored", 0, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBuilder b = Canvas();
        Brush(b, kRed);    // 0
        Brush(b, kBlue);   // 1
        Brush(b, kGreen);  // 2
        Select(b, 0);
        b.record(kWmfSaveDc, {});
        Select(b, 1);
        b.record(kWmfSaveDc, {});
        Select(b, 2);
        b.record(kWmfSetWindowExt, {200, 200});  // halves everything until restored
        b.record(kWmfRestoreDc, {c.restore});
        Rect(b, 20, 20, 80, 80);
        const QImage image = Play(b);
        EXPECT_EQ(image.pixel(30, 30), c.expected);
        // A real restore brings the 1:1 mapping back too.
        EXPECT_EQ(image.pixel(70, 70), c.expected == kGreen ? kWhite : c.expected);
    }
}

TEST(WmfPlayerTest, ClipRectanglesAndTheirRestore) {
    WmfBuilder b = Canvas();
    Fill(b, kRed);
    b.record(kWmfSaveDc, {});
    b.record(kWmfIntersectClipRect, {100, 50, 0, 0});  // left half
    b.record(kWmfExcludeClipRect, {60, 30, 40, 10});   // a hole in it
    Rect(b, 0, 0, 100, 100);
    b.record(kWmfRestoreDc, {-1});
    Select(Brush(b, kBlue), 2);
    Rect(b, 0, 90, 100, 100);  // no clip any more
    const QImage image = Play(b);
    EXPECT_EQ(image.pixel(5, 5), kRed);
    EXPECT_EQ(image.pixel(75, 50), kWhite);  // right half clipped away
    EXPECT_EQ(image.pixel(20, 50), kWhite);  // the hole
    EXPECT_EQ(image.pixel(75, 95), kBlue);
}

// Each case draws the logical rectangle (left, top, right, bottom) after its mapping
// records and expects it at the device rectangle given (100 x 100 target, 1:1 frame).
TEST(WmfPlayerTest, MappingModesWindowsAndViewports) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, std::vector<int>>> records;
        uint16_t unitsPerInch;
        QRect logical;  // left, top, right, bottom as QRect(QPoint, QPoint)
        QRect device;
    };
    const int kText = 1, kLoMetric = 2, kHiMetric = 3, kTwips = 6, kIso = 7, kAniso = 8;
    const std::vector<Case> cases = {
        {"anisotropic window",
         {{kWmfSetMapMode, {kAniso}}, {kWmfSetWindowExt, {10, 10}}},
         96,
         {QPoint(0, 0), QPoint(5, 5)},
         {0, 0, 50, 50}},
        {"window origin",
         {{kWmfSetWindowOrg, {100, 100}}, {kWmfSetWindowExt, {10, 10}}},
         96,
         {QPoint(100, 100), QPoint(105, 105)},
         {0, 0, 50, 50}},
        {"window extent upwards",
         {{kWmfSetWindowOrg, {10, 0}}, {kWmfSetWindowExt, {-10, 10}}},
         96,
         {QPoint(0, 0), QPoint(5, 5)},
         {0, 50, 50, 50}},
        {"isotropic keeps the smaller scale",
         {{kWmfSetMapMode, {kIso}}, {kWmfSetWindowExt, {10, 20}}, {kWmfSetViewportExt, {100, 100}}},
         96,
         {QPoint(0, 0), QPoint(20, 10)},
         {0, 0, 100, 50}},
        {"text mode ignores extents",
         {{kWmfSetMapMode, {kText}}, {kWmfSetWindowExt, {10, 10}}},
         96,
         {QPoint(0, 0), QPoint(50, 50)},
         {0, 0, 50, 50}},
        {"viewport origin",
         {{kWmfSetViewportOrg, {50, 50}}},
         96,
         {QPoint(0, 0), QPoint(50, 50)},
         {50, 50, 50, 50}},
        {"scaled window",
         {{kWmfSetWindowExt, {10, 10}}, {kWmfScaleWindowExt, {1, 2, 1, 2}}},
         96,
         {QPoint(0, 0), QPoint(5, 5)},
         {0, 0, 25, 25}},
        {"offset window origin",
         {{kWmfSetWindowOrg, {10, 10}}, {kWmfOffsetWindowOrg, {-10, -10}}},
         96,
         {QPoint(0, 0), QPoint(50, 50)},
         {0, 0, 50, 50}},
        {"0.1 mm upwards",
         {{kWmfSetMapMode, {kLoMetric}}},
         254,
         {QPoint(0, 0), QPoint(50, -50)},
         {0, 0, 50, 50}},
        {"0.01 mm upwards",
         {{kWmfSetMapMode, {kHiMetric}}},
         254,
         {QPoint(0, 0), QPoint(500, -500)},
         {0, 0, 50, 50}},
        {"twips",
         {{kWmfSetMapMode, {kTwips}}},
         1440,
         {QPoint(0, 0), QPoint(50, -50)},
         {0, 0, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBuilder b = WmfBuilder().placeable(0, 0, 100, 100, c.unitsPerInch).objects(2);
        Fill(b, kRed);
        for (const auto& [function, words] : c.records) {
            LeBytes parameters;
            for (int word : words) parameters.u16(uint16_t(word));
            b.record(function, parameters.data());
        }
        Rect(b, c.logical.left(), c.logical.top(), c.logical.right(), c.logical.bottom());
        const QImage image = Play(b);
        // Probe 3 pixels inside and outside each edge of the expected rectangle.
        const QRect d = c.device;
        EXPECT_EQ(image.pixel(d.left() + 3, d.top() + 3), kRed);
        EXPECT_EQ(image.pixel(d.left() + d.width() - 4, d.top() + d.height() - 4), kRed);
        if (d.right() + 3 < 100) {
            EXPECT_EQ(image.pixel(d.right() + 3, d.top() + 3), kWhite);
        }
        if (d.bottom() + 3 < 100) {
            EXPECT_EQ(image.pixel(d.left() + 3, d.bottom() + 3), kWhite);
        }
        if (d.left() > 3) {
            EXPECT_EQ(image.pixel(d.left() - 3, d.top() + 3), kWhite);
        }
        if (d.top() > 3) {
            EXPECT_EQ(image.pixel(d.left() + 3, d.top() - 3), kWhite);
        }
    }
}

TEST(WmfPlayerTest, PolygonFillModes) {
    for (const int mode : {1, 2}) {  // ALTERNATE, WINDING
        WmfBuilder b = Canvas();
        Fill(b, kRed);
        b.record(kWmfSetPolyFillMode, {mode});
        // Two squares turning the same way, one inside the other.
        b.record(kWmfPolyPolygon, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90,  //
                                   30, 30, 70, 30, 70, 70, 30, 70});
        const QImage image = Play(b);
        EXPECT_EQ(image.pixel(20, 20), kRed);
        EXPECT_EQ(image.pixel(50, 50), mode == 1 ? kWhite : kRed) << "mode " << mode;
    }
}

TEST(WmfPlayerTest, HatchedBrushesAndTheBackgroundMode) {
    for (const int backgroundMode : {1, 2}) {  // TRANSPARENT, OPAQUE
        WmfBuilder b = Canvas();
        Select(Brush(b, kRed, 2, 4), 0);  // HS_CROSS
        Select(NullPen(b), 1);
        b.record(kWmfSetBkMode, {backgroundMode});
        b.record(kWmfSetBkColor, {ColourLow(kYellow), ColourHigh(kYellow)});
        Rect(b, 0, 0, 100, 100);
        const std::set<QRgb> colours = ColoursIn(Play(b), QRect(20, 20, 40, 40));
        EXPECT_TRUE(colours.count(kRed));
        EXPECT_EQ(colours.count(kYellow), backgroundMode == 2 ? 1u : 0u);
        EXPECT_EQ(colours.count(kWhite), backgroundMode == 1 ? 1u : 0u);
    }
}

TEST(WmfPlayerTest, PatternBrushes) {
    // A 2 x 2 DIB tile: red and blue in a checker.
    const std::vector<uint8_t> dib = test::PackedDib(2, 2, 24, 0, {},
                                                     {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0,  //
                                                      0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0, 0});
    LeBytes dibBrush;
    dibBrush.u16(5).u16(0).bytes(dib);  // BS_DIBPATTERN, DIB_RGB_COLORS
    // An 8 x 8 monochrome tile, alternate rows set: set bits background, clear bits text.
    LeBytes monoBrush;
    monoBrush.u16(0).u16(8).u16(8).u16(2).u8(1).u8(1).u32(0);
    for (int i = 0; i < 18; ++i) monoBrush.u8(0);
    for (int row = 0; row < 8; ++row) monoBrush.u8(row % 2 ? 0xFF : 0x00).u8(0);

    WmfBuilder b = Canvas();
    b.record(kWmfDibCreatePatternBrush, dibBrush.data());  // slot 0
    b.record(kWmfCreatePatternBrush, monoBrush.data());    // slot 1
    Select(b, 0);
    Select(NullPen(b), 2);
    Rect(b, 0, 0, 50, 100);
    Select(b, 1);
    b.record(kWmfSetTextColor, {ColourLow(kGreen), ColourHigh(kGreen)});
    b.record(kWmfSetBkColor, {ColourLow(kYellow), ColourHigh(kYellow)});
    Rect(b, 50, 0, 100, 100);
    const QImage image = Play(b);
    EXPECT_EQ(ColoursIn(image, QRect(10, 10, 20, 20)), (std::set<QRgb>{kRed, kBlue}));
    EXPECT_EQ(ColoursIn(image, QRect(60, 10, 20, 20)), (std::set<QRgb>{kGreen, kYellow}));
}

TEST(WmfPlayerTest, PieChordAndArcGoCounterClockwise) {
    for (const uint16_t function : {kWmfPie, kWmfChord}) {
        WmfBuilder b = Canvas();
        Fill(b, kRed);
        // From the right end of the horizontal axis to the top of the vertical one.
        b.record(function, {10, 50, 50, 90, 90, 90, 10, 10});
        const QImage image = Play(b);
        EXPECT_EQ(image.pixel(80, 30), kRed);
        EXPECT_EQ(image.pixel(30, 30), kWhite);
        EXPECT_EQ(image.pixel(30, 70), kWhite);
        EXPECT_EQ(image.pixel(70, 70), kWhite);
        if (function == kWmfPie) {
            EXPECT_EQ(image.pixel(55, 45), kRed);
        } else
            EXPECT_EQ(image.pixel(55, 45), kWhite);  // the chord cuts the centre off
    }
    WmfBuilder b = Canvas();
    Select(Pen(b, 0, 3, kBlue), 0);
    b.record(kWmfArc, {10, 50, 50, 90, 90, 90, 10, 10});
    const QImage image = Play(b);
    EXPECT_NE(image.pixel(78, 22), kWhite);  // on the top-right quarter of the circle
    EXPECT_EQ(image.pixel(22, 78), kWhite);
}

// R2_NOP draws nothing, R2_BLACK draws black whatever the brush, R2_XORPEN twice undoes.
TEST(WmfPlayerTest, MixModes) {
    struct Case {
        int rop2;
        int times;
        QRgb expected;
    };
    for (const Case& c : {Case{11, 1, kWhite}, Case{1, 1, kBlack}, Case{7, 1, 0xFF00FFFF},
                          Case{7, 2, kWhite}, Case{13, 1, kRed}}) {
        WmfBuilder b = Canvas();
        Fill(b, kRed);
        b.record(kWmfSetRop2, {c.rop2});
        for (int i = 0; i < c.times; ++i) Rect(b, 10, 10, 90, 90);
        EXPECT_EQ(Play(b).pixel(50, 50), c.expected) << "rop2 " << c.rop2 << " x" << c.times;
    }
}

// A 2 x 2 bottom-up DIB: bottom row red, green; top row blue, yellow.
std::vector<uint8_t> QuadDib() {
    return test::PackedDib(2, 2, 24, 0, {},
                           {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,  //
                            0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0, 0});
}

TEST(WmfPlayerTest, BitmapRecords) {
    struct Case {
        const char* name;
        uint16_t function;
        std::vector<int> words;  // after the raster operation
        QRgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const int srcCopyLow = 0x0020, srcCopyHigh = 0x00CC;
    const std::vector<Case> cases = {
        {"STRETCHDIB",
         kWmfStretchDib,
         {0, 2, 2, 0, 0, 100, 100, 0, 0},
         kBlue,
         kYellow,
         kRed,
         kGreen},
        {"STRETCHDIB mirrored",
         kWmfStretchDib,
         {0, 2, 2, 0, 0, 100, -100, 0, 100},
         kYellow,
         kBlue,
         kGreen,
         kRed},
        // Source rows of STRETCHDIB count from the bottom: row 0 is red and green.
        {"STRETCHDIB bottom row",
         kWmfStretchDib,
         {0, 1, 2, 0, 0, 100, 100, 0, 0},
         kRed,
         kGreen,
         kRed,
         kGreen},
        // DIBSTRETCHBLT counts from the top: row 0 is blue and yellow.
        {"DIBSTRETCHBLT top row",
         kWmfDibStretchBlt,
         {1, 2, 0, 0, 100, 100, 0, 0},
         kBlue,
         kYellow,
         kBlue,
         kYellow},
        // One to one in a 4 x 4 window: the bitmap fills the top-left quarter.
        {"DIBBITBLT", kWmfDibBitBlt, {0, 0, 2, 2, 0, 0}, kGreen, kWhite, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeBytes parameters;
        parameters.u16(srcCopyLow).u16(srcCopyHigh);
        for (int word : c.words) parameters.u16(uint16_t(word));
        parameters.bytes(QuadDib());
        WmfBuilder b = Canvas();
        if (c.function == kWmfDibBitBlt) b.record(kWmfSetWindowExt, {4, 4});
        b.record(c.function, parameters.data());
        const QImage image = Play(b);
        if (c.function == kWmfDibBitBlt) {
            EXPECT_EQ(image.pixel(12, 12), kBlue);
            EXPECT_EQ(image.pixel(37, 12), kYellow);
            EXPECT_EQ(image.pixel(12, 37), kRed);
            EXPECT_EQ(image.pixel(37, 37), kGreen);
        }
        EXPECT_EQ(image.pixel(25, 25), c.topLeft);
        EXPECT_EQ(image.pixel(75, 25), c.topRight);
        EXPECT_EQ(image.pixel(25, 75), c.bottomLeft);
        EXPECT_EQ(image.pixel(75, 75), c.bottomRight);
    }
}

TEST(WmfPlayerTest, RasterOperationsWithoutBitmap) {
    WmfBuilder b = Canvas();
    Fill(b, kRed);
    b.record(kWmfPatBlt, {0x0042, 0x0000, 50, 50, 0, 0});   // BLACKNESS, top-left
    b.record(kWmfPatBlt, {0x0021, 0x00F0, 50, 50, 0, 50});  // PATCOPY, top-right
    b.record(kWmfPatBlt, {0x0009, 0x0055, 50, 50, 50, 0});  // DSTINVERT on white
    // DIBBITBLT without a bitmap: nine words, one reserved; the brush is the source.
    b.record(kWmfDibBitBlt, {0x0021, 0x00F0, 0, 0, 0, 50, 50, 50, 50});
    const QImage image = Play(b);
    EXPECT_EQ(image.pixel(25, 25), kBlack);
    EXPECT_EQ(image.pixel(75, 25), kRed);
    EXPECT_EQ(image.pixel(25, 75), kBlack);
    EXPECT_EQ(image.pixel(75, 75), kRed);
}

// Unknown records, escapes and records too short for their parameters are passed over;
// the records after them still play.
TEST(WmfPlayerTest, UnknownAndShortRecordsAreSkipped) {
    WmfBuilder b = Canvas();
    b.record(0x0999, {1, 2, 3});
    b.record(kWmfEscape, {0x000F, 4, 0x1234, 0x5678});
    b.record(kWmfCreateBrushIndirect, {0});  // short: a brush of defaults takes slot 0
    Select(Brush(b, kRed), 1);
    Select(NullPen(b), 2);
    b.record(kWmfRectangle, {90, 90});                // short: nothing
    b.record(kWmfStretchDib, {0x20, 0xCC, 0, 2, 2});  // short: nothing
    Rect(b, 10, 10, 90, 90);
    EXPECT_EQ(Play(b).pixel(50, 50), kRed);
}

TEST(WmfPlayerTest, PaletteIndexColours) {
    WmfBuilder b = Canvas();
    LeBytes palette;
    palette.u16(0x300).u16(2).bytes({255, 0, 0, 0, 0, 0, 255, 0});  // red, blue
    b.record(kWmfCreatePalette, palette.data());                    // slot 0
    b.record(kWmfSelectPalette, {0});
    Select(b.record(kWmfCreateBrushIndirect, {0, 0x0001, 0x0100, 0}), 1);  // PALETTEINDEX(1)
    Select(NullPen(b), 2);
    Rect(b, 10, 10, 90, 90);
    EXPECT_EQ(Play(b).pixel(50, 50), kBlue);
}

TEST(WmfPlayerTest, RegionsClipAndFill) {
    // One scan from y 20 to 80 with two spans: 10..40 and 60..90.
    LeBytes region;
    region.u16(0).u16(6).u32(0).i16(0).i16(1).i16(4).i16(10).i16(20).i16(90).i16(80);
    region.u16(4).i16(20).i16(80).i16(10).i16(40).i16(60).i16(90).u16(4);
    WmfBuilder b = Canvas();
    b.record(kWmfCreateRegion, region.data());  // slot 0
    Brush(b, kBlue);                            // slot 1
    b.record(kWmfFillRegion, {0, 1});
    const QImage filled = Play(b);
    EXPECT_EQ(filled.pixel(25, 50), kBlue);
    EXPECT_EQ(filled.pixel(50, 50), kWhite);
    EXPECT_EQ(filled.pixel(75, 10), kWhite);

    Fill(b, kRed, 2, 3);
    b.record(kWmfSelectClipRegion, {0});
    Rect(b, 0, 0, 100, 100);
    const QImage clipped = Play(b);
    EXPECT_EQ(clipped.pixel(75, 50), kRed);
    EXPECT_EQ(clipped.pixel(50, 50), kWhite);
    EXPECT_EQ(clipped.pixel(75, 90), kWhite);
}

// Shadings come as many abutting polygons: at any scale no seam shows between them.
TEST(WmfPlayerTest, AbuttingPolygonsLeaveNoSeam) {
    WmfBuilder b = Canvas();
    Fill(b, kBlue);
    for (int x = 0; x < 100; x += 7) b.record(kWmfPolygon, {4, x, 10, x + 7, 10, x + 7, 90, x, 90});
    const QImage image = Play(b, QSize(73, 59));  // a scale that puts edges between pixels
    for (int x = 0; x < 73; ++x) ASSERT_EQ(image.pixel(x, 30), kBlue) << "x " << x;
}

// Drawing stays inside the target rectangle and leaves the painter as it found it.
TEST(WmfPlayerTest, DrawsOnlyInsideTheTarget) {
    WmfBuilder b = Canvas();
    Fill(b, kRed);
    Rect(b, -1000, -1000, 1000, 1000);
    WmfParseResult parsed = WmfDocument::Parse(b.build());
    ASSERT_TRUE(parsed.status.ok());
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::green, 3));
    parsed.document->draw(painter, QRectF(20, 20, 50, 50));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(image.pixel(40, 40), kRed);
    EXPECT_EQ(image.pixel(10, 40), kWhite);
    EXPECT_EQ(image.pixel(80, 80), kWhite);
}

}  // namespace
}  // namespace quire
