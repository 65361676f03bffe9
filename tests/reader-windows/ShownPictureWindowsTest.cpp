// The Windows reader's pictures: the shared bitmaps and metafiles load at their own sizes, PNG,
// JPEG and GIF through the system's decoders show the same pixels, and
// damaged ones (cut anywhere, sizes and offsets changed) are refused with a reason or drawn
// within their bytes, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "bitmap/DibDecoder.h"
#include "reader-windows/ShownPicture.h"
#include "runtime/FileSystem.h"

namespace quire {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShownPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / "quire-shown-picture-test";
        fs::create_directories(dir_);
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateCompatibleBitmap(dc_, 64, 64);
        old_ = ::SelectObject(dc_, bitmap_);
    }
    void TearDown() override {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
        fs::remove_all(dir_);
    }
    // Loads bytes as a work file would hold them and draws what loaded.
    bool LoadAndDraw(const std::string& bytes, ShownPicture& picture) {
        const fs::path path = dir_ / "chapter.BMP";
        std::ofstream(path, std::ios::binary) << bytes;
        const bool loaded = picture.Load(path.string());
        const RECT target{0, 0, 64, 64};
        picture.Draw(dc_, target);
        return loaded;
    }

    fs::path dir_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(ShownPictureTest, SharedPicturesLoadAtTheirSizes) {
    const fs::path shared = QUIRE_SHARED_TESTDATA;
    int loaded = 0;
    for (const char* folder : {"bmp", "wmf"}) {
        for (const auto& entry : fs::directory_iterator(shared / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".bmp" && ext != ".wmf") continue;
            SCOPED_TRACE(entry.path().filename().string());
            ShownPicture picture;
            ASSERT_TRUE(LoadAndDraw(ReadBytes(entry.path()), picture)) << picture.reason();
            EXPECT_GT(picture.width(), 0);
            EXPECT_GT(picture.height(), 0);
            EXPECT_EQ(picture.metafile(), ext == ".wmf");
            ++loaded;
        }
    }
    EXPECT_GE(loaded, 10);
}

TEST_F(ShownPictureTest, DamagedPicturesAreRefusedOrDrawnWithinTheirBytes) {
    const fs::path shared = QUIRE_SHARED_TESTDATA;
    for (const char* name : {"bmp/bmp8.bmp", "bmp/rle8.bmp", "bmp/os2-8.bmp", "bmp/rgb24.bmp",
                             "wmf/ink122-shapes.wmf"}) {
        const std::string good = ReadBytes(shared / name);
        SCOPED_TRACE(name);
        // Cut at every length up to the pixels, then in coarse steps.
        for (size_t cut = 0; cut < good.size(); cut += cut < 200 ? 1 : 97) {
            ShownPicture picture;
            if (!LoadAndDraw(good.substr(0, cut), picture)) {
                EXPECT_FALSE(picture.reason().empty());
            }
        }
        // Every size and offset field of the headers set to extreme values.
        for (size_t at = 2; at < std::min<size_t>(good.size(), 60); at += 2) {
            for (uint16_t value : {uint16_t(0), uint16_t(0xFFFF), uint16_t(0x8000), uint16_t(1)}) {
                std::string bad = good;
                bad[at] = char(value & 0xFF);
                bad[at + 1] = char(value >> 8);
                ShownPicture picture;
                if (!LoadAndDraw(bad, picture)) {
                    EXPECT_FALSE(picture.reason().empty());
                }
            }
        }
    }
}

// The pixels of a picture drawn at its own size onto white, as 0x00RRGGBB, top row first.
std::vector<uint32_t> DrawnPixels(const ShownPicture& picture) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP target = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, target);
    const RECT all{0, 0, picture.width(), picture.height()};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    picture.Draw(dc, all);
    ::GdiFlush();
    const auto* first = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(first, first + size_t(picture.width()) * picture.height());
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// CRC-32 of PNG chunks, for pictures whose header the test changes.
uint32_t Crc32(const std::string& bytes, size_t from, size_t to) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = from; i < to; ++i) {
        crc ^= uint8_t(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// PNG, JPEG and GIF written by other programs decode through the system to the pixels of the
// same picture as a bitmap (JPEG within its loss).
TEST_F(ShownPictureTest, PngJpegAndGifShowTheBitmapsPixels) {
    const fs::path shared = QUIRE_SHARED_TESTDATA;
    const fs::path ours = fs::path(QUIRE_SHARED_TESTDATA).parent_path() / "pictures";
    struct Case {
        fs::path bitmap, other;
        int tolerance;  // the largest mean difference of a channel, of 255
    };
    for (const Case& c : {Case{shared / "bmp/rgb24.bmp", shared / "bmp/rgb24.ref.png", 0},
                          Case{shared / "bmp/bmp8.bmp", shared / "bmp/bmp8.ref.png", 0},
                          Case{shared / "bmp/bmp4.bmp", shared / "bmp/bmp4.ref.png", 0},
                          Case{shared / "bmp/bmp8.bmp", ours / "bmp8.gif", 0},
                          Case{shared / "bmp/rgb24.bmp", shared / "jpeg/rgb24.jpg", 8}}) {
        SCOPED_TRACE(c.other.filename().string());
        ShownPicture bitmap, other;
        ASSERT_TRUE(LoadAndDraw(ReadBytes(c.bitmap), bitmap)) << bitmap.reason();
        ASSERT_TRUE(LoadAndDraw(ReadBytes(c.other), other)) << other.reason();
        ASSERT_EQ(other.width(), bitmap.width());
        ASSERT_EQ(other.height(), bitmap.height());
        EXPECT_FALSE(other.metafile());
        const std::vector<uint32_t> want = DrawnPixels(bitmap), got = DrawnPixels(other);
        uint64_t difference = 0;
        for (size_t i = 0; i < want.size(); ++i)
            for (int shift : {0, 8, 16})
                difference += std::abs(int(want[i] >> shift & 0xFF) - int(got[i] >> shift & 0xFF));
        EXPECT_LE(difference, uint64_t(c.tolerance) * want.size() * 3);
    }
}

// Every shared bitmap (paletted, 24-bit, RLE, OS/2 headers) is drawn with exactly the pixels
// the Linux reader shows: those of its reference picture, which the Linux decoder tests hold
// it to, here decoded by the system's PNG decoder; and the drawing adds nothing of its own to
// what the shared decoder gave.
TEST_F(ShownPictureTest, SharedBitmapsDrawTheLinuxDecodersPixels) {
    const fs::path shared = fs::path(QUIRE_SHARED_TESTDATA) / "bmp";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(shared)) {
        if (entry.path().extension() != ".bmp") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(entry.path());
        ShownPicture bitmap, reference;
        ASSERT_TRUE(LoadAndDraw(bytes, bitmap)) << bitmap.reason();
        fs::path referencePath = entry.path();
        referencePath.replace_extension(".ref.png");
        ASSERT_TRUE(LoadAndDraw(ReadBytes(referencePath), reference)) << reference.reason();
        ASSERT_EQ(bitmap.width(), reference.width());
        ASSERT_EQ(bitmap.height(), reference.height());
        const std::vector<uint32_t> drawn = DrawnPixels(bitmap);
        EXPECT_EQ(drawn, DrawnPixels(reference));

        const DibDecodeResult decoded = DibDecoder::DecodeFile(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
        std::vector<uint32_t> ours = decoded.pixels.pixels();
        for (uint32_t& p : ours) p &= 0xFFFFFF;
        EXPECT_EQ(drawn, ours);
        ++compared;
    }
    EXPECT_GE(compared, 9);
}

// Where a picture is transparent the window's own colour shows (white here), and only there.
TEST_F(ShownPictureTest, TransparentPartsShowWhatIsBehind) {
    const fs::path shared = QUIRE_SHARED_TESTDATA;
    const fs::path ours = fs::path(QUIRE_SHARED_TESTDATA).parent_path() / "pictures";
    ShownPicture bitmap, transparent;
    ASSERT_TRUE(LoadAndDraw(ReadBytes(shared / "bmp/bmp8.bmp"), bitmap)) << bitmap.reason();
    ASSERT_TRUE(LoadAndDraw(ReadBytes(ours / "bmp8-transparent.gif"), transparent))
        << transparent.reason();
    const std::vector<uint32_t> want = DrawnPixels(bitmap), got = DrawnPixels(transparent);
    ASSERT_EQ(got.size(), want.size());
    size_t seeThrough = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        EXPECT_EQ(got[i], 0xFFFFFFu) << "pixel " << i;
        ++seeThrough;
    }
    EXPECT_GT(seeThrough, 0u);
    EXPECT_LT(seeThrough, want.size() / 4);
}

TEST_F(ShownPictureTest, DamagedPngJpegAndGifAreRefusedOrDrawnWithinTheirBytes) {
    const fs::path shared = QUIRE_SHARED_TESTDATA;
    const fs::path ours = fs::path(QUIRE_SHARED_TESTDATA).parent_path() / "pictures";
    for (const fs::path& path :
         {shared / "bmp/rgb24.ref.png", shared / "jpeg/rgb24.jpg", ours / "bmp8.gif"}) {
        const std::string good = ReadBytes(path);
        SCOPED_TRACE(path.filename().string());
        for (size_t cut = 0; cut < good.size(); cut += cut < 64 ? 1 : 61) {
            ShownPicture picture;
            if (!LoadAndDraw(good.substr(0, cut), picture)) {
                EXPECT_FALSE(picture.reason().empty());
            }
        }
        for (size_t at = 6; at < 40; ++at) {
            std::string bad = good;
            bad[at] = char(~bad[at]);
            ShownPicture picture;
            if (!LoadAndDraw(bad, picture)) {
                EXPECT_FALSE(picture.reason().empty());
            }
        }
    }
    // A picture whose header claims more pixels than a picture may have is refused (the
    // header's checksum made right, so only the size is wrong): by its size before its pixels
    // are decoded where the decoder reads the header alone, as Windows' does; Wine's decodes
    // the pixels at once and fails on the missing rows.
    std::string huge = ReadBytes(shared / "bmp/rgb24.ref.png");
    for (size_t at : {16, 20}) {
        const char big[4] = {0, 0, char(0x40), 0};  // 16384
        huge.replace(at, 4, big, 4);
    }
    const uint32_t crc = Crc32(huge, 12, 29);
    for (int k = 0; k < 4; ++k) huge[29 + k] = char(crc >> (24 - 8 * k));
    ShownPicture picture;
    EXPECT_FALSE(LoadAndDraw(huge, picture));
    EXPECT_TRUE(picture.reason() == "the picture is too large" ||
                picture.reason() == "the PNG data cannot be decoded")
        << picture.reason();
}

// A metafile as a writer lays it out: the 9-word header, the records given (each as its
// function and parameter words), and the end record.
std::string Metafile(const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records) {
    std::string out;
    const auto word = [&out](uint32_t v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    for (uint32_t v : {1u, 9u, 0x300u, 0u, 0u, 0u, 0u, 0u, 0u}) word(v);
    for (const auto& [function, params] : records) {
        word(uint32_t(3 + params.size()) & 0xFFFF);
        word(uint32_t(3 + params.size()) >> 16);
        word(function);
        for (uint16_t p : params) word(p);
    }
    for (uint32_t v : {3u, 0u, 0u}) word(v);
    const uint32_t words = uint32_t(out.size() / 2);
    out[6] = char(words & 0xFF);
    out[7] = char(words >> 8);
    return out;
}

// The system's player trusts a metafile's header and counts, so what it is given is checked
// first: a header that sends it elsewhere, records that run past the bytes or count more than
// they hold are refused; a header understating its records is mended.
TEST_F(ShownPictureTest, MetafilesTheSystemWouldMisreadAreRefused) {
    const std::vector<uint16_t> extent{100, 100};
    const std::string good = Metafile({{0x020C, extent}, {0x0324, {2, 0, 0, 50, 50}}});
    std::string hugeHeader = good;
    hugeHeader[2] = char(0xFF);
    hugeHeader[3] = char(0xFF);
    std::string understated = good;
    understated[6] = 9;  // only the header
    understated[7] = 0;
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"good", good, true},
        {"header size sends the player away", hugeHeader, false},
        {"no end record", good.substr(0, good.size() - 6), false},
        {"polygon counts more points than it holds", Metafile({{0x0324, {60000, 0, 0}}}), false},
        {"text counts more characters than it holds", Metafile({{0x0521, {5000, 0x4141}}}), false},
        {"a record runs past the bytes", Metafile({{0x020C, extent}}).substr(0, 22), false},
        {"header understates the records", understated, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShownPicture picture;
        EXPECT_EQ(LoadAndDraw(c.bytes, picture), c.loads) << picture.reason();
        if (!c.loads) {
            EXPECT_FALSE(picture.reason().empty());
        }
    }
}

TEST_F(ShownPictureTest, OtherFilesAreRefusedWithAReason) {
    for (const std::string& bytes : {std::string(), std::string("GIF89a"), std::string(100, 'x')}) {
        ShownPicture picture;
        EXPECT_FALSE(LoadAndDraw(bytes, picture));
        EXPECT_FALSE(picture.reason().empty());
        EXPECT_TRUE(picture.empty());
    }
}

}  // namespace
}  // namespace quire
