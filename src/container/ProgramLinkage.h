#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Status.h"

namespace quire {

// What the program in front of a book needs from the system to start: the shared libraries
// named in its ELF dynamic section (DT_NEEDED, in their order there). A book is only as
// portable as its reader, so `quire list` and `quire check` report this.
struct ProgramLinkage {
    enum class Format {
        kElf,        // a 64-bit little-endian ELF program (this reader's kind)
        kWindows,    // a PE program of 32-bit or 64-bit Windows (machine says which)
        kWindows16,  // an NE program of 16-bit Windows, such as an old reader
        kOther,      // anything else: nothing to report
    };
    Format format = Format::kOther;
    bool dynamic = false;  // has a dynamic section; false for a fully static program
    // ELF: DT_NEEDED libraries; PE: imported DLLs; NE: referenced modules. In file order.
    std::vector<std::string> needed;
    // Where the image ends in the file: ELF, past its last segment and its section header
    // table, whichever lies later; PE, past its section table and its last section's stored
    // bytes. Bytes behind it are not the program's (a book, say).
    uint64_t imageEnd = 0;
    uint16_t machine = 0;  // PE only: IMAGE_FILE_MACHINE_* (8664 x64, 14C x86, AA64 ARM64)

    // True for an ELF reader that needs none of the libraries a desktop may lack: no Qt, no
    // SDL, no C++ library (a portable reader links them in; libgcc_s is on every system).
    bool portable() const;
};

// Reads the ELF headers of the program at the start of `bytes` (the whole book file, or any
// prefix of it that holds the program), or a Windows program's (ReadWindowsProgramLinkage).
// Every offset and count is checked against the bytes given: damaged headers give
// Status::kCorrupt with what is wrong; anything else gives Format::kOther and Ok.
Status ReadProgramLinkage(std::string_view bytes, ProgramLinkage* linkage);

// The same, for the file at `path`, read through a private read-only mapping.
Status ReadProgramLinkageOf(const std::string& path, ProgramLinkage* linkage);

}  // namespace quire
