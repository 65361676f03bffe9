#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace quire {

// An output stream onto an open file descriptor (standard output or error) that keeps the
// errno of its first failed write. The standard streams would lose it in the C library's
// buffer, and a command whose output went nowhere (a full disk, a closed terminal) must not
// end as if it had been read. After a failure nothing more is written; the stream is bad.
class DescriptorOutput : public std::ostream {
public:
    explicit DescriptorOutput(int fd);

    // Flushes; then the errno of the first failed write, or 0 when every byte went out.
    int Finish();

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd);
        int error() const { return error_; }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool Drain();

        int fd_;
        int error_ = 0;
        std::array<char, 8192> bytes_{};
    };

    Buffer buffer_;
};

}  // namespace quire
