/*
 * Serves a byte range of the book file as a chapter, reading through ReadOnlyFile only the few
 * bytes each query needs. Open fixes start_ and size_, and every reader clamps its offsets to [0,
 * size_], so when no chapter is open (size_ 0) reads are empty and never touch the file. Unit
 * lookup rests on CutNear, which decides a grid point's cut from its own small window. UnitAround
 * walks back to the line start or a later cut, and UnitFrom walks forward to the next break or
 * cut. The boundary helpers treat CR LF as one step and, in Unicode books, whole UTF-8 sequences.
 */
#include "tools/ChapterUnits.h"

#include <algorithm>

#include "runtime/Utf8.h"

namespace quire {
namespace {

bool IsBreakByte(char byte) { return byte == '\r' || byte == '\n'; }
bool IsContinuation(char byte) { return (uint8_t(byte) & 0xC0) == 0x80; }

}  // namespace

bool ChapterUnits::Open(const std::string& path, int64_t start, int64_t length,
                        BookEncoding encoding) {
    // Closing first means a failed open leaves no chapter (size 0) rather than the previous one.
    Close();
    auto file = std::make_unique<ReadOnlyFile>();
    if (!file->Open(path).ok()) return false;
    file_ = std::move(file);
    start_ = std::clamp<int64_t>(start, 0, file_->size());
    // For example, a 1000-byte file with start 900 and length 500 gives start_ 900 and size_ 100.
    size_ = std::clamp<int64_t>(length, 0, file_->size() - start_);
    encoding_ = encoding;
    return true;
}

void ChapterUnits::Close() {
    file_.reset();
    start_ = size_ = 0;
}

std::string ChapterUnits::Read(int64_t offset, int64_t length) const {
    std::string bytes;
    ReadInto(offset, length, &bytes);
    return bytes;
}

bool ChapterUnits::ReadInto(int64_t offset, int64_t length, std::string* into) const {
    offset = std::clamp<int64_t>(offset, 0, size_);
    length = std::clamp<int64_t>(length, 0, size_ - offset);
    into->resize(size_t(length));
    if (length > 0 && !file_->ReadAt(start_ + offset, into->data(), into->size()).ok()) {
        into->clear();
        return false;
    }
    return true;
}

int64_t ChapterUnits::CutNear(int64_t k) const {
    const int64_t grid = k * kGrid;
    // There is no cut at the chapter's start, or at or past its end.
    if (grid <= 0 || grid >= size_) return -1;
    // One byte before the grid point (a break just before it begins a line here anyway) to
    // one past the window (a cut right before a break would leave an empty unit).
    const std::string window = Read(grid - 1, kSlack + 2);
    if (std::any_of(window.begin(), window.end(), IsBreakByte)) return -1;
    int64_t cut = -1;
    // window[i] is byte grid-1+i, so the cut falls right after the space. With k=1, a space at
    // 4100 gives cut 4101. The window's last byte is not tried, so a cut lies at most at
    // grid+kSlack.
    for (size_t i = 1; i + 1 < window.size(); ++i) {
        if (window[i] == ' ') {
            cut = grid + int64_t(i);
            break;
        }
    }
    if (cut < 0) {
        cut = grid;
        // Steps over up to three continuation bytes, so the cut lands on the next lead byte.
        if (encoding_ == BookEncoding::kUnicode)
            for (size_t i = 1; i < 4 && i < window.size() && IsContinuation(window[i]); ++i)
                cut = grid + int64_t(i);
    }
    // A cut at the chapter's end would leave an empty unit, so it is refused.
    return cut < size_ ? cut : -1;
}

ChapterUnits::Unit ChapterUnits::UnitAround(int64_t offset) const {
    int64_t p = std::clamp<int64_t>(offset, 0, size_);
    const int64_t low = std::max<int64_t>(0, p - 2 * kGrid - kSlack);
    const std::string bytes = Read(low, p + 1 - low);
    const auto at = [&](int64_t o) { return bytes[size_t(o - low)]; };
    // On the LF of a CR LF, moving to the CR stops the scan below from taking that CR as the line
    // start. The p < size_ test keeps at(p) inside bytes.
    if (p > low && p < size_ && at(p - 1) == '\r' && at(p) == '\n') --p;
    int64_t start = 0;
    // The scan reaches back past the window of grid point k-1, so a line with no break there is
    // started by that cut instead of 0.
    for (int64_t q = p - 1; q >= low; --q) {
        if (IsBreakByte(at(q))) {
            start = q + 1;
            break;
        }
    }
    const int64_t k = p / kGrid;
    // For example, p=9000 gives k=2: the cuts near 4096 and 8192 are tried, and the later one at
    // or before p wins over the line start.
    for (const int64_t grid : {k - 1, k}) {
        const int64_t cut = CutNear(grid);
        if (cut >= 0 && cut <= p) start = std::max(start, cut);
    }
    return UnitFrom(start);
}

ChapterUnits::Unit ChapterUnits::UnitFrom(int64_t start) const {
    Unit unit;
    unit.start = std::clamp<int64_t>(start, 0, size_);
    const int64_t k = unit.start / kGrid;
    const int64_t cut = CutNear(k + 1);
    // The read reaches the farthest possible cut, grid+kSlack, plus the byte after it.
    const int64_t reach = std::min(size_, (k + 1) * kGrid + kSlack + 2);
    const std::string bytes = Read(unit.start, reach - unit.start);
    const auto breakAt = std::find_if(bytes.begin(), bytes.end(), IsBreakByte);
    const int64_t lineEnd = breakAt == bytes.end() ? -1 : unit.start + (breakAt - bytes.begin());
    if (lineEnd >= 0 && (cut < 0 || lineEnd < cut)) {
        unit.textEnd = lineEnd;
        const size_t i = size_t(lineEnd - unit.start);
        // A CR LF takes two bytes to step over; a lone CR or LF takes one.
        unit.next =
            lineEnd + (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1);
    } else {
        // A cut has no break bytes, so next equals textEnd. A start at size_ gives an empty last
        // unit.
        unit.textEnd = unit.next = cut >= 0 ? cut : size_;
    }
    return unit;
}

int64_t ChapterUnits::NextBoundary(int64_t offset) const {
    if (offset >= size_) return size_;
    const std::string bytes = Read(offset, 4);
    if (bytes.size() >= 2 && bytes[0] == '\r' && bytes[1] == '\n') return offset + 2;
    if (encoding_ != BookEncoding::kUnicode || bytes.empty()) return offset + 1;
    char32_t code = 0;
    const int length = DecodeUtf8At(bytes, 0, &code);
    return offset + std::max(1, length);
}

int64_t ChapterUnits::PreviousBoundary(int64_t offset) const {
    if (offset <= 0) return 0;
    offset = std::min(offset, size_);
    const int64_t low = std::max<int64_t>(0, offset - 4);
    const std::string bytes = Read(low, offset - low);
    const size_t n = bytes.size();
    if (n >= 2 && bytes[n - 2] == '\r' && bytes[n - 1] == '\n') return offset - 2;
    if (encoding_ == BookEncoding::kUnicode) {
        // Tries lengths from 2 up and takes the first sequence that ends exactly at offset: C3 A9
        // just before offset gives offset-2.
        for (size_t length = 2; length <= n; ++length) {
            char32_t code = 0;
            if (DecodeUtf8At(bytes, n - length, &code) == int(length))
                return offset - int64_t(length);
        }
    }
    return offset - 1;
}

int64_t ChapterUnits::BoundaryAtOrBefore(int64_t offset) const {
    if (offset <= 0) return 0;
    if (offset >= size_) return size_;
    // Back to the lead byte of a sequence that may hold offset, on to the sequence's end.
    const int64_t low = std::max<int64_t>(0, offset - 3);
    const std::string bytes = Read(low, offset + 4 - low);
    const size_t at = size_t(offset - low);
    if (at >= 1 && bytes[at - 1] == '\r' && bytes[at] == '\n') return offset - 1;
    if (encoding_ == BookEncoding::kUnicode && IsContinuation(bytes[at])) {
        // Takes the nearest lead byte whose sequence reaches past offset. For offset on the third
        // byte of a 4-byte sequence, at=3 and lead=1 with length 4 > 2, giving offset-2. With
        // none, the continuation byte is a character of its own.
        for (size_t lead = at; lead-- > 0;) {
            char32_t code = 0;
            if (DecodeUtf8At(bytes, lead, &code) > int(at - lead)) return low + int64_t(lead);
        }
    }
    return offset;
}

std::pair<int64_t, int64_t> ChapterUnits::LineAround(int64_t offset) const {
    constexpr int64_t kBlock = int64_t{64} * 1024;
    offset = std::clamp<int64_t>(offset, 0, size_);
    int64_t first = 0;
    // The backward scan reads only bytes before offset, so a break at offset is found by the
    // forward scan, and the line it ends is returned.
    for (int64_t end = offset; end > 0; end -= kBlock) {
        const int64_t from = std::max<int64_t>(0, end - kBlock);
        const std::string bytes = Read(from, end - from);
        const size_t at = bytes.find_last_of("\r\n");
        if (at != std::string::npos) {
            first = from + int64_t(at) + 1;
            break;
        }
        // An empty read, from a failure, stops the scan.
        if (bytes.empty()) break;
    }
    for (int64_t from = offset; from < size_; from += kBlock) {
        // One byte more: the LF of a CR LF at the block's end.
        const std::string bytes = Read(from, kBlock + 1);
        const size_t at = bytes.find_first_of("\r\n");
        if (at != std::string::npos) {
            const bool pair = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
            return {first, from + int64_t(at) + (pair ? 2 : 1)};
        }
        if (bytes.empty()) break;
    }
    return {first, size_};
}

}  // namespace quire
