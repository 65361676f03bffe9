#pragma once

#include <cstdint>
#include <string>

namespace quire {

// The largest chapter text the reader shows, in bytes; a larger one is refused when it is
// chosen. The Linux reader's paged view reads a chapter a unit at a time and lays out only what
// is on screen, so its bound is the format's own: no book file, and so no chapter, is longer
// than 2^31 - 1 bytes. `quire check`, `make` and `import` hold chapters to it too, so that no
// tool passes a chapter the reader will not show.
inline constexpr int64_t kLargestShownChapter = (int64_t(1) << 31) - 1;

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
