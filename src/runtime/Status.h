#pragma once

#include <string>
#include <utility>

namespace quire {

// An error as a value: a code and a message for people. Ok() has code kOk and no message.
class Status {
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

private:
    Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
    Code code_ = kOk;
    std::string message_;
};

}  // namespace quire
