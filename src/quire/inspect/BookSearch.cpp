#include "quire/inspect/BookSearch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "container/BookSession.h"
#include "container/RangeSearch.h"
#include "quire/formats/JsonWriter.h"
#include "quire/inspect/RepeatedProblemLimit.h"
#include "runtime/ReadOnlyFile.h"

namespace quire {

namespace {

// A line up to kLineShownMax bytes is shown whole; a longer one (a paragraph may be one line)
// as a window of kContextBytes either side of its first hit.
constexpr int64_t kLineShownMax = 200;
constexpr int64_t kContextBytes = 80;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The shown form of the line holding a hit at chapter offset `at`, from the bytes of
// [windowStart, windowStart + window.size()) of the chapter text, which reach kLineShownMax
// bytes either side of the hit where the text does; textSize is the chapter text's length.
std::string ShownLine(std::string_view window, int64_t windowStart, int64_t textSize, int64_t at,
                      int64_t length) {
    const int64_t hit = at - windowStart;  // the hit's index in window
    // A line's end belongs to it: a hit that starts on the LF of a CR LF is on the CR's line.
    int64_t anchor = hit;
    if (hit > 0 && window[size_t(hit)] == '\n' && window[size_t(hit - 1)] == '\r') --anchor;
    int64_t begin = anchor;
    while (begin > 0 && !IsLineEnd(window[size_t(begin - 1)])) --begin;
    int64_t end = anchor;
    while (end < int64_t(window.size()) && !IsLineEnd(window[size_t(end)])) ++end;
    // The line runs on beyond the window where no line end was found before the window's edge.
    const bool cutBefore = begin == 0 && windowStart > 0;
    const bool cutAfter = end == int64_t(window.size()) && windowStart + end < textSize;
    if (!cutBefore && !cutAfter && end - begin <= kLineShownMax) {
        return std::string(window.substr(size_t(begin), size_t(end - begin)));
    }
    const int64_t from = std::max(begin, hit - kContextBytes);
    const int64_t to = std::min(end, hit + length + kContextBytes);
    std::string line(window.substr(size_t(from), size_t(to - from)));
    if (from > begin || cutBefore) line = "..." + line;
    if (to < end || cutAfter) line += "...";
    return line;
}

std::string Printable(std::string_view bytes, BookEncoding encoding) {
    std::string utf8 = BookTextToUtf8(bytes, encoding);
    for (char& c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    }
    return utf8;
}

}  // namespace

Status ForEachChapter(const std::string& bookPath,
                      const std::function<bool(const SearchedChapter&)>& visit) {
    BookSession book(bookPath);
    if (Status s = book.Open(); !s.ok()) return s;
    book.ReadHeader();
    book.WalkChapters([&](int index, const std::string& title, const ChapterRecord& record) {
        return visit(SearchedChapter{index + 1, title, record.text});
    });
    return Status::Ok();
}

Status SearchBook(const std::string& bookPath, std::string_view needle, int64_t maxCount,
                  const std::function<void(const FoundLine&)>& sink, SearchSummary* summary) {
    *summary = SearchSummary{};
    ReadOnlyFile file;
    if (Status s = file.Open(bookPath); !s.ok()) return s;
    RangeSearch search(file.file(), needle);
    const int64_t length = int64_t(needle.size());
    Status failure;
    FoundLine current;  // the line collecting hits; empty offsets when none
    auto flush = [&] {
        if (current.offsets.empty()) return;
        ++summary->lines;
        sink(current);
        current.offsets.clear();
    };

    Status visited = ForEachChapter(bookPath, [&](const SearchedChapter& chapter) {
        // The bytes the reader extracts: from start up to end, and no further than the file.
        const int64_t start = chapter.text.start;
        const int64_t end = std::min<int64_t>(chapter.text.end, file.size());
        if (start < 0) {
            if (int64_t(summary->problems.size()) == RepeatedProblemLimit::kShownPerKind) {
                ++summary->problemsHeldBack;
                return true;
            }
            summary->problems.push_back("chapter " + std::to_string(chapter.number) +
                                        ": its text range starts at " + std::to_string(start) +
                                        ", before the book; the reader shows nothing there");
            return true;
        }
        const int64_t textSize = std::max<int64_t>(0, end - start);
        Status s = search.Search(start, end, [&](const RangeHit& hit) {
            if (summary->hits == maxCount) {
                summary->complete = false;
                return false;
            }
            ++summary->hits;
            if (!current.offsets.empty() && current.chapter == chapter.number &&
                current.line == hit.line) {
                current.offsets.push_back(hit.offset);
                return true;
            }
            flush();
            const int64_t from = std::max<int64_t>(0, hit.offset - kLineShownMax);
            const int64_t to = std::min(textSize, hit.offset + length + kLineShownMax);
            std::string window;
            if (Status r = search.ReadBytes(start + from, start + to, &window); !r.ok()) {
                failure = r;
                return false;
            }
            current.chapter = chapter.number;
            current.title = chapter.title;
            current.line = hit.line;
            current.offsets = {hit.offset};
            current.text = ShownLine(window, from, textSize, hit.offset, length);
            return true;
        });
        if (!s.ok()) failure = Status::IoError(bookPath + ": " + s.message());
        return failure.ok() && summary->complete;
    });
    if (!visited.ok()) return visited;
    if (!failure.ok()) return failure;
    flush();
    return Status::Ok();
}

std::string LineText(const FoundLine& line) {
    std::string text = "chapter " + std::to_string(line.chapter) + " " +
                       JsonWriter::Quote(Printable(line.title, line.encoding)) + " line " +
                       std::to_string(line.line) + " at ";
    for (size_t i = 0; i < line.offsets.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(line.offsets[i]);
    }
    return text + ": " + Printable(line.text, line.encoding) + "\n";
}

std::string LinesJson(std::string_view needleUtf8, const std::vector<FoundLine>& lines,
                      const SearchSummary& summary) {
    JsonWriter json;
    json.BeginObject();
    json.Key("format").Integer(1);
    json.Key("text").String(needleUtf8);
    json.Key("hits").Integer(summary.hits);
    json.Key("complete").Boolean(summary.complete);
    json.Key("lines").BeginArray();
    for (const FoundLine& line : lines) {
        json.BeginObject();
        json.Key("chapter").Integer(line.chapter);
        json.Key("title").String(BookTextToUtf8(line.title, line.encoding));
        json.Key("line").Integer(line.line);
        json.Key("offsets").BeginArray();
        for (int64_t offset : line.offsets) json.Integer(offset);
        json.EndArray();
        json.Key("text").String(BookTextToUtf8(line.text, line.encoding));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

}  // namespace quire
