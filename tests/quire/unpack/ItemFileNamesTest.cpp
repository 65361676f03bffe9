// Unpacked items get file names of their own, however a book names them.
#include "quire/unpack/ItemFileNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

// Asks for a name and makes its file, as unpacking does.
std::string Take(ItemFileNames& names, const test::TempDir& dir, std::string_view bookName,
                 const std::string& fallback) {
    std::string name = names.Allocate(bookName, fallback);
    std::ofstream(dir.path() + "/" + name) << "x";
    return name;
}

TEST(ItemFileNames, NamesAskedForAgainAreNumberedPastWhatIsTaken) {
    test::TempDir dir;
    ItemFileNames names(dir.path());
    names.Reserve("manifest.toml");
    std::filesystem::create_directory(dir.path() + "/Sub");
    EXPECT_EQ(Take(names, dir, "C:\\BOOK\\PIC.BMP", "chapter-1-picture.bmp"), "PIC.BMP");
    EXPECT_EQ(Take(names, dir, "PIC-3.BMP", "chapter-2-picture.bmp"), "PIC-3.BMP");
    EXPECT_EQ(Take(names, dir, "PIC.BMP", "chapter-3-picture.bmp"), "PIC-2.BMP");
    EXPECT_EQ(Take(names, dir, "PIC.BMP", "chapter-4-picture.bmp"), "PIC-4.BMP");
    EXPECT_EQ(Take(names, dir, "manifest.toml", "chapter-5.txt"), "manifest-2.toml");
    EXPECT_EQ(Take(names, dir, "..", "chapter-6.txt"), "chapter-6.txt");
    EXPECT_EQ(Take(names, dir, "", "chapter-6.txt"), "chapter-6-2.txt");
    EXPECT_EQ(Take(names, dir, "README", "chapter-7.txt"), "README");
    EXPECT_EQ(Take(names, dir, "README", "chapter-8.txt"), "README-2");
    EXPECT_EQ(Take(names, dir, "Sub", "chapter-9.txt"), "Sub-2");
}

// A book whose every chapter names its picture alike: each copy gets the next number, and
// handing out many of them costs about as much as so many distinct names.
TEST(ItemFileNames, ThousandsOfItemsNamedAlikeGetDistinctNames) {
    test::TempDir dir;
    ItemFileNames names(dir.path());
    std::set<std::string> given;
    for (int i = 0; i < 20000; ++i) given.insert(Take(names, dir, "PIC.BMP", "picture.bmp"));
    EXPECT_EQ(given.size(), 20000u);
    EXPECT_EQ(given.count("PIC-20000.BMP"), 1u);
}

// Past the names remembered (65,536 in use, 16 here), a name is forgotten while it still has
// thousands of copies: its next copy finds a free number in a few dozen look-ups, not one per
// copy (which made unpacking a large book quadratic).
TEST(ItemFileNames, AForgottenNameWithManyCopiesCostsFewLookUps) {
    test::TempDir dir;
    ItemFileNames names(dir.path(), /*numbersKept=*/16);
    char name[32];
    for (int i = 0; i < 16; ++i) {  // fills the memory of repeated names
        std::snprintf(name, sizeof name, "N%05d.BMP", i);
        Take(names, dir, name, "picture.bmp");
        Take(names, dir, name, "picture.bmp");
    }
    for (int i = 0; i < 2000; ++i) Take(names, dir, "A.BMP", "picture.bmp");
    // Each new repeated name forgets the first remembered, which is A.BMP's.
    const size_t before = names.lookUps();
    std::set<std::string> given;
    for (int i = 0; i < 500; ++i) {
        std::snprintf(name, sizeof name, "Z%05d.BMP", i);
        Take(names, dir, name, "picture.bmp");
        Take(names, dir, name, "picture.bmp");
        given.insert(Take(names, dir, "A.BMP", "picture.bmp"));
    }
    EXPECT_EQ(given.size(), 500u);
    EXPECT_EQ(given.count("A.BMP"), 0u);
    EXPECT_LT(names.lookUps() - before, size_t(500 * 60)) << "look-ups for 1500 names";
}

}  // namespace
}  // namespace quire
