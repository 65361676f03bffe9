#include "quire/inspect/Utf8TextCheck.h"

#include <algorithm>
#include <string>

#include "runtime/ReadOnlyFile.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

constexpr int64_t kBlockSize = int64_t(64) * 1024;
constexpr size_t kLongestSequence = 4;

}  // namespace

Status ForEachInvalidUtf8(const ReadOnlyFile& file, int64_t start, int64_t end,
                          const std::function<bool(int64_t offset, uint8_t byte)>& visit) {
    std::string buffer;  // the bytes from file offset `base` on
    int64_t base = start;
    int64_t filled = start;  // file offset behind the buffer's last byte
    while (base < end) {
        const int64_t more = std::min(kBlockSize, end - filled);
        if (more > 0) {
            const size_t kept = buffer.size();
            buffer.resize(kept + size_t(more));
            if (Status s = file.ReadAt(filled, buffer.data() + kept, size_t(more)); !s.ok())
                return s;
            filled += more;
        }
        const bool last = filled == end;
        size_t at = 0;
        char32_t code = 0;
        while (at < buffer.size()) {
            // A sequence cut by the buffer's end is judged once the rest is read.
            if (!last && buffer.size() - at < kLongestSequence) break;
            const int length = DecodeUtf8At(buffer, at, &code);
            if (length == 0 && !visit(base + int64_t(at) - start, uint8_t(buffer[at])))
                return Status::Ok();
            at += length == 0 ? 1 : size_t(length);
        }
        buffer.erase(0, at);
        base += int64_t(at);
    }
    return Status::Ok();
}

}  // namespace quire
