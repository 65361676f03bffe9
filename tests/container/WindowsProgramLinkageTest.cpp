/*
 * Tests ReadProgramLinkage on Windows programs built by PeProgram and NeProgram. PE images give
 * kWindows with their machine and imported DLL names, and NE images give kWindows16 with their
 * module names. DescribeNonElfProgram turns a result and its status into the one-line message
 * shown. Damaged headers must give kCorrupt, and a cut-off image must give ok or kCorrupt without
 * overreading. A DOS program whose 3Ch field leads nowhere reads as kOther; on Windows builds the
 * test binary itself is read.
 */
#include "container/WindowsProgramLinkage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "container/ProgramLinkage.h"
#include "container/WindowsTestProgram.h"
#include "runtime/FileSystem.h"

namespace quire {
using test::NeProgram;
using test::PeProgram;
using test::WindowsProgram;
namespace {

TEST(WindowsProgramLinkage, ReadsWhatEachKindNeeds) {
    ProgramLinkage linkage;
    ASSERT_TRUE(
        ReadProgramLinkage(PeProgram({"KERNEL32.dll", "USER32.dll", "GDI32.dll"}).bytes, &linkage)
            .ok());
    EXPECT_EQ(linkage.format, ProgramLinkage::Format::kWindows);
    // 0x8664 is the x64 machine code and PeProgram's default; 0x14C, passed below, is x86.
    EXPECT_EQ(linkage.machine, 0x8664);
    EXPECT_EQ(linkage.needed,
              (std::vector<std::string>{"KERNEL32.dll", "USER32.dll", "GDI32.dll"}));
    EXPECT_FALSE(linkage.portable());

    // The same linkage is reused, and afterwards needed holds only the NE names, so each read
    // replaces the list rather than appending to it.
    ASSERT_TRUE(
        ReadProgramLinkage(NeProgram({"KERNEL", "USER", "GDI", "MMSYSTEM"}).bytes, &linkage).ok());
    EXPECT_EQ(linkage.format, ProgramLinkage::Format::kWindows16);
    EXPECT_EQ(linkage.needed, (std::vector<std::string>{"KERNEL", "USER", "GDI", "MMSYSTEM"}));
}

TEST(WindowsProgramLinkage, WhatListAndCheckSay) {
    const char* move =
        "open the book with `quire open` or move it onto this reader with `quire rehost`";
    PeProgram noImports({});
    // The PE32+ optional header's data directories start at 112, 8 bytes each, and +8 is the
    // import directory's RVA: 0 means no imports, and 0x9000 lies in no section.
    noImports.Put(PeProgram::kOptional + 112 + 8, 0, 4);
    PeProgram badImports({"KERNEL32.dll"});
    badImports.Put(PeProgram::kOptional + 112 + 8, 0x9000, 4);
    const struct {
        std::string bytes;
        std::string line;
    } cases[] = {
        {PeProgram({"KERNEL32.dll", "USER32.dll"}).bytes,
         "Windows x64 program (needs KERNEL32.dll, USER32.dll)"},
        {PeProgram({"KERNEL32.dll"}, 0x14C).bytes, "Windows x86 program (needs KERNEL32.dll)"},
        {PeProgram({"KERNEL32.dll"}, 0x1234).bytes,
         "Windows machine 1234 program (needs KERNEL32.dll)"},
        {noImports.bytes, "Windows x64 program (needs no DLL)"},
        {NeProgram({"KERNEL", "USER"}).bytes,
         std::string("16-bit Windows program (an old reader): ") + move},
        {badImports.bytes,
         "the program's Windows headers are damaged: the import directory lies outside the file"},
        {std::string("MZ") + std::string(100, '\0'),
         std::string("not a Linux program (an old reader, say): ") + move},
    };
    // The status goes in too: a kCorrupt read yields the damaged-headers line, while a bare "MZ"
    // with no Windows header reads as kOther and gets the not-Linux line.
    for (const auto& c : cases) {
        ProgramLinkage linkage;
        const Status status = ReadProgramLinkage(c.bytes, &linkage);
        EXPECT_EQ(DescribeNonElfProgram(linkage, status), c.line);
    }
}

TEST(WindowsProgramLinkage, DamageIsReportedNeverReadPast) {
    struct Damage {
        const char* what;
        std::function<void(WindowsProgram&)> apply;
    };
    using P = PeProgram;
    // PE damages by offset: kCoff + 16 is the optional header's size and kCoff + 2 the section
    // count. kOptional holds its magic (0x999 is neither PE32 nor PE32+), kSections + 20 the first
    // section's raw-data file offset, and kImports + 12 the first import descriptor's name RVA.
    const Damage peDamages[] = {
        {"optional header past the end",
         [](WindowsProgram& p) { p.Put(P::kCoff + 16, 0xFFFF, 2); }},
        {"optional header of no known kind",
         [](WindowsProgram& p) { p.Put(P::kOptional, 0x999, 2); }},
        {"section table past the end", [](WindowsProgram& p) { p.Put(P::kCoff + 2, 0xFFFF, 2); }},
        {"import directory in no section",
         [](WindowsProgram& p) { p.Put(P::kOptional + 112 + 8, 0x9000, 4); }},
        {"section's bytes past the end",
         [](WindowsProgram& p) { p.Put(P::kSections + 20, 0x7FFFFFFF, 4); }},
        {"name in no section", [](WindowsProgram& p) { p.Put(P::kImports + 12, 0x7000000, 4); }},
        {"name without its end",
         [](WindowsProgram& p) {
             p.bytes.back() = 'x';
             p.Put(P::kImports + 12, 0x1000 + 0x1FF, 4);
         }},
        {"no closing descriptor",
         [](WindowsProgram& p) {
             // Every 20-byte descriptor slot up to the file's end gets a non-zero name, so no
             // all-zero descriptor ends the list.
             for (size_t at = P::kImports; at + 20 <= p.bytes.size(); at += 20)
                 p.Put(at + 12, 0x1000 + 0x1FE, 4);  // each names the empty last byte
         }},
    };
    for (const Damage& damage : peDamages) {
        PeProgram program({"KERNEL32.dll", "USER32.dll"});
        damage.apply(program);
        ProgramLinkage linkage;
        EXPECT_EQ(ReadProgramLinkage(program.bytes, &linkage).code(), Status::kCorrupt)
            << damage.what;
        // Even when the read fails, the format is already kWindows.
        EXPECT_EQ(linkage.format, ProgramLinkage::Format::kWindows) << damage.what;
    }
    using N = NeProgram;
    // NE damages, with the NE header at 0x40: +0x28 holds the module table's offset and +0x1E the
    // module count. N::kModules holds the first name's offset, and the byte at kNames + 1 a name's
    // length.
    const Damage neDamages[] = {
        {"module table past the end", [](WindowsProgram& p) { p.Put(0x40 + 0x28, 0xFFF0, 2); }},
        {"module count past the end", [](WindowsProgram& p) { p.Put(0x40 + 0x1E, 0x7FFF, 2); }},
        {"name past the end", [](WindowsProgram& p) { p.Put(N::kModules, 0xFF00, 2); }},
        {"name longer than the file", [](WindowsProgram& p) { p.Put(N::kNames + 1, 0xFF, 1); }},
    };
    for (const Damage& damage : neDamages) {
        NeProgram program({"KERNEL", "USER"});
        damage.apply(program);
        ProgramLinkage linkage;
        EXPECT_EQ(ReadProgramLinkage(program.bytes, &linkage).code(), Status::kCorrupt)
            << damage.what;
    }
    // Cut at every length: an error or a shorter answer, never a read past the bytes.
    for (const std::string& whole :
         {PeProgram({"KERNEL32.dll", "USER32.dll"}).bytes, NeProgram({"KERNEL", "GDI"}).bytes}) {
        for (size_t n = 0; n < whole.size(); ++n) {
            ProgramLinkage linkage;
            const std::string cut(whole, 0, n);  // its own allocation: a sanitizer sees overreads
            const Status s = ReadProgramLinkage(cut, &linkage);
            EXPECT_TRUE(s.ok() || s.code() == Status::kCorrupt) << n;
        }
    }
}

// A DOS program keeps anything at 3Ch; what it leads to is no Windows header.
TEST(WindowsProgramLinkage, DosProgramsAreNoWindowsPrograms) {
    // The file is 0x100 bytes: 0 points back at "MZ", 0x3A overlaps the 3Ch field itself,
    // 0xFFFFFFF0 lies far past the end, and 0x80 lands on filler with no signature.
    for (uint32_t header : {0u, 0x3Au, 0xFFFFFFF0u, 0x80u}) {
        std::string bytes = std::string("MZ") + std::string(0xFE, '\x90');
        for (int i = 0; i < 4; ++i) bytes[0x3C + size_t(i)] = char(header >> (8 * i));
        ProgramLinkage linkage;
        EXPECT_TRUE(ReadProgramLinkage(bytes, &linkage).ok()) << header;
        EXPECT_EQ(linkage.format, ProgramLinkage::Format::kOther) << header;
    }
}

#ifdef _WIN32
// The test program itself, as mingw-w64 linked it: a real PE32+ from a real linker.
TEST(WindowsProgramLinkage, ReadsThisVeryProgram) {
    ProgramLinkage linkage;
    ASSERT_TRUE(ReadProgramLinkageOf(ProgramPath(), &linkage).ok());
    EXPECT_EQ(linkage.format, ProgramLinkage::Format::kWindows);
    EXPECT_EQ(linkage.machine, 0x8664);
    std::vector<std::string> lower;
    for (std::string name : linkage.needed) {
        // Names are compared in lower case, so the case in which they are stored does not matter.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        lower.push_back(name);
    }
    EXPECT_NE(std::find(lower.begin(), lower.end(), "kernel32.dll"), lower.end());
    // Nothing lies behind this program: its image, symbols included, ends with the file.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(ProgramPath(), &bytes));
    // imageEnd must equal the file's size exactly.
    EXPECT_EQ(linkage.imageEnd, bytes.size());
}
#endif

}  // namespace
}  // namespace quire
