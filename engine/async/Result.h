#pragma once
#include <string>
#include <utility>

namespace engine {

// The outcome of an asynchronous game operation: failures are values with a plain English
// reason, never exceptions, so a failed request or path answer cannot escape a frame.
template <class T>
struct Result {
    bool success = false;
    T value{};
    std::string error;

    static Result Ok(T v) { return Result{true, std::move(v), {}}; }
    static Result Fail(std::string reason) { return Result{false, T{}, std::move(reason)}; }
    explicit operator bool() const noexcept { return success; }
};

template <>
struct Result<void> {
    bool success = false;
    std::string error;

    static Result Ok() { return Result{true, {}}; }
    static Result Fail(std::string reason) { return Result{false, std::move(reason)}; }
    explicit operator bool() const noexcept { return success; }
};

} // namespace engine
