// Unpacked items get file names of their own, however a book names them.
#include "quire/ItemFileNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quire {
namespace {

TEST(ItemFileNames, NamesAskedForAgainAreNumberedPastWhatIsTaken) {
    ItemFileNames names;
    names.Reserve("manifest.toml");
    EXPECT_EQ(names.Allocate("C:\\BOOK\\PIC.BMP", "chapter-1-picture.bmp"), "PIC.BMP");
    EXPECT_EQ(names.Allocate("PIC-3.BMP", "chapter-2-picture.bmp"), "PIC-3.BMP");
    EXPECT_EQ(names.Allocate("PIC.BMP", "chapter-3-picture.bmp"), "PIC-2.BMP");
    EXPECT_EQ(names.Allocate("PIC.BMP", "chapter-4-picture.bmp"), "PIC-4.BMP");
    EXPECT_EQ(names.Allocate("manifest.toml", "chapter-5.txt"), "manifest-2.toml");
    EXPECT_EQ(names.Allocate("..", "chapter-6.txt"), "chapter-6.txt");
    EXPECT_EQ(names.Allocate("", "chapter-6.txt"), "chapter-6-2.txt");
    EXPECT_EQ(names.Allocate("README", "chapter-7.txt"), "README");
    EXPECT_EQ(names.Allocate("README", "chapter-8.txt"), "README-2");
}

// A book whose every chapter names its picture alike: each copy gets the next number, and
// handing out many of them costs about as much as so many distinct names.
TEST(ItemFileNames, ThousandsOfItemsNamedAlikeGetDistinctNames) {
    ItemFileNames names;
    std::set<std::string> given;
    for (int i = 0; i < 200000; ++i) given.insert(names.Allocate("PIC.BMP", "picture.bmp"));
    EXPECT_EQ(given.size(), 200000u);
    EXPECT_EQ(given.count("PIC-200000.BMP"), 1u);
}

}  // namespace
}  // namespace quire
