/*
 * Builds in memory a little-endian 64-bit ELF image whose dynamic section lists DT_NEEDED library
 * names, for tests of the linkage reader. The constructor lays it out in order: a 64-byte ELF
 * header, two 56-byte program headers, the dynamic entries, then the string table. Put stays
 * public so tests can overwrite any field afterwards to damage the image.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quire::test {

// A minimal 64-bit ELF: header, two program headers (one loaded segment holding everything,
// one dynamic), a dynamic section naming libraries, and its string table.
class ElfBuilder {
public:
    // Address of file offset 0 in the single loaded segment; the DT_STRTAB value is the table's
    // file offset plus this.
    static constexpr uint64_t kBase = 0x400000;
    static constexpr uint64_t kProgramHeaders = 64;
    // 64 + 2 * 56 = 176: the dynamic entries follow the program headers directly.
    static constexpr uint64_t kDynamic = kProgramHeaders + 2 * 56;

    explicit ElfBuilder(std::vector<std::string> needed) {
        // Offset 0 holds a NUL, so names start at 1: for {"libc.so.6"} the name is at 1 and the
        // table is 11 bytes long.
        std::string strings(1, '\0');
        std::vector<uint64_t> nameOffsets;
        for (const std::string& name : needed) {
            nameOffsets.push_back(strings.size());
            strings += name + '\0';
        }
        const uint64_t entries = nameOffsets.size() + 3;  // NEEDED..., STRTAB, STRSZ, NULL
        // Each entry is an 8-byte tag and an 8-byte value; with one name, 4 entries put the
        // strings at 176 + 64 = 240.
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

    // Writes the low `width` bytes of value, least significant first; at + width must lie inside
    // the image.
    void Put(uint64_t at, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes_[at + i] = char(value >> (8 * i));
    }
    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

private:
    // Fills p_type, p_offset, p_vaddr, p_filesz and p_memsz, with both sizes equal; flags, p_paddr
    // and alignment stay zero.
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

}  // namespace quire::test
