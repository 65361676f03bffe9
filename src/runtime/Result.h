#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "runtime/Status.h"

namespace quire {

// A value or the Status that says why there is none: the one form for a function that hands
// back something or fails (a Status alone serves the functions that only succeed or fail).
// Like a Status it cannot be dropped by accident. value() is only for a Result that is ok();
// status() is Ok exactly when there is a value.
template <typename T>
class [[nodiscard]] Result {
public:
    // Both implicit, so that a function returns its value or its Status as it is.
    Result(T value) : value_(std::move(value)) {}
    // error must not be Ok; a debug build asserts it, a release build keeps a failure in its
    // place rather than hand back a value that was never made.
    Result(Status error) : status_(Failure(std::move(error))) {}

    bool ok() const { return value_.has_value(); }
    const Status& status() const { return status_; }

    T& value() & {
        assert(ok());
        return *value_;
    }
    const T& value() const& {
        assert(ok());
        return *value_;
    }
    T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    static Status Failure(Status error) {
        assert(!error.ok());
        if (error.ok())
            return Status::InvalidArgument("a result with neither a value nor an error");
        return error;
    }

    std::optional<T> value_;
    Status status_;
};

}  // namespace quire
