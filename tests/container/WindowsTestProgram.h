#pragma once

// Windows programs for tests, written field by field: what `quire list` and `check` read of a
// program in front of a book (ReadWindowsProgramLinkage).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire::test {

// The smallest layouts a loader accepts, written field by field: an MS-DOS stub whose e_lfanew
// leads to the Windows header at 40h, then the structures the reader follows.
class WindowsProgram {
public:
    std::string bytes;
    void Put(size_t at, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[at + size_t(i)] = char(value >> (8 * i));
    }
    void PutText(size_t at, std::string_view text) { bytes.replace(at, text.size(), text); }

protected:
    explicit WindowsProgram(size_t size) : bytes(size, '\0') {
        PutText(0, "MZ");
        Put(0x3C, kHeader, 4);
    }
    static constexpr size_t kHeader = 0x40;
};

// PE32+ with one section (RVA 1000h at file offset 200h) holding the import directory and names.
class PeProgram : public WindowsProgram {
public:
    static constexpr size_t kCoff = 0x44, kOptional = 0x58, kSections = 0x148, kImports = 0x200;
    explicit PeProgram(const std::vector<std::string>& dlls, uint16_t machine = 0x8664)
        : WindowsProgram(0x400) {
        PutText(kHeader, std::string("PE\0\0", 4));
        Put(kCoff, machine, 2);
        Put(kCoff + 2, 1, 2);                 // one section
        Put(kCoff + 16, 240, 2);              // optional header of PE32+
        Put(kOptional, 0x20B, 2);             // PE32+
        Put(kOptional + 108, 16, 4);          // sixteen data directories
        Put(kOptional + 112 + 8, 0x1000, 4);  // the import directory's RVA
        Put(kOptional + 112 + 12, 20 * (dlls.size() + 1), 4);
        Put(kSections + 8, 0x1000, 4);   // virtual size
        Put(kSections + 12, 0x1000, 4);  // virtual address
        Put(kSections + 16, 0x200, 4);   // raw size
        Put(kSections + 20, kImports, 4);
        size_t name = kImports + 20 * (dlls.size() + 1);
        for (size_t i = 0; i < dlls.size(); ++i) {
            Put(kImports + 20 * i + 12, 0x1000 + (name - kImports), 4);
            PutText(name, dlls[i]);
            name += dlls[i].size() + 1;
        }
    }
};

// NE with a module-reference table at 80h into the imported-names table at 90h.
class NeProgram : public WindowsProgram {
public:
    static constexpr size_t kModules = 0x80, kNames = 0x90;
    explicit NeProgram(const std::vector<std::string>& modules) : WindowsProgram(0x100) {
        PutText(kHeader, "NE");
        Put(kHeader + 0x1E, modules.size(), 2);
        Put(kHeader + 0x28, kModules - kHeader, 2);
        Put(kHeader + 0x2A, kNames - kHeader, 2);
        Put(kHeader + 0x36, 2, 1);  // target: Windows
        size_t at = 1;              // the table's first byte is the empty name
        for (size_t i = 0; i < modules.size(); ++i) {
            Put(kModules + 2 * i, at, 2);
            Put(kNames + at, modules[i].size(), 1);
            PutText(kNames + at + 1, modules[i]);
            at += modules[i].size() + 1;
        }
    }
};

}  // namespace quire::test
