#pragma once

#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

// A file a command reads, named for messages ("manifest", "chapter 2 text", ...).
struct InputFile {
    std::string label;
    std::string path;
};

// Refuses an output that is one of the inputs: the same file (device and inode, so "x/../a.txt",
// a symbolic or a hard link are caught too) as any input, as the running program itself, or as
// a program that comes with it (quire-reader, quire-picture, where CompanionProgram finds them).
// Writing it would replace what is being read, so the check comes before anything is written.
// Inputs that do not exist are passed over: other checks name them.
Status CheckOutputIsNoInput(const std::string& output, const std::vector<InputFile>& inputs);

}  // namespace quire
