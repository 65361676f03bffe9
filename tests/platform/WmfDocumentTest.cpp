#include "platform/pictures/metafile/WmfDocument.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/PictureTestSupport.h"
#include "platform/pictures/metafile/WmfFunction.h"

namespace quire {
namespace {

using test::WmfBuilder;

WmfParseResult Parse(const std::vector<uint8_t>& bytes) { return WmfDocument::Parse(bytes); }

std::vector<uint8_t> SharedFile(const char* name) {
    return test::ReadFileBytes(test::SharedTestData(QStringLiteral("wmf/") + name));
}

const char* const kSharedFiles[] = {"lo74-svg-shapes.wmf", "ink122-shapes.wmf",
                                    "derived-nonplaceable-lo74-svg-shapes.wmf"};

// Offsets of the records' size fields in a metafile, from its header on.
std::vector<size_t> RecordOffsets(const std::vector<uint8_t>& bytes) {
    size_t at = (bytes[0] == 0xD7 && bytes[1] == 0xCD) ? 22 + 18 : 18;
    std::vector<size_t> offsets;
    while (at + 6 <= bytes.size()) {
        offsets.push_back(at);
        const uint32_t words = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                               uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
        if (words < 3) break;
        at += size_t(words) * 2;
    }
    return offsets;
}

TEST(WmfDocumentTest, PlaceableSizeIsTheBoundingBoxAt96PixelsPerInch) {
    struct Case {
        int16_t left, top, right, bottom;
        uint16_t unitsPerInch;
        QSize size;
    };
    const Case cases[] = {
        {0, 0, 1440, 720, 1440, {96, 48}},
        {100, 200, 1540, 920, 1440, {96, 48}},  // the origin does not count
        {0, 0, 9856, 7210, 2540, {373, 273}},   // 372.5 rounds away from zero
        {1000, 1000, 0, 0, 1000, {96, 96}},     // a mirrored box has the same size
        {0, 0, 1, 1, 1440, {1, 1}},             // never 0: callers divide by it
    };
    for (const Case& c : cases) {
        WmfParseResult parsed =
            Parse(WmfBuilder().placeable(c.left, c.top, c.right, c.bottom, c.unitsPerInch).build());
        ASSERT_TRUE(parsed.status.ok()) << parsed.status.message();
        EXPECT_EQ(parsed.document->size(), c.size);
        EXPECT_TRUE(parsed.document->checksumValid());
    }
}

// Writers are known to get the sum wrong, and the box is still all a picture needs.
TEST(WmfDocumentTest, BadChecksumIsAcceptedAndReported) {
    WmfParseResult parsed = Parse(WmfBuilder().placeable(0, 0, 96, 96, 96, 1).build());
    ASSERT_TRUE(parsed.status.ok()) << parsed.status.message();
    EXPECT_FALSE(parsed.document->checksumValid());
    EXPECT_EQ(parsed.document->size(), QSize(96, 96));
}

TEST(WmfDocumentTest, PlainSizeIsTheWindowExtent) {
    WmfParseResult parsed = Parse(WmfBuilder()
                                      .record(kWmfSetWindowOrg, {-50, -100})
                                      .record(kWmfSetWindowExt, {-300, 400})  // y, x
                                      .record(kWmfRectangle, {10, 10, 0, 0})
                                      .build());
    ASSERT_TRUE(parsed.status.ok()) << parsed.status.message();
    EXPECT_EQ(parsed.document->size(), QSize(400, 300));
    EXPECT_FALSE(parsed.document->placeable());
}

TEST(WmfDocumentTest, RefusedHeaders) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> notMetafile = WmfBuilder().build();
    notMetafile[2] = 7;  // header size of 7 words
    std::vector<uint8_t> cutPlaceable = WmfBuilder().placeable(0, 0, 9, 9, 9).build();
    cutPlaceable.resize(15);
    const std::vector<Case> cases = {
        {"no units per inch", WmfBuilder().placeable(0, 0, 100, 100, 0).build(),
         "0 units per inch"},
        {"empty box", WmfBuilder().placeable(5, 0, 5, 100, 1440).build(), "bounding box is empty"},
        {"plain without extent", WmfBuilder().record(kWmfRectangle, {1, 1, 0, 0}).build(),
         "sets no window extent"},
        {"not a metafile header", notMetafile, "not a Windows metafile header"},
        {"placeable header cut", cutPlaceable, "placeable metafile header is cut off"},
        {"metafile header cut", std::vector<uint8_t>{1, 0, 9, 0, 0, 3}, "header is cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfParseResult parsed = Parse(c.bytes);
        ASSERT_FALSE(parsed.status.ok());
        EXPECT_EQ(parsed.document, nullptr);
        EXPECT_NE(parsed.status.message().find(c.message), std::string::npos)
            << parsed.status.message();
    }
}

// A record whose size is below the 3 words of its own header, or runs past the end of the
// file, ends the record list there; the records before it stay.
TEST(WmfDocumentTest, BadRecordSizesStopTheRecordList) {
    const std::vector<uint8_t> good = WmfBuilder()
                                          .placeable(0, 0, 100, 100, 96)
                                          .record(kWmfSaveDc, {})
                                          .record(kWmfRectangle, {9, 9, 1, 1})
                                          .record(kWmfRestoreDc, {-1})
                                          .build();
    const std::vector<size_t> offsets = RecordOffsets(good);
    ASSERT_EQ(offsets.size(), 4u);
    for (const uint32_t size : {0u, 1u, 2u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < 4; ++i) bad[offsets[1] + size_t(i)] = uint8_t(size >> (8 * i));
        WmfParseResult parsed = Parse(bad);
        ASSERT_TRUE(parsed.status.ok()) << parsed.status.message();
        EXPECT_EQ(parsed.document->records().size(), 1u) << "size " << size;
        EXPECT_TRUE(parsed.document->truncated());
    }
    WmfParseResult whole = Parse(good);
    EXPECT_EQ(whole.document->records().size(), 3u);
    EXPECT_FALSE(whole.document->truncated());
}

// Cut anywhere, a shared metafile loads with the records that are whole (or is refused
// when its header is cut) and draws without harm.
TEST(WmfDocumentTest, EveryCutOfASharedFileLoadsTheWholeRecords) {
    for (const char* name : kSharedFiles) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> whole = SharedFile(name);
        const std::vector<size_t> offsets = RecordOffsets(whole);
        ASSERT_GT(offsets.size(), 10u);
        std::vector<size_t> cuts = offsets;
        for (size_t offset : offsets) cuts.push_back(offset + 7);  // inside each record
        for (size_t cut : {size_t(0), size_t(10), size_t(21), size_t(30)}) cuts.push_back(cut);
        for (size_t cut : cuts) {
            if (cut >= whole.size()) continue;
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
            WmfParseResult parsed = Parse(part);
            if (!parsed.status.ok()) {
                // Only a cut header, or a plain file cut before its window extent is whole.
                const bool plain = whole[0] != 0xD7;
                EXPECT_LT(cut, plain ? offsets[6] : 40)
                    << "cut at " << cut << ": " << parsed.status.message();
                continue;
            }
            EXPECT_TRUE(parsed.document->truncated());
            const size_t complete = size_t(
                std::count_if(offsets.begin(), offsets.end(), [&](size_t at) { return at < cut; }));
            // The record that starts before the cut is whole only if it ends before it.
            EXPECT_GE(parsed.document->records().size() + 1, complete) << "cut at " << cut;
            EXPECT_LE(parsed.document->records().size(), complete);
            test::Render(*parsed.document, QSize(48, 36));
        }
    }
}

// Parameters set to the extremes of their range in every record of the shared files:
// drawing finishes without harm (sanitizer builds check the memory side).
TEST(WmfDocumentTest, ExtremeParametersInEveryRecordDrawSafely) {
    for (const char* name : {"ink122-shapes.wmf", "lo74-svg-shapes.wmf"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> whole = SharedFile(name);
        for (size_t offset : RecordOffsets(whole)) {
            for (size_t word = 0; word < 4; ++word) {
                const size_t at = offset + 6 + word * 2;
                if (at + 2 > whole.size()) continue;
                for (const uint16_t value : {0x7FFF, 0x8000, 0xFFFF}) {
                    std::vector<uint8_t> bytes = whole;
                    bytes[at] = uint8_t(value & 0xFF);
                    bytes[at + 1] = uint8_t(value >> 8);
                    WmfParseResult parsed = Parse(bytes);
                    if (parsed.status.ok()) test::Render(*parsed.document, QSize(40, 30));
                }
            }
        }
    }
}

TEST(WmfDocumentTest, HugeObjectCountAndPolygonCountsStayBounded) {
    std::vector<uint8_t> bytes = WmfBuilder()
                                     .placeable(0, 0, 100, 100, 96)
                                     .objects(0xFFFF)
                                     .record(kWmfCreateBrushIndirect, {0, 0, 0, 0})
                                     .record(kWmfSelectObject, {0})
                                     .record(kWmfPolygon, {0x7FFF, 0, 0, 50, 50, 0, 50})
                                     .record(kWmfPolyPolygon, {0xFFFF, 3, 3, 0, 0, 9, 9, 0, 9})
                                     .record(kWmfPolyline, {-1, 0, 0, 5, 5})
                                     .build();
    WmfParseResult parsed = Parse(bytes);
    ASSERT_TRUE(parsed.status.ok());
    EXPECT_EQ(parsed.document->objectCount(), 0xFFFF);
    const QImage image = test::Render(*parsed.document, QSize(100, 100));
    // The polygon draws with the points the record really holds.
    EXPECT_NE(image.pixel(10, 40), qRgb(255, 255, 255));
}

TEST(WmfDocumentTest, RecognisesMetafileStarts) {
    EXPECT_TRUE(WmfDocument::LooksLikeMetafile(SharedFile("ink122-shapes.wmf")));
    EXPECT_TRUE(
        WmfDocument::LooksLikeMetafile(SharedFile("derived-nonplaceable-lo74-svg-shapes.wmf")));
    const std::vector<uint8_t> text = {'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o',
                                       'r', 'l', 'd', '!', '!', '!', '!', '!', '!'};
    EXPECT_FALSE(WmfDocument::LooksLikeMetafile(text));
    EXPECT_FALSE(WmfDocument::LooksLikeMetafile({}));
}

}  // namespace
}  // namespace quire
