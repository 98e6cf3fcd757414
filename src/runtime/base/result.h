#pragma once
// Outcomes of operations that can fail, in every layer of the runtime (services, media,
// content) and in the app. No exception leaves an operation: one that can fail returns a
// Status (nothing to hand back) or a Result<T> (a value or a failure text). A failure always
// carries a non-empty message meant for the debug log and for the object that asked.

#include <optional>
#include <string>
#include <utility>

namespace rt {

class Status {
public:
    Status() = default;  // success
    static Status success() { return {}; }
    static Status failure(std::string message) {
        Status s;
        s.error_ = message.empty() ? std::string("unknown failure") : std::move(message);
        return s;
    }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& error() const { return error_; }

private:
    std::string error_;
};

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failed) : error_(failed.ok() ? std::string("unknown failure") : failed.error()) {}
    static Result failure(std::string message) { return Result(Status::failure(std::move(message))); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Empty on success.
    const std::string& error() const { return error_; }
    Status status() const { return ok() ? Status::success() : Status::failure(error_); }

private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace rt
