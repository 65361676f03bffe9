// The ELF reader behind `quire list` and `quire check`: any bytes in front of a book.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "container/ProgramLinkage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quire::ProgramLinkage linkage;
    (void)quire::ReadProgramLinkage({reinterpret_cast<const char*>(data), size}, &linkage);
    (void)linkage.portable();
    return 0;
}
