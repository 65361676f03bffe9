#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "container/ProgramLinkage.h"
#include "runtime/Status.h"

namespace quire {

// Reads a Windows program at the start of `bytes` (the whole book file, or a prefix holding the
// program): an MZ stub whose e_lfanew (offset 3C, 32-bit little-endian) leads to
// - a PE header ("PE\0\0"): the machine, and the DLLs its import directory names, in order;
// - an NE header ("NE", 16-bit Windows): the modules its module-reference table names.
// Every offset, count and name is checked against the bytes given: damage gives
// Status::kCorrupt with what is wrong (format already set); bytes without "MZ", or an MZ stub
// that leads to neither header (a DOS program), give Format::kOther and Ok.
Status ReadWindowsProgramLinkage(std::string_view bytes, ProgramLinkage* linkage);

// What `quire list` and `quire check` say of a program that is not ELF, as
// "Windows x64 program (needs KERNEL32.dll, USER32.dll)" or
// "16-bit Windows program (an old reader)", with the way to move such a book onto our reader;
// status is what reading the headers gave, and damage is said.
std::string DescribeNonElfProgram(const ProgramLinkage& linkage, const Status& status);

}  // namespace quire
