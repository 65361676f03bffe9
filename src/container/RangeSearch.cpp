#include "container/RangeSearch.h"

#include <algorithm>
#include <cstring>

#include "container/LineEndCounter.h"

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

Status RangeSearch::Search(int64_t start, int64_t end,
                           const std::function<bool(const RangeHit&)>& onHit) {
    const size_t m = finder_.size();
    if (m == 0 || start < 0 || end - start < int64_t(m)) return Status::Ok();
    // A block plus the m - 1 bytes carried over from the one before: a hit that straddles two
    // blocks is found whole in the second.
    buffer_.resize(kBlockSize + m - 1);
    LineEndCounter lines;
    int64_t bufferStart = start;  // file position of buffer_[0]
    size_t have = 0;              // bytes held in buffer_
    size_t counted = 0;           // line ends are counted in buffer_[0, counted)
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
