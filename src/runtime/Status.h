#pragma once

// One error vocabulary, three forms, each for its own callers:
//
// - The pending I/O code (FileContext, runtime/FileContext.h) belongs to the old reader's
//   file operations: untyped and text files and the extraction of a range. A failing operation
//   records a code and goes on; text reads do nothing while one is pending; a caller takes it
//   (TakePending) where the code decides what happens next, or discards it (DiscardPending)
//   where the old reader only cleared it. Books rely on exactly when it is taken and cleared
//   (a bad header number blocks the rest of the header until the next extraction), so these
//   operations never return a Status or throw.
// - A Status (this file) is what every other reading and writing of outside bytes returns: the
//   trailer check, opening a book session, the writer, the manifest, the tool's commands. It
//   carries a code and a message for people naming the file and the fault; it is never thrown.
// - Exceptions are left to the window. An error that escapes an event handler is shown in the
//   error box, as the old toolkit showed it (ToolkitError for a picture the loader refuses,
//   MediaError from the media player, which the sound sequences catch and pass over), and
//   running out of memory ends up there too. Nothing below the reader throws on bad input.

#include <string>
#include <utility>

namespace quire {

// An error as a value: a code and a message for people. Ok() has code kOk and no message.
// A Status cannot be dropped by accident: a caller that truly has nothing to do with one says
// so with IgnoreError(), at the place, with the reason beside it.
class [[nodiscard]] Status {
public:
    enum Code { kOk = 0, kNotFound, kCorrupt, kInvalidArgument, kIoError, kUnsupported };

    Status() = default;
    static Status Ok() { return Status(); }
    static Status NotFound(std::string message) { return Status(kNotFound, std::move(message)); }
    static Status Corrupt(std::string message) { return Status(kCorrupt, std::move(message)); }
    static Status InvalidArgument(std::string message) {
        return Status(kInvalidArgument, std::move(message));
    }
    static Status IoError(std::string message) { return Status(kIoError, std::move(message)); }
    static Status Unsupported(std::string message) {
        return Status(kUnsupported, std::move(message));
    }

    bool ok() const { return code_ == kOk; }
    Code code() const { return code_; }
    const std::string& message() const { return message_; }
    // The same error with words in front of its message, such as the role of the file it names
    // ("chapter 2 text "); Ok stays Ok.
    Status Prefixed(const std::string& words) const {
        return ok() ? Status() : Status(code_, words + message_);
    }
    // For the few callers whose failure is already told another way (a pending error, a
    // problem line) or cannot change what happens next.
    void IgnoreError() const {}

private:
    Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
    Code code_ = kOk;
    std::string message_;
};

}  // namespace quire
