/*
 * Searches every chapter of a Unicode book for a UTF-8 needle, matching case-insensitively, and
 * hands the sink one FoundLine for each line that holds hits, carrying every hit's byte offset
 * within that chapter's text. ForEachChapter drives the walk, and each chapter's bytes are read
 * into one reused buffer. Hits are found one after another with FindFoldedUtf8, while a line
 * counter moves forward only as far as each hit, so every chapter is scanned once. The summary
 * collects hit and line counts and notes about bad ranges, and it records whether maxCount cut the
 * search short. A read failure stops the walk and is returned once it ends.
 */
#include "quire/inspect/UnicodeBookSearch.h"

#include <algorithm>

#include "quire/inspect/RepeatedProblemLimit.h"
#include "runtime/ReadOnlyFile.h"
#include "runtime/Utf8.h"
#include "tools/UnicodeCaseFolding.h"

namespace quire {

namespace {

// As SearchBook shows lines: whole up to kLineShownMax bytes, else kContextBytes either side
// of the first hit, each edge moved back to a character's start.
constexpr int64_t kLineShownMax = 200;
constexpr int64_t kContextBytes = 80;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Steps back over UTF-8 continuation bytes (10xxxxxx) so a cut never splits a character: a
// position inside a 3-byte character moves to its lead byte, while 0 and positions at or past the
// end stay as they are.
int64_t CharacterStart(std::string_view text, int64_t at) {
    while (at > 0 && at < int64_t(text.size()) && (uint8_t(text[size_t(at)]) & 0xC0) == 0x80) --at;
    return at;
}

// A line of at most kLineShownMax bytes comes back whole. A longer one is cut from kContextBytes
// before the hit to kContextBytes after its end, with "..." marking each cut side. For example, a
// 500-byte line starting at 0 with a 4-byte hit at 300 shows bytes 220 to 384, marked on both
// sides.
std::string ShownLine(std::string_view text, int64_t lineStart, int64_t hit, int64_t length) {
    // The line end is sought from the hit on, since the bytes from lineStart up to the hit hold no
    // line end.
    int64_t lineEnd = hit;
    while (lineEnd < int64_t(text.size()) && !IsLineEnd(text[size_t(lineEnd)])) ++lineEnd;
    if (lineEnd - lineStart <= kLineShownMax)
        return std::string(text.substr(size_t(lineStart), size_t(lineEnd - lineStart)));
    const int64_t from = CharacterStart(text, std::max(lineStart, hit - kContextBytes));
    const int64_t to = CharacterStart(text, std::min(lineEnd, hit + length + kContextBytes));
    std::string line(text.substr(size_t(from), size_t(to - from)));
    if (from > lineStart) line = "..." + line;
    if (to < lineEnd) line += "...";
    return line;
}

}  // namespace

Status SearchUnicodeBook(const std::string& bookPath, std::string_view needle, int64_t maxCount,
                         const std::function<void(const FoundLine&)>& sink,
                         SearchSummary* summary) {
    *summary = SearchSummary{};
    ReadOnlyFile file;
    // The file is opened once, and every chapter reads through it.
    if (Status s = file.Open(bookPath); !s.ok()) return s;
    Status failure;
    std::string text;
    Status visited = ForEachChapter(bookPath, [&](const SearchedChapter& chapter) {
        const int64_t start = chapter.text.start;
        // A range running past the file is clipped to its end; an end before the start leaves an
        // empty buffer.
        const int64_t end = std::min<int64_t>(chapter.text.end, file.size());
        // A chapter starting before the book is skipped and the walk goes on; only the first
        // kShownPerKind such chapters are described, and later ones are only counted.
        if (start < 0) {
            if (int64_t(summary->problems.size()) < RepeatedProblemLimit::kShownPerKind) {
                summary->problems.push_back("chapter " + std::to_string(chapter.number) +
                                            ": its text range starts at " + std::to_string(start) +
                                            ", before the book; the reader shows nothing there");
            } else {
                ++summary->problemsHeldBack;
            }
            return true;
        }
        text.resize(size_t(std::max<int64_t>(0, end - start)));
        if (Status r = file.ReadAt(start, text.data(), text.size()); !r.ok()) {
            failure = r;
            return false;
        }
        FoundLine current;
        current.encoding = BookEncoding::kUnicode;
        // Lines are 1-based within the chapter, and lineStart is the offset of the current line.
        // scanned marks how far line ends have been counted, so each byte is looked at once
        // however many hits there are.
        int64_t line = 1, lineStart = 0, scanned = 0;
        int64_t length = 0;
        for (int64_t at = 0;;) {
            const int64_t hit = FindFoldedUtf8(text, needle, size_t(at), &length);
            if (hit < 0) break;
            // This is checked before counting, so hits never exceed maxCount: with maxCount 2, the
            // third hit clears complete and ends the chapter.
            if (summary->hits == maxCount) {
                summary->complete = false;
                break;
            }
            ++summary->hits;
            for (; scanned < hit; ++scanned) {
                const char c = text[size_t(scanned)];
                if (!IsLineEnd(c)) continue;
                // CR LF is one line end; a lone CR or LF is one too.
                if (c == '\r' && scanned + 1 < int64_t(text.size()) &&
                    text[size_t(scanned + 1)] == '\n')
                    ++scanned;
                ++line;
                lineStart = scanned + 1;
            }
            // Hits on the same line gather into one FoundLine, and a hit on a later line first
            // sends the one gathered so far.
            if (!current.offsets.empty() && current.line != line) {
                ++summary->lines;
                sink(current);
                current.offsets.clear();
            }
            if (current.offsets.empty()) {
                current.chapter = chapter.number;
                current.title = chapter.title;
                current.line = line;
                // The shown text is cut around the line's first hit only.
                current.text = ShownLine(text, lineStart, hit, length);
            }
            current.offsets.push_back(hit);
            char32_t code = 0;
            // The next search starts one character after the hit's start, so overlapping hits are
            // found; an undecodable byte still advances by one.
            at = hit + std::max(1, DecodeUtf8At(text, size_t(hit), &code));
        }
        if (!current.offsets.empty()) {
            ++summary->lines;
            sink(current);
        }
        // Returning false stops ForEachChapter once maxCount has cut the search.
        return summary->complete;
    });
    if (!visited.ok()) return visited;
    // Any error from the walk itself comes first; otherwise this is the read failure, which is ok
    // when there was none.
    return failure;
}

}  // namespace quire
