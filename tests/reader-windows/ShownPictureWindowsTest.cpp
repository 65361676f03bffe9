// The Windows reader's pictures: the shared bitmaps and metafiles load at their own sizes, and
// damaged ones (cut anywhere, sizes and offsets changed) are refused with a reason or drawn
// within their bytes, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
