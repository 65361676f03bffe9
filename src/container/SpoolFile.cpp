/*
 * Gathers bytes in an unnamed temporary file beside a given path and streams them back to a sink.
 * OpenBeside must run first. Append collects bytes in pending_ and writes them once 64 KiB have
 * built up. CopyInto flushes the rest, then reads the file back from its start in 64 KiB chunks,
 * handing each chunk to the sink until a read returns nothing. size_ counts every appended byte,
 * whether already written or still pending.
 */
#include "container/SpoolFile.h"

#include "container/SignalCleanup.h"

namespace quire {

namespace {

constexpr size_t kSpoolBufferSize = size_t{64} * 1024;

}  // namespace

SpoolFile::SpoolFile(std::string what) : what_(std::move(what)) {}

SpoolFile::~SpoolFile() {
    if (file_ != kNoFile) CloseNativeFile(file_);
}

Status SpoolFile::OpenBeside(const std::string& filePath) {
    const size_t slash = LastPathSeparator(filePath);
    // "books/a" gives "books", "/a" gives "/", and "a" gives ".".
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? filePath.substr(0, 1)
                                                             : filePath.substr(0, slash);
    const SignalCleanup::Hold hold;  // no signal between making a name and removing it
    file_ = OpenUnnamedFile(directory);
    if (file_ == kNoFile) {
        return Status::IoError(directory + ": cannot make a temporary file for " + what_ + ": " +
                               LastErrorText());
    }
    return Status::Ok();
}

Status SpoolFile::Append(std::string_view bytes) {
    if (file_ == kNoFile) return Status::IoError(what_ + ": the temporary file is not open");
    pending_.append(bytes);
    size_ += int64_t(bytes.size());
    return pending_.size() >= kSpoolBufferSize ? Flush() : Status::Ok();
}

Status SpoolFile::Flush() {
    size_t done = 0;
    if (!WriteNativeFile(file_, pending_.data(), pending_.size(), &done))
        return Status::IoError(what_ + ": cannot write it: " + LastErrorText());
    // On a failed write, pending_ keeps its bytes.
    pending_.clear();
    return Status::Ok();
}

Status SpoolFile::CopyInto(const Sink& sink) {
    if (file_ == kNoFile) return Status::IoError(what_ + ": the temporary file is not open");
    if (Status s = Flush(); !s.ok()) return s;
    buffer_.resize(kSpoolBufferSize);
    // Each call reads from offset 0, so it copies everything appended so far, however often it is
    // called.
    for (int64_t offset = 0;;) {
        size_t got = 0;
        if (!ReadNativeFileAt(file_, buffer_.data(), buffer_.size(), offset, &got))
            return Status::IoError(what_ + ": cannot read it back: " + LastErrorText());
        if (got == 0) return Status::Ok();
        if (Status s = sink(buffer_.data(), got); !s.ok()) return s;
        offset += int64_t(got);
    }
}

}  // namespace quire
