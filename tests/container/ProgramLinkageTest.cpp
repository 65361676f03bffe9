/*
 * Tests ReadProgramLinkage on ELF images from ElfBuilder: it reports the format, whether the
 * program is dynamic, the needed libraries in file order, and a portable() verdict. Bytes that are
 * not a 64-bit ELF are accepted as kOther, and damaged headers give kCorrupt. An image cut off at
 * any length must give ok or kCorrupt without reading past its end. The last test reads the
 * running test binary itself.
 */
#include "container/ProgramLinkage.h"

#include "container/ElfTestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quire {
using test::ElfBuilder;
namespace {

TEST(ProgramLinkage, ReadsTheNeededLibrariesInOrder) {
    ElfBuilder elf({"libX11.so.6", "libfontconfig.so.1", "libc.so.6"});
    ProgramLinkage linkage;
    ASSERT_TRUE(ReadProgramLinkage(elf.bytes(), &linkage).ok());
    EXPECT_EQ(linkage.format, ProgramLinkage::Format::kElf);
    EXPECT_TRUE(linkage.dynamic);
    EXPECT_EQ(linkage.needed,
              (std::vector<std::string>{"libX11.so.6", "libfontconfig.so.1", "libc.so.6"}));
    EXPECT_TRUE(linkage.portable());
}

// portable() is false once any needed name is a Qt widget, SDL or libstdc++ library; libgcc_s,
// libxcb and libfreetype do not count against it.
TEST(ProgramLinkage, PortableOnlyWithoutToolkitSoundOrCxxRuntime) {
    const std::pair<const char*, bool> cases[] = {
        {"libQt6Widgets.so.6", false}, {"libSDL2-2.0.so.0", false}, {"libstdc++.so.6", false},
        {"libgcc_s.so.1", true},       {"libxcb.so.1", true},       {"libfreetype.so.6", true},
    };
    for (const auto& [name, portable] : cases) {
        ProgramLinkage linkage;
        // libc comes first, so the verdict turns on the second name alone.
        ASSERT_TRUE(ReadProgramLinkage(ElfBuilder({"libc.so.6", name}).bytes(), &linkage).ok());
        EXPECT_EQ(linkage.portable(), portable) << name;
    }
}

TEST(ProgramLinkage, OtherProgramsAreNotElf) {
    // A DOS "MZ" header, an empty string, and an ELF magic with class 1 (32-bit): none is an
    // error, and all read as kOther.
    for (std::string bytes :
         {std::string("MZ\x90\0\x03\0\0\0", 8) + std::string(200, '\0'), std::string(),
          std::string("\x7f"
                      "ELF\x01\x01",
                      6) +
              std::string(100, '\0')}) {
        ProgramLinkage linkage;
        EXPECT_TRUE(ReadProgramLinkage(bytes, &linkage).ok());
        EXPECT_EQ(linkage.format, ProgramLinkage::Format::kOther);
        EXPECT_FALSE(linkage.portable());
    }
}

TEST(ProgramLinkage, DamageIsReportedNeverReadPast) {
    struct Damage {
        const char* what;
        std::function<void(ElfBuilder&)> apply;
    };
    // Each damage points one field outside the image: e_phoff, e_phnum, the dynamic header's file
    // offset, the DT_STRTAB address (0x10 lies below kBase, in no loaded segment), and the first
    // DT_NEEDED name offset.
    const Damage damages[] = {
        {"program headers past the end", [](ElfBuilder& e) { e.Put(32, 1ull << 40, 8); }},
        {"huge program header count", [](ElfBuilder& e) { e.Put(56, 0xffff, 2); }},
        {"dynamic section past the end",
         [](ElfBuilder& e) { e.Put(ElfBuilder::kProgramHeaders + 56 + 8, 1ull << 40, 8); }},
        {"string table not loaded",
         [](ElfBuilder& e) { e.Put(ElfBuilder::kDynamic + 16 + 8, 0x10, 8); }},
        {"name offset past the strings",
         [](ElfBuilder& e) { e.Put(ElfBuilder::kDynamic + 8, 1u << 20, 8); }},
    };
    for (const Damage& damage : damages) {
        ElfBuilder elf({"libc.so.6"});
        damage.apply(elf);
        ProgramLinkage linkage;
        const Status s = ReadProgramLinkage(elf.bytes(), &linkage);
        EXPECT_EQ(s.code(), Status::kCorrupt) << damage.what;
    }
    // Cut at every length: an error or a shorter answer, never a read past the bytes.
    const std::string whole = ElfBuilder({"libc.so.6", "libm.so.6"}).bytes();
    for (size_t n = 0; n < whole.size(); ++n) {
        ProgramLinkage linkage;
        const std::string cut(whole, 0, n);  // its own allocation, so a sanitizer sees any overread
        const Status s = ReadProgramLinkage(cut, &linkage);
        EXPECT_TRUE(s.ok() || s.code() == Status::kCorrupt) << n;
    }
}

TEST(ProgramLinkage, ReadsARealProgramFromItsFile) {
    ProgramLinkage linkage;
    // /proc/self/exe is the Linux link to the running program, so this reads a file made by a real
    // linker.
    ASSERT_TRUE(ReadProgramLinkageOf("/proc/self/exe", &linkage).ok());
    EXPECT_EQ(linkage.format, ProgramLinkage::Format::kElf);
    // This test program is linked dynamically (against the C library at least).
    EXPECT_TRUE(linkage.dynamic);
    EXPECT_NE(std::find(linkage.needed.begin(), linkage.needed.end(), "libc.so.6"),
              linkage.needed.end());
}

}  // namespace
}  // namespace quire
