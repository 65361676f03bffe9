/*
 * Finds a text in every chapter of a book and formats the hits for people or as JSON. FindInBook
 * reads each chapter's record and text through the BookSession. For each match it collects the
 * chapter number, title, offset and the surrounding line cut by LineAround. HitsText and HitsJson
 * then turn those Windows-1252 strings into UTF-8.
 */
#include "quire/BookSearch.h"

#include <sstream>

#include "container/BookSession.h"
#include "container/ChapterSearch.h"
#include "quire/JsonWriter.h"
#include "runtime/CodePage.h"

namespace quire {

namespace {

// A paragraph may be one long line: beyond this, only a window around the hit is shown.
constexpr size_t kLineShownMax = 200;
constexpr size_t kContextBytes = 80;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Walks back and forward from the hit to the nearest CR or LF. Lines of up to 200 bytes come
// whole; longer ones keep up to 80 bytes before the hit and after its end, with "..." on each cut
// side. Example: a hit of length 5 at 500 in a line spanning 0 to 1000 gives bytes 420 to 585, cut
// on both sides.
std::string LineAround(std::string_view text, size_t at, size_t length) {
    size_t begin = at;
    while (begin > 0 && !IsLineEnd(text[begin - 1])) --begin;
    size_t end = at;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    if (end - begin <= kLineShownMax) return std::string(text.substr(begin, end - begin));
    size_t from = at - begin > kContextBytes ? at - kContextBytes : begin;
    size_t to = std::min(end, at + length + kContextBytes);
    std::string line(text.substr(from, to - from));
    if (from > begin) line = "..." + line;
    if (to < end) line += "...";
    return line;
}

std::string Printable(std::string_view bytes) {
    std::string utf8 = DecodeWindows1252ToUtf8(bytes);
    for (char& c : utf8) {
        // Control bytes other than tab become spaces so each hit stays on one output line; UTF-8
        // multibyte sequences use only bytes of 0x80 and above and are left alone.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    }
    return utf8;
}

}  // namespace

Status FindInBook(BookSession& book, std::string_view needle, std::vector<SearchHit>* hits) {
    hits->clear();
    const std::vector<std::string>& titles = book.chapterTitles();
    for (size_t i = 0; i < titles.size(); ++i) {
        const int number = int(i) + 1;
        std::string text;
        const ChapterRecord record = book.ReadRecord(int(i));
        // A failed read stops the search with its status; hits from earlier chapters stay in hits.
        if (Status s = book.ReadChapterText(record.text, &text); !s.ok()) return s;
        // Restarting one byte after each hit finds overlaps: "aa" in "aaa" hits at 0 and 1.
        for (int64_t at = FindAsciiFold(text, needle, 0); at >= 0;
             at = FindAsciiFold(text, needle, size_t(at) + 1)) {
            hits->push_back(
                SearchHit{number, titles[i], at, LineAround(text, size_t(at), needle.size())});
        }
    }
    return Status::Ok();
}

std::string HitsText(const std::vector<SearchHit>& hits) {
    std::ostringstream out;
    for (const SearchHit& hit : hits) {
        out << "chapter " << hit.chapter << " " << JsonWriter::Quote(Printable(hit.title)) << " at "
            << hit.offset << ": " << Printable(hit.line) << "\n";
    }
    return out.str();
}

std::string HitsJson(std::string_view needleUtf8, const std::vector<SearchHit>& hits) {
    JsonWriter json;
    json.BeginObject();
    json.Key("text").String(needleUtf8);
    json.Key("count").Integer(int64_t(hits.size()));
    json.Key("hits").BeginArray();
    for (const SearchHit& hit : hits) {
        json.BeginObject();
        json.Key("chapter").Integer(hit.chapter);
        // Only the needle arrives already in UTF-8; title and line are decoded here, with control
        // characters left as they are, unlike HitsText.
        json.Key("title").String(DecodeWindows1252ToUtf8(hit.title));
        json.Key("offset").Integer(hit.offset);
        json.Key("line").String(DecodeWindows1252ToUtf8(hit.line));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

}  // namespace quire
