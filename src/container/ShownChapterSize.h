#pragma once

#include <cstdint>
#include <string>

namespace quire {

// The largest chapter text the reader shows, in bytes; a larger one is refused when it is
// chosen. The reader's text box keeps two bytes per character and a text block per line (long
// lines cut into pieces): a chapter of N bytes costs about 4 N of memory as one long line and
// 6.5 N as 80-character lines, and opens in about a second at this size, so this bound keeps a
// chapter view near a hundred MiB. `quire check`, `make` and `import` hold chapters to it too,
// so that no tool passes a chapter the reader will not show.
inline constexpr int64_t kLargestShownChapter = int64_t(16) * 1024 * 1024;

// Why the reader will not show a chapter text of `bytes` bytes, for a message ("it holds N
// bytes, and the reader shows chapters of up to 16 MiB"); empty when it shows it.
inline std::string ChapterTooLargeReason(int64_t bytes) {
    if (bytes <= kLargestShownChapter) return {};
    return "it holds " + std::to_string(bytes) + " bytes, and the reader shows chapters of up to " +
           std::to_string(kLargestShownChapter / (int64_t(1024) * 1024)) + " MiB";
}

}  // namespace quire
