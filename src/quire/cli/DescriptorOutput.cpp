/*
 * A streambuf with a fixed 8192-byte array writes to the descriptor with write(2) when the array
 * fills (overflow) or on flush (sync). It keeps the errno of the first failed write. After that,
 * Drain writes nothing more, and Finish flushes and returns the kept error.
 */
#include "quire/cli/DescriptorOutput.h"

#include <unistd.h>

#include <cerrno>

namespace quire {

DescriptorOutput::Buffer::Buffer(int fd) : fd_(fd) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool DescriptorOutput::Buffer::Drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        const ssize_t written = ::write(fd_, next, size_t(pptr() - next));
        // An interrupted write is retried with the same bytes.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO is kept instead.
            error_ = written < 0 ? errno : EIO;
            break;
        }
        next += written;
    }
    // The array is emptied even after a failure, so unwritten bytes are dropped.
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return error_ == 0;
}

DescriptorOutput::Buffer::int_type DescriptorOutput::Buffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    // eof asks only for a drain; not_eof signals success without storing a character.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int DescriptorOutput::Buffer::sync() { return Drain() ? 0 : -1; }

// The ostream base is built without a buffer because buffer_ does not exist yet; it is attached in
// the body.
DescriptorOutput::DescriptorOutput(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

int DescriptorOutput::Finish() {
    flush();
    return buffer_.error();
}

}  // namespace quire
