#include "container/RangeExtraction.h"

#include <algorithm>

#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"
#include "runtime/UntypedFile.h"

namespace quire {

void ExtractRange(UntypedFile& book, int32_t start, int32_t end, const std::string& path) {
    FileContext& context = book.context();
    book.Seek(start);
    UntypedFile work(context);
    work.Assign(path);
    work.Rewrite();
    // One fetch catches a failed positioning, a failed creation and any error an earlier
    // operation left pending.
    if (context.TakePending() != kIoOk) {
        if (work.IsOpen()) {
            // Remove what Rewrite made, so the caller finds no file rather than an empty one.
            work.Close();
            RemoveFile(path);
            context.DiscardPending();  // nothing of this clean-up is the caller's concern
        }
        return;
    }

    // Offsets are computed in 64 bits: pos + a step must not wrap near 2^31.
    char buffer[kCopyBufferSize];
    int64_t pos = start;
    // The range is copied by the system where it can (a contents block of 100,000 chapters
    // is 10 MB, copied at every start), no byte passing through this program, in steps of
    // kSystemCopyStep: each call costs as much again as copying 8192 bytes, and a step still
    // returns within a fraction of a millisecond. Where the system cannot, or once it fails,
    // the rest is read into the buffer and written a block at a time, which also names a
    // failure as a read or a write.
    bool systemCopies = true;
    for (;;) {
        const int64_t step = systemCopies ? kSystemCopyStep : kCopyBufferSize;
        int64_t n = (pos + step > end) ? int64_t(end) - pos : step;
        if (n < 1) break;  // an empty range, or one whose end lies before its start
        size_t got = 0;
        size_t put = 0;
        if (systemCopies && book.BlockCopyTo(work, size_t(n), &got)) {
            put = got;
        } else {
            systemCopies = false;
            // The buffer holds one block, whatever the system was asked to copy.
            got = book.BlockRead(buffer, size_t(std::min<int64_t>(n, kCopyBufferSize)));
            // Only the bytes actually read are written: a range past the end of the book
            // stops at its end instead of padding the work file with undefined bytes.
            put = work.BlockWrite(buffer, got);
        }
        pos += int64_t(put);
        if (book.Position() >= end) break;
        if (put < 1) break;    // end of the book file, or a write that moved nothing
        if (put < got) break;  // a short write (full disk): going on would leave a hole
    }
    work.Close();
}

}  // namespace quire
