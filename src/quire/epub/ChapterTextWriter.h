#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "quire/epub/XhtmlFlattening.h"
#include "runtime/Status.h"

namespace quire {

// One imported chapter's text file, written as its paragraphs come, so that no chapter is held
// whole: the paragraphs with a blank line between them, a last line end unless the last was
// kept exactly (lines written by `quire export` carry their own), a first heading that repeats
// the chapter's title left out (the reader shows the title already). The text is UTF-8, fitted
// to what Windows-1252 holds unless the book is a Unicode book, and measured as `make` stores
// it (CR LF line ends; Windows-1252, or UTF-8 without a leading byte order mark), so a chapter
// larger than the reader shows is known once it is written; past that bound nothing more is
// written, as the import refuses the chapter. Memory follows the largest paragraph.
class ChapterTextWriter {
public:
    // unicode: the book is a Unicode book, whose text keeps every script.
    explicit ChapterTextWriter(bool unicode) : unicode_(unicode) {}

    // Starts the chapter titled title (UTF-8, unfitted) in a new file at path; a file that
    // cannot be made fails at Close.
    void Open(const std::string& path, const std::string& title);
    // The next paragraph; its text is taken.
    void Add(FlatBlock&& block);
    // Ends the text and closes the file; fails when it could not all be written.
    Status Close();

    // The text's size as `make` stores it, in bytes; none when make could not convert it (and
    // says why itself).
    std::optional<int64_t> storedSize() const {
        return storable_ ? std::optional<int64_t>(stored_) : std::nullopt;
    }
    // Characters the fitting replaced or left out, by code point, and how often.
    const std::map<char32_t, int>& replaced() const { return replaced_; }

    // Text as the book keeps it: as it is in a Unicode book (bytes that are not UTF-8 as
    // U+FFFD), else fitted to Windows-1252, each character replaced or left out counted in
    // *replaced.
    static std::string Fitted(std::string_view utf8, bool unicode,
                              std::map<char32_t, int>* replaced);

private:
    // Writes fitted bytes that follow what is written, measuring them as part of the text.
    void Put(std::string_view fitted);

    bool unicode_;
    std::string path_;
    std::string title_;  // spaces as one, for comparing a heading with it
    std::ofstream out_;
    bool added_ = false;    // a paragraph was handed over, written or not
    size_t blocks_ = 0;     // paragraphs written
    bool started_ = false;  // some bytes are written
    bool lastExact_ = false;
    bool lastCr_ = false;  // the text so far ends in CR, whose LF would make one line end
    bool storable_ = true;
    int64_t stored_ = 0;
    std::map<char32_t, int> replaced_;
};

}  // namespace quire
