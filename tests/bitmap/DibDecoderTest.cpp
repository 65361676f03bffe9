// The bitmap decoder as both readers use it, without Qt: the shared bitmaps written by other
// programs decode whole, one picture stored in different forms decodes to the same pixels, and
// damaged files end in an error with a message or a picture of the header's size.
#include "bitmap/DibDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quire {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const fs::path kShared = fs::path(QUIRE_SHARED_TESTDATA) / "bmp";

TEST(DibDecoderTest, SharedBitmapsDecodeWholeAndOpaque) {
    int decoded = 0;
    for (const auto& entry : fs::directory_iterator(kShared)) {
        if (entry.path().extension() != ".bmp") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const DibDecodeResult result = DibDecoder::DecodeFile(ReadBytes(entry.path()));
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        EXPECT_FALSE(result.partial);
        EXPECT_FALSE(result.pixels.hasAlpha());
        EXPECT_EQ(result.pixels.width(), 61);
        EXPECT_EQ(result.pixels.height(), 37);
        EXPECT_EQ(result.pixels.pixels().size(), size_t(61 * 37));
        const auto& pixels = result.pixels.pixels();
        EXPECT_TRUE(
            std::all_of(pixels.begin(), pixels.end(), [](Argb p) { return AlphaOf(p) == 255; }));
        ++decoded;
    }
    EXPECT_GE(decoded, 9);
}

// The same picture as another program stored it in other forms: an OS/2 core header against
// a Windows one, RLE8 against plain 8-bit rows of an OS/2 file.
TEST(DibDecoderTest, OnePictureInOtherFormsDecodesAlike) {
    for (const auto& [a, b] : {std::pair{"os2-24.bmp", "rgb24.bmp"}, {"os2-8.bmp", "rle8.bmp"}}) {
        SCOPED_TRACE(std::string(a) + " against " + b);
        const DibDecodeResult first = DibDecoder::DecodeFile(ReadBytes(kShared / a));
        const DibDecodeResult second = DibDecoder::DecodeFile(ReadBytes(kShared / b));
        ASSERT_TRUE(first.status.ok() && second.status.ok());
        EXPECT_EQ(first.pixels.pixels(), second.pixels.pixels());
    }
}

TEST(DibDecoderTest, DamagedBitmapsFailWithAMessageOrDecodeAtTheirSize) {
    for (const char* name : {"bmp1.bmp", "bmp4.bmp", "rle8.bmp", "os2-4.bmp", "rgb24.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> good = ReadBytes(kShared / name);
        const auto check = [](const std::vector<uint8_t>& bytes) {
            const DibDecodeResult result = DibDecoder::DecodeFile(bytes);
            if (!result.status.ok()) {
                EXPECT_FALSE(result.status.message().empty());
                EXPECT_TRUE(result.pixels.empty());
                return;
            }
            EXPECT_EQ(result.pixels.pixels().size(),
                      size_t(result.pixels.width()) * size_t(result.pixels.height()));
        };
        for (size_t cut = 0; cut < good.size(); cut += cut < 200 ? 1 : 37)
            check(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        for (size_t at = 2; at + 1 < std::min<size_t>(good.size(), 60); at += 2) {
            for (uint16_t value : {uint16_t(0), uint16_t(0xFFFF), uint16_t(0x8000), uint16_t(1)}) {
                std::vector<uint8_t> bad = good;
                bad[at] = uint8_t(value & 0xFF);
                bad[at + 1] = uint8_t(value >> 8);
                check(bad);
            }
        }
    }
}

}  // namespace
}  // namespace quire
