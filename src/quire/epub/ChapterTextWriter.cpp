#include "quire/epub/ChapterTextWriter.h"

#include "container/BookEncoding.h"
#include "container/ShownChapterSize.h"
#include "quire/text/TextEncoding.h"
#include "quire/text/Windows1252Fitting.h"

namespace quire {

namespace {

// Text with every run of white space (the no-break and the typographic spaces included) as
// one ASCII space, trimmed: how a heading and a title are compared.
std::string SpacesAsOne(std::string_view utf8) {
    std::string out;
    bool space = false;
    for (size_t i = 0; i < utf8.size();) {
        auto byte = [&](size_t k) { return i + k < utf8.size() ? uint8_t(utf8[i + k]) : 0; };
        size_t width = 0;
        if (byte(0) == ' ' || byte(0) == '\t' || byte(0) == '\n' || byte(0) == '\r' ||
            byte(0) == '\f') {
            width = 1;
        } else if (byte(0) == 0xC2 && (byte(1) == 0xA0 || byte(1) == 0x85)) {
            width = 2;  // U+00A0, U+0085
        } else if ((byte(0) == 0xE2 && byte(1) == 0x80 &&
                    (byte(2) <= 0x8A || byte(2) == 0xA8 || byte(2) == 0xA9 || byte(2) == 0xAF)) ||
                   (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) ||
                   (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) ||
                   (byte(0) == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80)) {
            // U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+1680
            width = 3;
        }
        if (width > 0) {
            space = !out.empty();
            i += width;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += utf8[i++];
    }
    return out;
}

}  // namespace

std::string ChapterTextWriter::Fitted(std::string_view utf8, bool unicode,
                                      std::map<char32_t, int>* replaced) {
    if (unicode) return BookTextToUtf8(utf8, BookEncoding::kUnicode);
    return FitToWindows1252(utf8, replaced);
}

void ChapterTextWriter::Open(const std::string& path, const std::string& title) {
    path_ = path;
    title_ = SpacesAsOne(title);
    out_.close();
    out_.clear();
    out_.open(path, std::ios::binary);
    added_ = false;
    blocks_ = 0;
    started_ = false;
    lastExact_ = false;
    lastCr_ = false;
    storable_ = true;
    stored_ = 0;
    replaced_.clear();
}

void ChapterTextWriter::Add(FlatBlock&& block) {
    const bool first = !added_;
    added_ = true;
    if (first && block.heading && SpacesAsOne(block.text) == title_) return;
    const std::string fitted = Fitted(block.text, unicode_, &replaced_);
    std::string().swap(block.text);
    if (blocks_ > 0) Put("\n\n");
    Put(fitted);
    ++blocks_;
    lastExact_ = block.exact;
}

Status ChapterTextWriter::Close() {
    if (blocks_ > 0 && !lastExact_) Put("\n");
    out_.close();
    if (!out_) return Status::IoError(path_ + ": cannot be written");
    return Status::Ok();
}

void ChapterTextWriter::Put(std::string_view fitted) {
    if (fitted.empty()) return;
    // Measured a piece at a time as make measures the whole: every piece after the first
    // starts with a paragraph's separator or with its text, and the fitting and the conversion
    // read nothing across either. What differs is only at the seams: a byte order mark is
    // dropped at the very start of a text alone, and a CR that ends one piece makes one line
    // end with the LF that starts the next.
    if (storable_) {
        EncodingOptions options;
        options.unicode = unicode_;
        EncodingReport report;
        const std::optional<std::string> stored =
            ChapterTextToWindows1252(fitted, options, &report);
        // Fitted text always converts (it is UTF-8, and holds only what Windows-1252 holds
        // unless the book is a Unicode book); were it not to, no size is known and make
        // would name why.
        storable_ = stored.has_value();
        if (storable_) {
            stored_ += int64_t(stored->size());
            if (started_ && fitted.starts_with(kUnicodeMark))
                stored_ += int64_t(kUnicodeMark.size());
            if (lastCr_ && fitted.front() == '\n') stored_ -= 2;
        }
    }
    lastCr_ = fitted.back() == '\r';
    started_ = true;
    // Past the reader's bound the chapter is refused: its size is counted on, not written.
    if (storable_ && stored_ > kLargestShownChapter) return;
    out_.write(fitted.data(), std::streamsize(fitted.size()));
}

}  // namespace quire
