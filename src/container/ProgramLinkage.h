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
        kElf,    // a 64-bit little-endian ELF program (this reader's kind)
        kOther,  // anything else, such as an old 16-bit reader: nothing to report
    };
    Format format = Format::kOther;
    bool dynamic = false;  // has a dynamic section; false for a fully static program
    std::vector<std::string> needed;
    // Where the ELF image ends in the file: past its last segment and its section header
    // table, whichever lies later. Bytes behind it are not the program's (a book, say).
    uint64_t imageEnd = 0;

    // True for an ELF reader that needs none of the libraries a desktop may lack: no Qt, no
    // SDL, no C++ library (a portable reader links them in; libgcc_s is on every system).
    bool portable() const;
};

// Reads the ELF headers of the program at the start of `bytes` (the whole book file, or any
// prefix of it that holds the program). Every offset and count is checked against the bytes
// given: a damaged ELF gives Status::kCorrupt with what is wrong; a file that is not ELF at
// all gives Format::kOther and Ok.
Status ReadProgramLinkage(std::string_view bytes, ProgramLinkage* linkage);

// The same, for the file at `path`, read through a private read-only mapping.
Status ReadProgramLinkageOf(const std::string& path, ProgramLinkage* linkage);

}  // namespace quire
