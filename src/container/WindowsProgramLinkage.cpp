/*
 * Parses a Windows program's MZ stub, follows its e_lfanew to a PE or NE header, and fills a
 * ProgramLinkage with the format, the imported DLL or module names and, for PE, the machine and
 * the image end. Every read goes through Bytes, whose Inside check bounds an offset before U16,
 * U32, CName or view touch it. PE import names are reached by mapping relative virtual addresses
 * to file offsets through the section table (FileOffset). DescribeNonElfProgram then turns a
 * linkage and the status from reading it into one line of text.
 */
#include "container/WindowsProgramLinkage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace quire {
namespace {

// Offsets (from the MS-DOS stub, the PE and the NE headers) and sizes of the fields read.
constexpr uint64_t kNewHeaderOffsetAt = 0x3C;  // e_lfanew, 32-bit
// Sizes of the fixed COFF file header, of each section header and of each import descriptor, used
// to step through their tables.
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kImportDescriptorSize = 20;
constexpr uint16_t kOptionalMagic32 = 0x10B;  // PE32
constexpr uint16_t kOptionalMagic64 = 0x20B;  // PE32+
constexpr uint64_t kNeHeaderSize = 64;
// Bounds no real program comes near; they keep a hostile header from costing time.
constexpr uint64_t kMaxImports = 4096;
// CName looks at most kMaxNameLength + 1 bytes ahead, so a name of 256 bytes plus its NUL is the
// longest accepted.
constexpr uint64_t kMaxNameLength = 256;

// Bounds-checked little-endian reads over the bytes given.
class Bytes {
public:
    explicit Bytes(std::string_view b) : b_(b) {}
    // Written as a subtraction so at + length cannot overflow. With 100 bytes, at 98 and length 4
    // gives 4 <= 2, which is false; at 100 and length 0 is inside.
    bool Inside(uint64_t at, uint64_t length) const {
        return at <= b_.size() && length <= b_.size() - at;
    }
    // Callers check Inside(at, 2 or 4) first.
    uint32_t U16(uint64_t at) const { return uint8_t(b_[at]) | uint32_t(uint8_t(b_[at + 1])) << 8; }
    uint32_t U32(uint64_t at) const { return U16(at) | U16(at + 2) << 16; }
    // A NUL-terminated name of at most kMaxNameLength bytes, or nothing.
    std::optional<std::string> CName(uint64_t at) const {
        if (!Inside(at, 0)) return std::nullopt;
        const std::string_view rest = b_.substr(at, kMaxNameLength + 1);
        const size_t end = rest.find('\0');
        // No NUL within reach, whether from a short file or an overlong name, gives nothing.
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(rest.substr(0, end));
    }
    std::string_view view(uint64_t at, uint64_t length) const { return b_.substr(at, length); }

private:
    std::string_view b_;
};

struct Section {
    // Field order matches the section header reads below: address at +12, virtualSize at +8,
    // rawSize at +16, rawOffset at +20.
    uint64_t address, virtualSize, rawSize, rawOffset;
};

// The file offset of a relative virtual address, through the section that holds its bytes.
std::optional<uint64_t> FileOffset(const std::vector<Section>& sections, uint64_t rva) {
    for (const Section& s : sections) {
        // Only stored bytes count, not the virtual size. With address 0x1000, rawSize 0x200 and
        // rawOffset 0x400, rva 0x1050 maps to 0x450, while rva 0x1200 matches no section.
        if (rva >= s.address && rva - s.address < s.rawSize) return s.rawOffset + (rva - s.address);
    }
    return std::nullopt;
}

Status ReadPe(const Bytes& b, uint64_t pe, ProgramLinkage* linkage) {
    // The format is set before any check, so a Corrupt status still tells the caller this was a PE
    // program.
    linkage->format = ProgramLinkage::Format::kWindows;
    const uint64_t coff = pe + 4;
    if (!b.Inside(coff, kCoffHeaderSize)) return Status::Corrupt("the PE file header is cut short");
    linkage->machine = uint16_t(b.U16(coff));
    const uint64_t sectionCount = b.U16(coff + 2);
    const uint64_t optionalSize = b.U16(coff + 16);
    const uint64_t optional = coff + kCoffHeaderSize;
    if (optionalSize < 2 || !b.Inside(optional, optionalSize))
        return Status::Corrupt("the PE optional header lies outside the file");
    const uint32_t magic = b.U16(optional);
    if (magic != kOptionalMagic32 && magic != kOptionalMagic64)
        return Status::Corrupt("the PE optional header is of no known kind");
    // The directory count and the directories follow the fields that differ in width.
    const uint64_t countAt = magic == kOptionalMagic64 ? 108 : 92;
    const uint64_t directories = countAt + 4;
    // The section table follows the optional header at the size the COFF header gives, not at a
    // fixed width.
    const uint64_t sectionTable = optional + optionalSize;
    if (!b.Inside(sectionTable, sectionCount * kSectionHeaderSize))
        return Status::Corrupt("the section table lies outside the file");
    // The image ends behind its headers and its last section's stored bytes.
    linkage->imageEnd = sectionTable + sectionCount * kSectionHeaderSize;
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = sectionTable + i * kSectionHeaderSize;
        linkage->imageEnd =
            std::max<uint64_t>(linkage->imageEnd, uint64_t(b.U32(at + 20)) + b.U32(at + 16));
    }
    // An unstripped program keeps its COFF symbols and their string table behind the sections.
    if (const uint64_t symbols = b.U32(coff + 8); symbols != 0) {
        // Each COFF symbol record takes 18 bytes. The string table after the symbols begins with
        // its own 32-bit length, and that length is added to reach the image end.
        const uint64_t stringTable = symbols + uint64_t(b.U32(coff + 12)) * 18;
        if (b.Inside(stringTable, 4))
            linkage->imageEnd = std::max(linkage->imageEnd, stringTable + b.U32(stringTable));
    }
    // No import directory: a program that needs no DLL.
    if (optionalSize < directories + 16 || b.U32(optional + countAt) < 2) return Status::Ok();
    const uint64_t importAddress = b.U32(optional + directories + 8);
    if (importAddress == 0) return Status::Ok();
    linkage->dynamic = true;

    std::vector<Section> sections;
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = sectionTable + i * kSectionHeaderSize;
        sections.push_back({b.U32(at + 12), b.U32(at + 8), b.U32(at + 16), b.U32(at + 20)});
    }
    const std::optional<uint64_t> imports = FileOffset(sections, importAddress);
    // Inside(at, 0) only checks that the start is within the file; each descriptor is
    // bounds-checked in the loop.
    if (!imports || !b.Inside(*imports, 0))
        return Status::Corrupt("the import directory lies outside the file");
    // kMaxImports bounds a directory that never reaches its terminator.
    for (uint64_t i = 0;; ++i) {
        if (i == kMaxImports) return Status::Corrupt("the import directory has no end");
        const uint64_t at = *imports + i * kImportDescriptorSize;
        if (!b.Inside(at, kImportDescriptorSize))
            return Status::Corrupt("the import directory runs past the end of the file");
        // A descriptor of 20 zero bytes ends the list, and the DLLs collected so far are kept in
        // order.
        if (b.view(at, kImportDescriptorSize) == std::string_view("\0\0\0\0\0\0\0\0\0\0"
                                                                  "\0\0\0\0\0\0\0\0\0\0",
                                                                  kImportDescriptorSize))
            return Status::Ok();
        // Offset 12 of a descriptor holds the relative virtual address of the DLL's name.
        const std::optional<uint64_t> nameAt = FileOffset(sections, b.U32(at + 12));
        if (!nameAt || !b.Inside(*nameAt, 1))
            return Status::Corrupt("a DLL's name lies outside the file");
        std::optional<std::string> name = b.CName(*nameAt);
        if (!name) return Status::Corrupt("a DLL's name is not terminated");
        linkage->needed.push_back(std::move(*name));
    }
}

Status ReadNe(const Bytes& b, uint64_t ne, ProgramLinkage* linkage) {
    linkage->format = ProgramLinkage::Format::kWindows16;
    if (!b.Inside(ne, kNeHeaderSize)) return Status::Corrupt("the NE header is cut short");
    const uint64_t moduleCount = b.U16(ne + 0x1E);
    // Both table offsets are relative to the NE header, not to the start of the file.
    const uint64_t moduleTable = ne + b.U16(ne + 0x28);
    const uint64_t importedNames = ne + b.U16(ne + 0x2A);
    linkage->dynamic = moduleCount > 0;
    if (!b.Inside(moduleTable, moduleCount * 2))
        return Status::Corrupt("the module reference table lies outside the file");
    for (uint64_t i = 0; i < moduleCount; ++i) {
        // Each entry is an offset into the imported-names table of a name with a length byte.
        const uint64_t at = importedNames + b.U16(moduleTable + 2 * i);
        // The first byte is the name's length, with no terminator, so the length byte and then
        // that many bytes must both lie inside.
        if (!b.Inside(at, 1) || !b.Inside(at + 1, uint8_t(b.view(at, 1)[0])))
            return Status::Corrupt("a module's name lies outside the file");
        linkage->needed.emplace_back(b.view(at + 1, uint8_t(b.view(at, 1)[0])));
    }
    return Status::Ok();
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    // Gives "A, B, C"; no separator goes before the first name.
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text;
}

std::string MachineName(uint16_t machine) {
    switch (machine) {
        case 0x8664:
            return "x64";
        case 0x14C:
            return "x86";
        case 0xAA64:
            return "ARM64";
        case 0x1C4:
            return "ARM";
        default: {
            char hex[16];
            // Unknown machines are shown as four hex digits, for example "machine 1234"; 16 bytes
            // is ample room.
            std::snprintf(hex, sizeof hex, "%04X", unsigned(machine));
            return std::string("machine ") + hex;
        }
    }
}

}  // namespace

Status ReadWindowsProgramLinkage(std::string_view bytes, ProgramLinkage* linkage) {
    *linkage = ProgramLinkage{};
    const Bytes b(bytes);
    if (!bytes.starts_with("MZ") || !b.Inside(kNewHeaderOffsetAt, 4)) return Status::Ok();
    const uint64_t header = b.U32(kNewHeaderOffsetAt);
    // A DOS program keeps anything at 3C: no Windows header there is no damage.
    if (b.Inside(header, 4) && b.view(header, 4) == std::string_view("PE\0\0", 4))
        return ReadPe(b, header, linkage);
    if (b.Inside(header, 2) && b.view(header, 2) == "NE") return ReadNe(b, header, linkage);
    return Status::Ok();
}

std::string DescribeNonElfProgram(const ProgramLinkage& linkage, const Status& status) {
    const char* move =
        "open the book with `quire open` or move it onto this reader with "
        "`quire rehost`";
    switch (linkage.format) {
        case ProgramLinkage::Format::kWindows:
            // A damaged PE says only what is wrong; the other branches also add the way to move
            // the book.
            if (!status.ok())
                return "the program's Windows headers are damaged: " + status.message();
            return "Windows " + MachineName(linkage.machine) + " program (needs " +
                   (linkage.needed.empty() ? std::string("no DLL") : Joined(linkage.needed)) + ")";
        case ProgramLinkage::Format::kWindows16:
            if (!status.ok())
                return "a 16-bit Windows program (an old reader) whose headers are damaged: " +
                       status.message() + "; " + move;
            return std::string("16-bit Windows program (an old reader): ") + move;
        default:
            return std::string("not a Linux program (an old reader, say): ") + move;
    }
}

}  // namespace quire
