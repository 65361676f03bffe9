#include "container/ProgramLinkage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace quire {
namespace {

// A minimal 64-bit ELF: header, two program headers (one loaded segment holding everything,
// one dynamic), a dynamic section naming libraries, and its string table.
class ElfBuilder {
public:
    static constexpr uint64_t kBase = 0x400000;
    static constexpr uint64_t kProgramHeaders = 64;
    static constexpr uint64_t kDynamic = kProgramHeaders + 2 * 56;

    explicit ElfBuilder(std::vector<std::string> needed) {
        std::string strings(1, '\0');
        std::vector<uint64_t> nameOffsets;
        for (const std::string& name : needed) {
            nameOffsets.push_back(strings.size());
            strings += name + '\0';
        }
        const uint64_t entries = nameOffsets.size() + 3;  // NEEDED..., STRTAB, STRSZ, NULL
        const uint64_t strtab = kDynamic + entries * 16;
        bytes_.assign(strtab + strings.size(), '\0');
        std::memcpy(bytes_.data(),
                    "\x7f"
                    "ELF\x02\x01\x01",
                    7);
        Put(32, kProgramHeaders, 8);                              // e_phoff
        Put(54, 56, 2);                                           // e_phentsize
        Put(56, 2, 2);                                            // e_phnum
        PutSegment(kProgramHeaders, 1, 0, kBase, bytes_.size());  // PT_LOAD
        PutSegment(kProgramHeaders + 56, 2, kDynamic, kBase + kDynamic, entries * 16);
        uint64_t at = kDynamic;
        for (uint64_t offset : nameOffsets) PutEntry(at, 1, offset);
        PutEntry(at, 5, kBase + strtab);
        PutEntry(at, 10, strings.size());
        PutEntry(at, 0, 0);
        std::memcpy(bytes_.data() + strtab, strings.data(), strings.size());
    }

    void Put(uint64_t at, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes_[at + i] = char(value >> (8 * i));
    }
    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

private:
    void PutSegment(uint64_t at, uint32_t type, uint64_t offset, uint64_t vaddr, uint64_t size) {
        Put(at, type, 4);
        Put(at + 8, offset, 8);
        Put(at + 16, vaddr, 8);
        Put(at + 32, size, 8);
        Put(at + 40, size, 8);
    }
    void PutEntry(uint64_t& at, int64_t tag, uint64_t value) {
        Put(at, uint64_t(tag), 8);
        Put(at + 8, value, 8);
        at += 16;
    }
    std::string bytes_;
};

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

TEST(ProgramLinkage, PortableOnlyWithoutToolkitSoundOrCxxRuntime) {
    const std::pair<const char*, bool> cases[] = {
        {"libQt6Widgets.so.6", false}, {"libSDL2-2.0.so.0", false}, {"libstdc++.so.6", false},
        {"libgcc_s.so.1", false},      {"libxcb.so.1", true},       {"libfreetype.so.6", true},
    };
    for (const auto& [name, portable] : cases) {
        ProgramLinkage linkage;
        ASSERT_TRUE(ReadProgramLinkage(ElfBuilder({"libc.so.6", name}).bytes(), &linkage).ok());
        EXPECT_EQ(linkage.portable(), portable) << name;
    }
}

TEST(ProgramLinkage, OtherProgramsAreNotElf) {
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
    ASSERT_TRUE(ReadProgramLinkageOf("/proc/self/exe", &linkage).ok());
    EXPECT_EQ(linkage.format, ProgramLinkage::Format::kElf);
    // This test program is linked dynamically against the C++ run-time.
    EXPECT_NE(std::find(linkage.needed.begin(), linkage.needed.end(), "libc.so.6"),
              linkage.needed.end());
    EXPECT_FALSE(linkage.portable());
}

}  // namespace
}  // namespace quire
