#pragma once

#include <cstdint>
#include <string>

#include "container/ProgramLinkage.h"

namespace quire {

// The largest chapter text the reader shows, in bytes; a larger one is refused when it is
// chosen. The Linux reader's paged view reads a chapter a unit at a time and lays out only what
// is on screen, so its bound is the format's own: no book file, and so no chapter, is longer
// than 2^31 - 1 bytes. `quire check`, `make` and `import` hold chapters to it too, so that no
// tool passes a chapter the reader will not show.
inline constexpr int64_t kLargestShownChapter = (int64_t(1) << 31) - 1;

// The largest chapter text the Windows reader shows, in bytes: the format's, as the Linux
// reader's. Its view shows a chapter of many bytes or lines paged, reading only what is on
// screen from the book file, as the Linux reader's pager does. `quire check`, `make` and
// `rehost` hold a book with a Windows program in front to it.
inline constexpr int64_t kLargestWindowsShownChapter = kLargestShownChapter;

// The largest chapter the program in front of a book shows: a Windows (PE) program is taken for
// the Windows reader; our Linux reader, an old 16-bit reader or a program of no known kind is
// held to the format's bound, as nothing lower is known of it.
inline int64_t LargestShownChapterOf(const ProgramLinkage& program) {
    return program.format == ProgramLinkage::Format::kWindows ? kLargestWindowsShownChapter
                                                              : kLargestShownChapter;
}

// The same for the program at the start of the file at path (a reader program, or a book):
// the kind is told before the headers are read through, so damage to them changes nothing.
inline int64_t LargestShownChapterOfProgramAt(const std::string& path) {
    ProgramLinkage program;
    (void)ReadProgramLinkageOf(path, &program);
    return LargestShownChapterOf(program);
}

// Why a reader that shows chapters of up to `largest` bytes will not show one of `bytes` bytes,
// for a message ("it holds N bytes, and the reader shows chapters of up to M bytes"); empty when
// it shows it.
inline std::string ChapterTooLargeReason(int64_t bytes, int64_t largest = kLargestShownChapter) {
    if (bytes <= largest) return {};
    const int64_t mebibyte = int64_t(1024) * 1024;
    const std::string bound = largest % mebibyte == 0 ? std::to_string(largest / mebibyte) + " MiB"
                                                      : std::to_string(largest) + " bytes";
    return "it holds " + std::to_string(bytes) + " bytes, and the reader shows chapters of up to " +
           bound;
}

}  // namespace quire
