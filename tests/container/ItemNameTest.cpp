/*
 * Table tests for the name helpers: whether a name counts as present, its last path component, its
 * extension, and the work-file names made for pictures and music. They also cover how
 * SafeWorkFileName rewrites names that cannot serve as a file name.
 */
#include "container/BookNames.h"
#include "container/ItemName.h"

#include <gtest/gtest.h>

#include <string>

namespace quire {
namespace {

TEST(ItemName, PresenceFinalComponentAndExtension) {
    const struct {
        std::string name;
        bool present;
        std::string component;
        std::string extension;
        // Both work names keep at most three characters after the dot ("PHOTO.JPEG" gives
        // "chapter.JPE"); the music name also upper-cases a-z.
        std::string pictureWork;
        std::string musicWork;
    } cases[] = {
        {"[none]", false, "[none]", "", "chapter", "chapter"},
        {"", false, "", "", "chapter", "chapter"},
        {"BACK.BMP", true, "BACK.BMP", ".BMP", "chapter.BMP", "chapter.BMP"},
        {"back.bmp", true, "back.bmp", ".bmp", "chapter.bmp", "chapter.BMP"},
        {"tune.mid", true, "tune.mid", ".mid", "chapter.mid", "chapter.MID"},
        {"PHOTO.JPEG", true, "PHOTO.JPEG", ".JPEG", "chapter.JPE", "chapter.JPE"},
        {"C:\\ART\\SEA.WMF", true, "SEA.WMF", ".WMF", "chapter.WMF", "chapter.WMF"},
        {"D:sea.wmf", true, "sea.wmf", ".wmf", "chapter.wmf", "chapter.WMF"},
        // A "." only in a directory part: present, but with no extension.
        {"C:\\ART.OLD\\SEA", true, "SEA", "", "chapter", "chapter"},
        {"a.b.c", true, "a.b.c", ".c", "chapter.c", "chapter.C"},
        {"NAME.", true, "NAME.", ".", "chapter.", "chapter."},
        {"x.\xE9t\xE9", true, "x.\xE9t\xE9", ".\xE9t\xE9", "chapter.\xE9t\xE9",
         "chapter.\xE9T\xE9"},  // only a-z are upper-cased
    };
    // "[none]" and the empty name are absent, yet every helper still answers: no extension and the
    // bare name "chapter".
    for (const auto& c : cases) {
        EXPECT_EQ(IsPresent(c.name), c.present) << c.name;
        EXPECT_EQ(FinalPathComponent(c.name), c.component) << c.name;
        EXPECT_EQ(NameExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(PictureWorkName(c.name), c.pictureWork) << c.name;
        EXPECT_EQ(MusicWorkName(c.name), c.musicWork) << c.name;
    }
}

TEST(ItemName, SafeWorkFileName) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"BELL.WAV", "BELL.WAV"}, {"", "_"},      {".", "_"}, {"..", "_"},
        {"...", "..."},           {"a/b", "a_b"}, {"/", "_"}, {std::string("a\0b", 3), "a_b"},
        {"C:x", "C:x"},  // not a separator here: WorkFilePath has already cut there
    };
    // Empty, "." and ".." become "_", and '/' or a NUL byte becomes '_', while "..." is kept as it
    // is.
    for (const auto& c : cases) EXPECT_EQ(SafeWorkFileName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quire
