/*
 * Finds what a program at the front of a book needs to start by reading its ELF64 headers from a
 * byte view, and hands programs starting with "MZ" to the Windows reader. The program headers give
 * the loaded segments, the dynamic segment and the image end. The dynamic entries give the string
 * table's address and the needed names' offsets. That address becomes a file offset through the
 * loaded segment that covers it, and ReadProgramLinkageOf feeds a whole file's view into the same
 * path.
 */
#include "container/ProgramLinkage.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "container/WindowsProgramLinkage.h"
#include "runtime/FileSystem.h"

namespace quire {
namespace {

// ELF64 constants and field offsets (System V ABI, little-endian).
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfDataLittle = 1;
constexpr uint64_t kProgramLoad = 1;     // PT_LOAD
constexpr uint64_t kProgramDynamic = 2;  // PT_DYNAMIC
constexpr int64_t kDynamicNull = 0;      // DT_NULL
constexpr int64_t kDynamicNeeded = 1;    // DT_NEEDED
constexpr int64_t kDynamicStrtab = 5;    // DT_STRTAB
constexpr int64_t kDynamicStrsz = 10;    // DT_STRSZ
// ELF64 sizes: a program header is 56 bytes, and a dynamic entry is two 8-byte words, tag then
// value.
constexpr uint64_t kProgramHeaderSize = 56;
constexpr uint64_t kDynamicEntrySize = 16;
// Bounds no real program comes near; they keep a hostile header from costing time.
constexpr uint64_t kMaxProgramHeaders = 4096;
constexpr uint64_t kMaxDynamicEntries = 1 << 16;

// Little-endian reads; the caller has checked that [at, at + N) lies inside the bytes.
uint64_t U64(std::string_view b, uint64_t at) {
    uint64_t v = 0;
    // Read from the highest byte down, so b[at] ends lowest: 01 00 00 00 00 00 00 00 reads as 1.
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
}
uint64_t U16(std::string_view b, uint64_t at) {
    return uint8_t(b[at]) | uint64_t(uint8_t(b[at + 1])) << 8;
}

bool Inside(std::string_view b, uint64_t at, uint64_t length) {
    // Written as a subtraction after at <= size, so at + length cannot overflow; at == size with
    // length 0 counts as inside.
    return at <= b.size() && length <= b.size() - at;
}

struct Segment {
    // p_offset, p_vaddr and p_filesz of one program header, read from bytes 8, 16 and 32.
    uint64_t offset, vaddr, filesz;
};

}  // namespace

bool ProgramLinkage::portable() const {
    if (format != Format::kElf) return false;
    for (const std::string& name : needed) {
        for (std::string_view prefix : {"libQt", "libSDL2", "libstdc++"})
            if (name.rfind(prefix, 0) == 0) return false;
    }
    return true;
}

Status ReadProgramLinkage(std::string_view b, ProgramLinkage* linkage) {
    *linkage = ProgramLinkage{};
    if (b.starts_with("MZ")) return ReadWindowsProgramLinkage(b, linkage);
    // Under 64 bytes, the ELF64 header's size, or no ELF magic gives Format::kOther and Ok.
    if (b.size() < 64 || std::memcmp(b.data(),
                                     "\x7f"
                                     "ELF",
                                     4) != 0)
        return Status::Ok();
    if (uint8_t(b[4]) != kElfClass64 || uint8_t(b[5]) != kElfDataLittle) return Status::Ok();
    linkage->format = ProgramLinkage::Format::kElf;

    const uint64_t phoff = U64(b, 32);
    const uint64_t phentsize = U16(b, 54);
    const uint64_t phnum = U16(b, 56);
    // phentsize above 56 is allowed and sets the step through the table; with phnum capped at 4096
    // the product cannot overflow.
    if (phnum > kMaxProgramHeaders || phentsize < kProgramHeaderSize ||
        !Inside(b, phoff, phnum * phentsize))
        return Status::Corrupt("the program headers lie outside the file");

    // The section header table (ELF64: e_shoff at 40, e_shentsize at 58, e_shnum at 60) is
    // what a linker or strip writes last; a table reaching past the bytes counts as far as
    // they go.
    const uint64_t shoff = std::min<uint64_t>(U64(b, 40), b.size());
    const uint64_t shEnd = shoff + U16(b, 58) * U16(b, 60);
    // For example, program headers end at 64 + 13 * 56 = 792 and sections at 10000 + 30 * 64 =
    // 11920, so in a 20000-byte file imageEnd starts at 11920 and the segments below may raise it.
    linkage->imageEnd = std::min<uint64_t>(std::max(phoff + phnum * phentsize, shEnd), b.size());

    std::vector<Segment> loads;
    std::optional<Segment> dynamic;
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = phoff + i * phentsize;
        // p_type is the low 32 bits; the high half holds p_flags.
        const uint64_t type = U64(b, at) & 0xffffffff;
        const Segment s{U64(b, at + 8), U64(b, at + 16), U64(b, at + 32)};
        if (type == kProgramLoad) loads.push_back(s);
        if (type == kProgramDynamic) dynamic = s;
        if (s.offset < b.size())
            linkage->imageEnd =
                std::max(linkage->imageEnd, s.offset + std::min(s.filesz, b.size() - s.offset));
    }
    // With no PT_DYNAMIC, dynamic stays false and needed stays empty.
    if (!dynamic) return Status::Ok();  // static: needs nothing
    linkage->dynamic = true;
    if (!Inside(b, dynamic->offset, dynamic->filesz))
        return Status::Corrupt("the dynamic section lies outside the file");

    uint64_t strtab = 0, strsz = 0;
    bool haveStrtab = false;
    std::vector<uint64_t> neededOffsets;
    // The division drops a trailing partial entry, and the count is capped at 65536.
    const uint64_t entries = std::min(dynamic->filesz / kDynamicEntrySize, kMaxDynamicEntries);
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t at = dynamic->offset + i * kDynamicEntrySize;
        const int64_t tag = int64_t(U64(b, at));
        const uint64_t value = U64(b, at + 8);
        if (tag == kDynamicNull) break;
        if (tag == kDynamicNeeded) neededOffsets.push_back(value);
        if (tag == kDynamicStrtab) strtab = value, haveStrtab = true;
        if (tag == kDynamicStrsz) strsz = value;
    }
    // A dynamic program with no DT_NEEDED entry is Ok even without a string table.
    if (neededOffsets.empty()) return Status::Ok();
    if (!haveStrtab) return Status::Corrupt("the dynamic section has no string table");

    // DT_STRTAB is an address: the loaded segment holding it gives its place in the file.
    uint64_t strOffset = 0;
    bool mapped = false;
    for (const Segment& s : loads) {
        // Compared as a difference so that vaddr + filesz cannot overflow; the first covering
        // PT_LOAD wins.
        if (strtab >= s.vaddr && strtab - s.vaddr < s.filesz) {
            strOffset = s.offset + (strtab - s.vaddr);
            // The table is cut to the segment's stored bytes, so no name is read past them.
            strsz = std::min(strsz, s.filesz - (strtab - s.vaddr));
            mapped = true;
            break;
        }
    }
    if (!mapped || !Inside(b, strOffset, strsz))
        return Status::Corrupt("the dynamic string table lies outside the file");
    const std::string_view strings = b.substr(strOffset, strsz);
    for (uint64_t offset : neededOffsets) {
        if (offset >= strings.size())
            return Status::Corrupt("a needed library's name lies outside the string table");
        const std::string_view rest = strings.substr(offset);
        // A name runs to the first NUL inside that cut table.
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos)
            return Status::Corrupt("a needed library's name is not terminated");
        linkage->needed.emplace_back(rest.substr(0, end));
    }
    return Status::Ok();
}

Status ReadProgramLinkageOf(const std::string& path, ProgramLinkage* linkage) {
    *linkage = ProgramLinkage{};
    const NativeFile file = OpenNativeFile(path, FileAccess::kRead);
    if (file == kNoFile) {
        // A directory is no program: Ok with Format::kOther.
        if (PathKindOf(path) == PathKind::kDirectory) return Status::Ok();  // not a program
        return Status::IoError("cannot open " + path + ": " + LastErrorText());
    }
    int64_t size = 0;
    if (!IsRegularNativeFile(file) || !NativeFileSize(file, &size) || size == 0) {
        CloseNativeFile(file);
        return Status::Ok();  // nothing to read: not a program
    }
    const char* view = MapNativeFile(file, size);
    if (view == nullptr) {
        const std::string why = LastErrorText();
        CloseNativeFile(file);
        return Status::IoError("cannot read " + path + ": " + why);
    }
    // The file is closed as soon as it is mapped; the view is used until UnmapNativeFile below,
    // whatever the status.
    CloseNativeFile(file);
    Status s = ReadProgramLinkage({view, size_t(size)}, linkage);
    UnmapNativeFile(view, size);
    return s;
}

}  // namespace quire
