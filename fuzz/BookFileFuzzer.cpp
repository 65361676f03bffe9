// Fuzz target: arbitrary bytes as a whole book file. Runs everything the reader does with a
// book: the trailer check, the contents extraction, the header steps with the background and
// music extractions between them, the chapter list, and for each chapter its record and the
// extraction of its text, picture and sound, plus the chapter search over the text.
//
// Oracles besides the sanitizers: every work-file path lies directly inside the work directory;
// every extraction holds exactly the bytes of its range that the file has (none when the start
// is negative or the end lies before it); the search agrees with a byte-by-byte reference; the
// tool's chapter walk gives the reader's chapter list and the records its clicks read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "container/BookHeader.h"
#include "container/BookNames.h"
#include "container/BookSession.h"
#include "container/BookTrailer.h"
#include "container/ChapterRecord.h"
#include "container/ChapterSearch.h"
#include "container/ItemName.h"
#include "container/RangeExtraction.h"
#include "container/WorkDirectory.h"
#include "runtime/CodePage.h"
#include "runtime/FileContext.h"
#include "runtime/TextFile.h"
#include "runtime/UntypedFile.h"

namespace {

using namespace quire;

// Chapters examined per input: reading record k costs k records, so a long list is quadratic.
constexpr int kMaxChapters = 48;

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "oracle failed: %s: %s\n", what, detail.c_str());
    std::abort();
}

std::string ReadWhole(const std::string& path, bool* exists) {
    std::ifstream in(path, std::ios::binary);
    *exists = bool(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Session {
public:
    Session(const WorkDirectory& work, std::string_view bytes, UntypedFile& book)
        : work_(work), bytes_(bytes), book_(book) {}

    // The work-file path for name, checked to stay inside the directory.
    std::string PathFor(std::string_view name) {
        std::string path = work_.WorkFilePath(name);
        const std::string prefix = work_.path() + "/";
        std::string_view file = std::string_view(path).substr(prefix.size());
        if (path.compare(0, prefix.size(), prefix) != 0 || file.empty() ||
            file.find('/') != std::string_view::npos || file == "." || file == ".." ||
            file.size() > 255) {
            Fail("work file outside the directory", path);
        }
        return path;
    }

    // Extracts [start, end) and checks the work file against the book's bytes; returns them.
    std::string Extract(const ItemRange& range, const std::string& path) {
        const bool pendingBefore = book_.context().HasPending();
        ExtractRange(book_, range.start, range.end, path);
        bool exists = false;
        std::string got = ReadWhole(path, &exists);
        if (pendingBefore || range.start < 0) {
            if (exists) Fail("work file left behind a refused extraction", path);
        } else {
            const int64_t size = int64_t(bytes_.size());
            const int64_t from = range.start;
            const int64_t to = std::min<int64_t>(range.end, size);
            std::string_view expected =
                to > from ? bytes_.substr(size_t(from), size_t(to - from)) : std::string_view();
            if (!exists || got != expected) {
                Fail("extracted bytes differ",
                     std::to_string(range.start) + ".." + std::to_string(range.end));
            }
        }
        ::unlink(path.c_str());
        return got;
    }

    void CheckSearch(std::string_view text, std::string_view needle) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
        int64_t expected = -1;
        for (size_t i = 0; !needle.empty() && i + needle.size() <= text.size(); ++i) {
            size_t k = 0;
            while (k < needle.size() && fold(text[i + k]) == fold(needle[k])) ++k;
            if (k == needle.size()) {
                expected = int64_t(i);
                break;
            }
        }
        if (FindAsciiFold(text, needle, 0) != expected) Fail("search", std::string(needle));
        if (DecodeWindows1252(text).size() != text.size()) Fail("decode", "length changed");
    }

private:
    const WorkDirectory& work_;
    std::string_view bytes_;
    UntypedFile& book_;
};

}  // namespace

// The tool's walk, one chapter at a time, gives the reader's list and what its clicks read.
void CheckChapterWalk(const std::string& bookPath) {
    BookSession reader(bookPath);
    BookSession tool(bookPath);
    if (!reader.Open().ok() || !tool.Open().ok()) return;
    // The details are read apart from the reading rules: whatever they hold, the book reads on.
    const DetailsReading details = tool.ReadDetails();
    if (details.state == DetailsReading::State::kRead && !CheckBookDetails(details.details).empty())
        Fail("details the writer would refuse", details.problem);
    reader.ReadBook();
    tool.ReadHeader();
    const ChapterTitles& titles = reader.chapterTitles();
    if (tool.CountChapters() != int(titles.size())) Fail("chapter count", reader.header().title);
    tool.WalkChapters([&](int index, const std::string& title, const ChapterRecord& record) {
        if (size_t(index) >= titles.size() || titles[size_t(index)] != title) {
            Fail("walked title", title);
        }
        const ChapterRecord clicked = reader.ReadRecord(index);
        if (clicked.title != record.title || clicked.source != record.source ||
            !(clicked.text == record.text) || clicked.picture.name != record.picture.name ||
            !(clicked.picture.range == record.picture.range) ||
            clicked.sound.name != record.sound.name ||
            !(clicked.sound.range == record.sound.range)) {
            Fail("walked record", std::to_string(index));
        }
        return index + 1 < kMaxChapters;
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Work files and the book live apart, so no name in the book can overwrite the book itself.
    static WorkDirectory work;
    static WorkDirectory bookHome;
    if (!work.status().ok() || !bookHome.status().ok()) return 0;
    const std::string bookPath = bookHome.path() + "/book";
    {
        std::ofstream out(bookPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    FileContext context;
    UntypedFile book(context);
    book.Assign(bookPath);
    book.Reset();
    const Result<ContentsLocation> where = LocateContents(book);
    if (!where.ok()) {
        if (where.status().ok() || where.status().message().empty()) {
            Fail("refusal without a message", "");
        }
        return 0;
    }
    if (where->start < 0 || where->start > where->end || where->end != int64_t(size) - 8) {
        Fail("contents location", std::to_string(where->start));
    }

    Session session(work, bytes, book);
    const std::string contentsPath = session.PathFor("book.$$$");
    ExtractRange(book, int32_t(where->start), int32_t(where->end), contentsPath);
    TextFile contents(context);
    contents.Assign(contentsPath);
    contents.Reset();
    if (context.TakePending() != kIoOk) Fail("contents work file", contentsPath);

    BookHeader header;
    header.ReadTitles(contents);
    header.ReadColours(contents);
    if (header.backColourName.size() > kColourNameMax || header.title.size() > 255) {
        Fail("kept length", header.title);
    }
    header.ReadBackground(contents);
    if (header.background.present()) {
        session.Extract(header.background.range,
                        session.PathFor(PictureWorkName(header.background.name)));
        context.DiscardPending();
    }
    header.ReadMusic(contents);
    if (header.music.present()) {
        session.Extract(header.music.range, session.PathFor(MusicWorkName(header.music.name)));
        context.DiscardPending();
    }
    header.ReadOptions(contents);
    std::vector<std::string> titles = ReadChapterTitles(contents);
    contents.Close();
    context.DiscardPending();

    const int chapters = std::min<int>(int(titles.size()), kMaxChapters);
    for (int index = 0; index < chapters; ++index) {
        contents.Reset();
        SkipHeader(contents);
        ChapterRecord record = ReadRecordAt(contents, index);
        // The record's title need not be the list's: the list is read behind the header as
        // start-up read it (an empty number line takes a line more), records behind exactly
        // 13 lines.
        context.DiscardPending();
        std::string text = session.Extract(record.text, session.PathFor("chapter.$$$"));
        session.CheckSearch(text, std::string_view(record.title).substr(0, 6));
        if (record.picture.present()) {
            session.Extract(record.picture.range,
                            session.PathFor(PictureWorkName(record.picture.name)));
        }
        // A sound may be named "book.$$$" itself; its extraction would replace the contents
        // that the next record is read from, so it is left out here.
        if (record.sound.present() && session.PathFor(record.sound.name) != contentsPath) {
            session.Extract(record.sound.range, session.PathFor(record.sound.name));
        }
        context.DiscardPending();
    }
    contents.Close();
    ::unlink(contentsPath.c_str());
    context.DiscardPending();
    CheckChapterWalk(bookPath);
    return 0;
}
