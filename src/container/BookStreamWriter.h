#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "container/BookWriter.h"
#include "container/ItemRange.h"
#include "container/ReplacingFile.h"
#include "container/SpoolFile.h"
#include "runtime/Status.h"

namespace quire {

// Lays a book out as it is handed over: the program and the header's items first, then one
// chapter at a time, in WriteBook's layout (BookWriter.h). The contents block goes to an
// unlinked temporary file beside the book until Finish, so memory stays flat however many
// chapters a book holds. Items are streamed through a fixed buffer.
//
// In kMeasure mode nothing is copied or written: items are only measured and lines checked,
// exactly as kWrite does, and Finish says whether the whole book fits its 32-bit offsets. A
// first pass in kMeasure refuses a book before anything is written.
//
// The first failure sticks: every later call returns it, and the temporary book goes when the
// writer does.
class BookStreamWriter {
public:
    enum class Mode { kMeasure, kWrite };

    // keepRanges: remember every item's range, for Finish's beforeCommit.
    BookStreamWriter(std::string outPath, Mode mode, bool keepRanges = false);
    ~BookStreamWriter();
    BookStreamWriter(const BookStreamWriter&) = delete;
    BookStreamWriter& operator=(const BookStreamWriter&) = delete;

    // The program (none when programPath is empty), then the header's items and lines.
    // header.chapters is not read.
    Status Begin(const std::string& programPath, const BookSource& header);
    Status AddChapter(const BookChapterSource& chapter);
    // Refuses a book over kMaxBookSize. kWrite: then appends the details block (if any), the
    // contents block and the
    // trailer, calls beforeCommit (when given) with the temporary file's path and every item's
    // range in file order, and renames the book into place, executable.
    Status Finish(const BeforeCommit& beforeCommit = {});

private:
    Status Place(const BookItemSource* source, const std::string& label, ItemRange* range,
                 bool shareable = false);
    // With sharing on: the range of an earlier item with the same bytes, if any (found by size
    // and hash; in kWrite mode the bytes are compared with the earlier copy too). Remembers
    // the item as placed at cursor_ otherwise.
    Status FindEarlierCopy(const BookItemSource& source, int64_t size, const std::string& label,
                           std::optional<ItemRange>* earlier);
    // The contents lines: each keeps the first failure in status_ and does nothing after one,
    // so a run of them is checked once, at its end.
    void Line(std::string_view text, const std::string& label);
    void Spool(std::string_view text);
    void SpoolNumber(int64_t value);
    void SpoolItem(const BookItemSource& source, const std::string& label,
                   const std::string& nameLabel);

    std::string outPath_;
    Mode mode_;
    bool keepRanges_;
    Status status_;
    ReplacingFile out_;
    std::unique_ptr<SpoolFile> spool_;  // the contents block, until the items are written
    std::vector<char> buffer_;
    int64_t cursor_ = 0;        // where the next item starts
    int64_t contentsSize_ = 0;  // bytes of the contents block so far
    int chapters_ = 0;
    bool begun_ = false;
    std::vector<ItemRange> ranges_;
    std::string details_;  // the details block, written between the items and the contents
    bool share_ = false;
    std::map<std::pair<int64_t, uint64_t>, std::vector<ItemRange>> placed_;  // by size and hash
};

}  // namespace quire
