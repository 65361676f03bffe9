#pragma once

#include <string>

#include "container/ProgramLinkage.h"

namespace quire {

class JsonWriter;

// What `quire list` and `quire check` say of the program in front of a book: whether it is a
// portable reader (one that opens on a desktop without Qt or SDL) and which shared libraries
// it needs. Read from the book file's ELF headers; a damaged header is said, never fatal.
class ReaderLinkageReport {
public:
    explicit ReaderLinkageReport(const std::string& bookPath);

    // One line without its newline, such as "portable; needs libc.so.6, libX11.so.6".
    std::string Line() const;
    // For make and rehost, one line without its newline: that the book just written opens
    // only where Qt 6 and SDL are installed, and how to make one that opens anywhere. Empty for
    // a portable reader, and for a program that is not a Linux program or whose headers are
    // damaged (list and check describe those).
    std::string NotPortableWarning() const;
    // "reader": {"format": "elf" | "other", "portable": bool, "needs": [...]}, with
    // "problem" added when the headers are damaged.
    void Json(JsonWriter& json) const;

private:
    ProgramLinkage linkage_;
    Status status_;
};

}  // namespace quire
