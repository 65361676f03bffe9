// Metafile text: character sets, font height, alignment, escapement, spacing, background.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "platform/PictureTestSupport.h"
#include "platform/pictures/metafile/WmfDocument.h"
#include "platform/pictures/metafile/WmfFunction.h"
#include "platform/pictures/metafile/WmfTextCodec.h"

namespace quire {
namespace {

using test::LeBytes;
using test::WmfBuilder;

TEST(WmfTextTest, TextBytesFollowTheFontCharacterSet) {
    struct Case {
        uint8_t charset;
        std::vector<uint8_t> bytes;
        QString text;
    };
    const Case cases[] = {
        {0, {0x80, 0xC4, 0xE9, 0x93}, QString::fromUtf8("€Äé“")},  // ANSI: Windows-1252
        {1, {0x80, 0x9F}, QString::fromUtf8("€Ÿ")},                // DEFAULT: the same
        {204, {0xC0, 0xFF}, QString::fromUtf8("Ая")},              // RUSSIAN: 1251
        {161, {0xC1}, QString::fromUtf8("Α")},                     // GREEK: 1253
        {238, {0x8A, 0xB9}, QString::fromUtf8("Šą")},              // EASTEUROPE: 1250
        {128, {0x82, 0xA0}, QString::fromUtf8("あ")},              // SHIFTJIS
        {2, {0x61, 0xE1}, QString::fromUtf8("aá")},                // SYMBOL: byte for byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(WmfTextCodec::Decode(c.bytes, c.charset), c.text) << int(c.charset);
}

struct Font {
    int height = -20;
    int escapement = 0;
    uint8_t charset = 0;
    int width = 0;  // average character width; 0: the face's own
    int weight = 400;
    std::string face = "Arial";
};

WmfBuilder& CreateFont(WmfBuilder& b, const Font& font) {
    LeBytes f;
    f.i16(int16_t(font.height)).i16(int16_t(font.width)).i16(int16_t(font.escapement));
    f.i16(0).i16(int16_t(font.weight));
    f.u8(0).u8(0).u8(0).u8(font.charset).u8(0).u8(0).u8(0).u8(0x22);
    for (char c : font.face) f.u8(uint8_t(c));
    f.u8(0);
    return b.record(kWmfCreateFontIndirect, f.data());
}

std::vector<uint8_t> TextOut(const std::string& text, int x, int y) {
    LeBytes t;
    t.i16(int16_t(text.size()));
    for (char c : text) t.u8(uint8_t(c));
    if (text.size() % 2) t.u8(0);
    t.i16(int16_t(y)).i16(int16_t(x));
    return t.take();
}

// Text drawn on a 100 x 100 picture, 1:1, after the given set-up records.
QImage DrawText(const Font& font, const std::vector<std::pair<uint16_t, std::vector<int>>>& setup,
                const std::vector<std::vector<uint8_t>>& texts, uint16_t function = kWmfTextOut) {
    WmfBuilder b = WmfBuilder().placeable(0, 0, 100, 100, 96).objects(1);
    CreateFont(b, font).record(kWmfSelectObject, {0});
    b.record(kWmfSetBkMode, {1});
    for (const auto& [f, words] : setup) {
        LeBytes p;
        for (int w : words) p.u16(uint16_t(w));
        b.record(f, p.data());
    }
    for (const auto& text : texts) b.record(function, text);
    WmfParseResult parsed = WmfDocument::Parse(b.build());
    EXPECT_TRUE(parsed.status.ok());
    return test::Render(*parsed.document, QSize(100, 100));
}

QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(WmfTextTest, HeightAndAlignment) {
    // TA_BASELINE | TA_CENTER at (50, 50): centred on x 50, standing on y 50. A capital H
    // of a 40-pixel character height is some 29 pixels tall.
    const QRect box =
        InkBox(DrawText({-40}, {{kWmfSetTextAlign, {24 | 6}}}, {TextOut("HH", 50, 50)}));
    EXPECT_NEAR(box.center().x(), 50, 3);
    EXPECT_NEAR(box.bottom(), 49, 2);
    EXPECT_NEAR(box.height(), 29, 4);
    // TA_TOP | TA_LEFT (the default): hanging from the point.
    const QRect top = InkBox(DrawText({-40}, {}, {TextOut("H", 10, 10)}));
    EXPECT_NEAR(top.left(), 12, 3);
    EXPECT_GT(top.top(), 10);
    EXPECT_LT(top.top(), 20);
    // A positive height is the cell height, ascent plus descent: a smaller H.
    const QRect cell = InkBox(DrawText({40}, {}, {TextOut("H", 10, 10)}));
    EXPECT_LT(cell.height(), top.height());
    EXPECT_GT(cell.height(), top.height() * 2 / 3);
}

TEST(WmfTextTest, EscapementTurnsTheLine) {
    const QRect flat = InkBox(DrawText({-20}, {}, {TextOut("HHHH", 20, 60)}));
    const QRect turned = InkBox(DrawText({-20, 900}, {}, {TextOut("HHHH", 20, 90)}));
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_LT(turned.bottom(), 91);  // up from the point: counter-clockwise
}

TEST(WmfTextTest, UpdateCurrentPositionMovesOnAfterEachText) {
    const QRect once = InkBox(
        DrawText({-20}, {{kWmfMoveTo, {10, 10}}, {kWmfSetTextAlign, {1}}}, {TextOut("HH", 0, 0)}));
    const QRect twice = InkBox(DrawText({-20}, {{kWmfMoveTo, {10, 10}}, {kWmfSetTextAlign, {1}}},
                                        {TextOut("HH", 0, 0), TextOut("HH", 0, 0)}));
    EXPECT_GE(once.left(), 10);
    EXPECT_NEAR(twice.width(), 2 * once.width(), 6);
}

TEST(WmfTextTest, ExtTextOutAdvancesOpaqueRectangleAndBackground) {
    // Two bars 40 units apart by the record's own advances.
    LeBytes spaced;
    spaced.i16(10).i16(10).i16(2).u16(0).u8('I').u8('I').i16(40).i16(0);
    const QImage image = DrawText({-20}, {}, {spaced.take()}, kWmfExtTextOut);
    EXPECT_NEAR(InkBox(image).width(), 42, 4);
    // ETO_OPAQUE fills its rectangle with the background colour, text or not.
    LeBytes opaque;
    opaque.i16(10).i16(10).i16(0).u16(2).i16(60).i16(60).i16(90).i16(90);
    const QImage filled =
        DrawText({-20}, {{kWmfSetBkColor, {0xFF00, 0}}}, {opaque.take()}, kWmfExtTextOut);
    EXPECT_EQ(filled.pixel(75, 75), qRgb(0, 255, 0));
    EXPECT_EQ(filled.pixel(50, 50), qRgb(255, 255, 255));
    // The opaque background mode fills the text's cell.
    const QImage cell = DrawText({-20}, {{kWmfSetBkMode, {2}}, {kWmfSetBkColor, {0xFF00, 0}}},
                                 {TextOut("x", 10, 10)});
    EXPECT_EQ(cell.pixel(11, 11), qRgb(0, 255, 0));
}

TEST(WmfTextTest, AWidthStretchesTheGlyphsHoweverFar) {
    // Stretched glyphs under 64 pixels come from bitmaps, wider ones are filled as outlines;
    // a bold serif 56 pixels high stretched to 40 times its width once crashed the reader
    // (glyphs some 2,000 pixels wide). An H centred on the picture, standing on its middle.
    const auto inkWidth = [](const Font& font) {
        return InkBox(DrawText(font, {{kWmfSetTextAlign, {24 | 6}}}, {TextOut("H", 50, 50)}))
            .width();
    };
    const int plain = inkWidth({-20});
    struct Case {
        Font font;
        int atLeast;
    };
    const Case cases[] = {
        {{-20, 0, 0, 20}, plain + 4},
        {{-40, 0, 0, 60}, 3 * plain},
        {{-56, 0, 0, 2000, 700, "Times New Roman"}, 100},  // across the whole picture
    };
    for (const Case& c : cases)
        EXPECT_GE(inkWidth(c.font), c.atLeast) << c.font.height << " " << c.font.width;
}

TEST(WmfTextTest, CharacterSetChangesTheGlyphs) {
    // 0xC0 is À in Windows-1252 and А (Cyrillic) in Windows-1251: the accent shows.
    const QRect latin = InkBox(DrawText({-40, 0, 0}, {}, {TextOut("\xC0", 20, 20)}));
    const QRect cyrillic = InkBox(DrawText({-40, 0, 204}, {}, {TextOut("\xC0", 20, 20)}));
    EXPECT_LT(latin.top(), cyrillic.top() - 3);
}

}  // namespace
}  // namespace quire
