// The ELF, PE and NE readers behind `quire list` and `quire check`: any bytes in front of a
// book, and the line they give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "container/ProgramLinkage.h"
#include "container/WindowsProgramLinkage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quire::ProgramLinkage linkage;
    const quire::Status status =
        quire::ReadProgramLinkage({reinterpret_cast<const char*>(data), size}, &linkage);
    (void)linkage.portable();
    if (linkage.format != quire::ProgramLinkage::Format::kElf)
        (void)quire::DescribeNonElfProgram(linkage, status);
    return 0;
}
