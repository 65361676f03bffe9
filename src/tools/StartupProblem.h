#pragma once

#include <string>
#include <string_view>

namespace quire {

// What a reader says when a start finds no book it can open, the same on every system: the
// box's caption and first line as the old reader had them, and a line under it saying what is
// wrong with the file. The reader that finds out which problem it is asks its own system.

inline constexpr char kInvalidBookCaption[] = "File error";
inline constexpr char kInvalidBookText[] = "Invalid or incomplete book file.  Program halted.";

enum class StartupProblem {
    kBareReader,  // a reader with no book behind it was started without a FILE
    kMissing,     // the file does not exist
    kNotAFile,    // a directory, a device, a pipe
    kUnreadable,  // it exists, and the system refuses to open it (reason says why)
    kNoBook,      // it opens, and holds no book or a damaged one
};

// The line under the first: name is the file as the person knows it (UTF-8), reason the
// system's text for a kUnreadable file.
std::string StartupProblemText(StartupProblem problem, std::string_view name,
                               std::string_view reason = {});

}  // namespace quire
