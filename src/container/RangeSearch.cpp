#include "container/RangeSearch.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "container/LineEndCounter.h"
#include "container/MappedRange.h"

namespace quire {

namespace {

// The system's failure just reported, for people.
Status ReadError() { return Status::IoError("cannot read the book: " + LastErrorText()); }

}  // namespace

RangeSearch::RangeSearch(NativeFile file, std::string_view needle) : file_(file), finder_(needle) {}

Status RangeSearch::Fill(int64_t position, size_t have, size_t want, size_t* got) {
    // A short count: the file ends there (or was cut short while we read).
    if (!ReadNativeFileAt(file_, buffer_.data() + have, want, position, got)) return ReadError();
    return Status::Ok();
}

namespace {

// The state of a scan over a mapped range between hits. pos is the next candidate start;
// line ends are counted in [0, pos) (a hit's own first byte is counted once it is reported).
// Only whole steps are committed here, so that a scan abandoned part way by a fault leaves the
// state of its last whole step.
struct MappedScan {
    MappedRange* mapped = nullptr;
    const AsciiFoldFinder* finder = nullptr;
    std::string_view text;
    size_t pos = 0;
    LineEndCounter lines;
    int64_t hit = -1;  // the hit found by the last step, -1 when the range holds no more
    int64_t line = 0;  // the hit's line
};

// To the next hit in steps of a block, each found and counted while its bytes are in the
// cache. Reads nothing but the mapped text and the scan (MappedRange::ReadGuarded).
void ScanToNextHit(void* context) {
    MappedScan& scan = *static_cast<MappedScan*>(context);
    const std::string_view text = scan.text;
    const size_t m = scan.finder->size();
    size_t pos = scan.pos;
    LineEndCounter lines = scan.lines;
    scan.hit = -1;
    while (pos + m <= text.size()) {
        // Candidate starts [pos, stepEnd), and the m - 1 bytes behind them a hit may cover.
        const size_t stepEnd = std::min(text.size(), pos + RangeSearch::kBlockSize);
        scan.mapped->WillRead(pos, stepEnd + m - 1 - pos);
        const std::string_view step = text.substr(0, std::min(text.size(), stepEnd + m - 1));
        const int64_t at = scan.finder->Find(step, pos);
        if (at >= 0) {
            lines.Count(text.data() + pos, size_t(at) - pos);
            const int64_t line = lines.LineOf(text[size_t(at)]);
            lines.Count(text.data() + at, 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);  // the reads come first
            scan.lines = lines;
            scan.pos = size_t(at) + 1;
            scan.hit = at;
            scan.line = line;
            return;
        }
        lines.Count(text.data() + pos, stepEnd - pos);
        pos = stepEnd;
        scan.mapped->DoneWith(pos);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        scan.lines = lines;
        scan.pos = pos;
    }
}

}  // namespace

Status RangeSearch::Search(int64_t start, int64_t end,
                           const std::function<bool(const RangeHit&)>& onHit) {
    const size_t m = finder_.size();
    if (m == 0 || start < 0 || end - start < int64_t(m)) return Status::Ok();
    // Mapped where the system allows: the bytes are scanned in the file cache, not copied out
    // of it first, which on a long chapter is most of the work. Should the file be cut shorter
    // meanwhile, the rest is read in blocks from where the scan stood, as it would have been
    // read from the start: up to the file's new end.
    int64_t fileSize = 0;
    if (!NativeFileSize(file_, &fileSize)) return ReadError();
    const int64_t stop = std::min(end, fileSize);
    MappedRange mapped;
    if (stop - start >= int64_t(m) && mapped.Map(file_, start, stop)) {
        MappedScan scan;
        scan.mapped = &mapped;
        scan.finder = &finder_;
        scan.text = mapped.bytes();
        while (mapped.ReadGuarded(ScanToNextHit, &scan)) {
            if (scan.hit < 0) return Status::Ok();
            if (!onHit(RangeHit{scan.hit, scan.line})) return Status::Ok();
        }
        return SearchBlocks(start, start + int64_t(scan.pos), end, scan.lines, onHit);
    }
    return SearchBlocks(start, start, end, LineEndCounter(), onHit);
}

Status RangeSearch::SearchBlocks(int64_t start, int64_t from, int64_t end, LineEndCounter lines,
                                 const std::function<bool(const RangeHit&)>& onHit) {
    const size_t m = finder_.size();
    if (end - from < int64_t(m)) return Status::Ok();
    // A block plus the m - 1 bytes carried over from the one before: a hit that straddles two
    // blocks is found whole in the second.
    buffer_.resize(kBlockSize + m - 1);
    int64_t bufferStart = from;  // file position of buffer_[0]
    size_t have = 0;             // bytes held in buffer_
    size_t counted = 0;          // line ends are counted in buffer_[0, counted)
    for (;;) {
        const int64_t next = bufferStart + int64_t(have);
        size_t want = size_t(std::min<int64_t>(int64_t(buffer_.size() - have), end - next));
        size_t got = 0;
        if (Status s = Fill(next, have, want, &got); !s.ok()) return s;
        have += got;
        const bool last = got < want || next + int64_t(got) >= end;

        std::string_view text(buffer_.data(), have);
        for (int64_t at = finder_.Find(text, 0); at >= 0; at = finder_.Find(text, size_t(at) + 1)) {
            lines.Count(buffer_.data() + counted, size_t(at) - counted);
            counted = size_t(at);
            RangeHit hit{bufferStart + at - start, lines.LineOf(buffer_[size_t(at)])};
            if (!onHit(hit)) return Status::Ok();
        }
        if (last) return Status::Ok();

        // Keep the last m - 1 bytes: no hit can start before them that was not found above.
        const size_t keep = std::min(have, m - 1);
        lines.Count(buffer_.data() + counted, have - keep - counted);
        std::memmove(buffer_.data(), buffer_.data() + have - keep, keep);
        bufferStart += int64_t(have - keep);
        have = keep;
        counted = 0;
    }
}

Status RangeSearch::ReadBytes(int64_t from, int64_t to, std::string* bytes) const {
    int64_t size = 0;
    if (!NativeFileSize(file_, &size)) return ReadError();
    to = std::min<int64_t>(to, size);  // never a buffer larger than the file holds
    bytes->assign(size_t(std::max<int64_t>(0, to - from)), '\0');
    size_t done = 0;
    const bool ok = ReadNativeFileAt(file_, bytes->data(), bytes->size(), from, &done);
    bytes->resize(done);
    if (!ok) return ReadError();
    return Status::Ok();
}

}  // namespace quire
