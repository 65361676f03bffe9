#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// A chapter text (Windows-1252 bytes) as UTF-8 lines for a page. A line ends at CR LF, a lone
// CR or a lone LF; the piece after the last line end is a line too (empty when the text ends
// with a line end), so joining the lines with line ends gives the text back. XML cannot hold
// the control characters other than tab (Ctrl-Z among them): they are left out and counted.
struct EpubTextLines {
    std::vector<std::string> lines;
    size_t controlsLeftOut = 0;
    size_t otherLineEnds = 0;  // lone CRs and LFs, which come back as CR LF
};
EpubTextLines SplitTextForEpub(std::string_view windows1252);

// A title or other one-line text (Windows-1252) as UTF-8, control characters other than tab
// left out.
std::string LineForEpub(std::string_view windows1252);

}  // namespace quire
