// Timed sequences: coroutines owned by a component that wait in seconds of game time.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace rs {

class Sequence {
public:
    struct promise_type {
        const double* clock = nullptr;  // the engine's game time, set when the sequence starts
        double wakeAt = 0;
        long long steppedInFrame = -1;  // a sequence steps at most once a frame

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), cancelled_(other.cancelled_) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
            cancelled_ = other.cancelled_;
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Ended early: never steps again; its frame is freed when no step is running.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    bool done() const { return !handle_ || handle_.done(); }
    // Due in this frame: its wait has passed and it has not stepped in this frame yet.
    bool due(double now, long long frame) const {
        const auto& promise = handle_.promise();
        return promise.steppedInFrame != frame && promise.wakeAt <= now + 1e-9;
    }

    // Runs the first step now.
    void start(const double* clock, long long frame) {
        handle_.promise().clock = clock;
        step(frame);
    }
    void step(long long frame) {
        handle_.promise().steppedInFrame = frame;
        handle_.resume();
    }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
    bool cancelled_ = false;
};

// `co_await waitSeconds(s)`: resume in the first frame at or after s seconds of game time from now.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept {
        auto& promise = handle.promise();
        promise.wakeAt = *promise.clock + seconds;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double seconds) {
    return {seconds};
}
// `co_await nextFrame()`: resume in the next frame.
inline WaitSeconds nextFrame() {
    return {0};
}

}  // namespace rs
