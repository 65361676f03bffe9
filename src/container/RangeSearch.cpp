#include "container/RangeSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "container/ChapterSearch.h"
#include "container/LineEndCounter.h"

namespace quire {

namespace {

Status ReadError(int error) {
    return Status::IoError(std::string("cannot read the book: ") + std::strerror(error));
}

}  // namespace

RangeSearch::RangeSearch(int fd, std::string_view needle) : fd_(fd), needle_(needle) {}

Status RangeSearch::Fill(int64_t position, size_t have, size_t want, size_t* got) {
    *got = 0;
    while (*got < want) {
        ssize_t n = ::pread(fd_, buffer_.data() + have + *got, want - *got,
                            off_t(position + int64_t(*got)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadError(errno);
        if (n == 0) break;  // the file ends here (or was cut short while we read)
        *got += size_t(n);
    }
    return Status::Ok();
}

Status RangeSearch::Search(int64_t start, int64_t end,
                           const std::function<bool(const RangeHit&)>& onHit) {
    const size_t m = needle_.size();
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
        for (int64_t at = FindAsciiFold(text, needle_, 0); at >= 0;
             at = FindAsciiFold(text, needle_, size_t(at) + 1)) {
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
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return ReadError(errno);
    to = std::min<int64_t>(to, info.st_size);  // never a buffer larger than the file holds
    bytes->assign(size_t(std::max<int64_t>(0, to - from)), '\0');
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t n =
            ::pread(fd_, bytes->data() + done, bytes->size() - done, off_t(from + int64_t(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadError(errno);
        if (n == 0) break;
        done += size_t(n);
    }
    bytes->resize(done);
    return Status::Ok();
}

}  // namespace quire
