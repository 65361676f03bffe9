// Unpacked items get file names of their own, however a book names them.
#include "quire/unpack/ItemFileNames.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quire
