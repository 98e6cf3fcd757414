#pragma once
// Keeps a pending operation (a package load, an install-folder read, an HTTP request: any
// type with cancel()) and cancels it when the holder goes, so that its completion never
// reaches an object that has gone. Assigning a new operation cancels the one held before.

#include <utility>

namespace rt {

template <class Operation>
class CancelOnDestroy {
public:
    CancelOnDestroy() = default;
    CancelOnDestroy(Operation op) : op_(std::move(op)) {}  // NOLINT: taking an operation is the point
    CancelOnDestroy(CancelOnDestroy&& other) noexcept : op_(std::exchange(other.op_, Operation{})) {}
    CancelOnDestroy& operator=(CancelOnDestroy&& other) noexcept {
        if (this != &other) {
            op_.cancel();
            op_ = std::exchange(other.op_, Operation{});
        }
        return *this;
    }
    CancelOnDestroy& operator=(Operation op) {
        op_.cancel();
        op_ = std::move(op);
        return *this;
    }
    CancelOnDestroy(const CancelOnDestroy&) = delete;
    CancelOnDestroy& operator=(const CancelOnDestroy&) = delete;
    ~CancelOnDestroy() { op_.cancel(); }

    void cancel() { op_.cancel(); }
    bool pending() const { return op_.pending(); }
    const Operation& get() const { return op_; }

private:
    Operation op_;
};

}  // namespace rt
