#include "container/SpoolFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "container/SignalCleanup.h"

namespace quire {

namespace {

constexpr size_t kSpoolBufferSize = size_t{64} * 1024;

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

SpoolFile::SpoolFile(std::string what) : what_(std::move(what)) {}

SpoolFile::~SpoolFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status SpoolFile::OpenBeside(const std::string& filePath) {
    const size_t slash = filePath.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : filePath.substr(0, slash);
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return Status::Ok();
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = directory + "/.quire-spool.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const SignalCleanup::Hold hold;  // no signal between making the name and unlinking it
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        int error = errno;
        return Status::IoError(directory + ": cannot make a temporary file for " + what_ + ": " +
                               ErrnoText(error));
    }
    ::unlink(name.data());
    return Status::Ok();
}

Status SpoolFile::Append(std::string_view bytes) {
    if (fd_ < 0) return Status::IoError(what_ + ": the temporary file is not open");
    pending_.append(bytes);
    size_ += int64_t(bytes.size());
    return pending_.size() >= kSpoolBufferSize ? Flush() : Status::Ok();
}

Status SpoolFile::Flush() {
    const char* data = pending_.data();
    size_t left = pending_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            return Status::IoError(what_ + ": cannot write it: " + ErrnoText(error));
        }
        data += n;
        left -= size_t(n);
    }
    pending_.clear();
    return Status::Ok();
}

Status SpoolFile::CopyInto(const Sink& sink) {
    if (fd_ < 0) return Status::IoError(what_ + ": the temporary file is not open");
    if (Status s = Flush(); !s.ok()) return s;
    buffer_.resize(kSpoolBufferSize);
    for (int64_t offset = 0;;) {
        ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            return Status::IoError(what_ + ": cannot read it back: " + ErrnoText(error));
        }
        if (got == 0) return Status::Ok();
        if (Status s = sink(buffer_.data(), size_t(got)); !s.ok()) return s;
        offset += got;
    }
}

}  // namespace quire
