// Timed sequences: coroutines owned by a component that wait in seconds of game time.
//
// A sequence keeps its schedule: a step runs in the first frame at or after the moment it was
// due, and the wait that follows is counted from that moment, not from the late frame. So n waits
// of s seconds take n x s at any frame rate, to within one frame; a wait of a whole number of
// frames takes exactly that many. A step held up by more than a frame (its component was off)
// starts the schedule afresh from the frame it runs in, and never catches up in a burst.
#pragma once

#include <exception>
#include <utility>

// Emscripten's C++ library still keeps coroutines under their name from before C++20.
#if __has_include(<coroutine>)
#include <coroutine>
namespace rs::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace rs::coro
#else
#include <experimental/coroutine>
namespace rs::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace rs::coro
#endif

namespace rs {

class Sequence {
public:
    struct promise_type {
        const double* clock = nullptr;  // the engine's game time, set when the sequence starts
        double dueAt = 0;               // when the step now running was due
        double wakeAt = 0;              // when the next step is due
        bool fromFrame = false;         // the next step counts from the frame it runs in
        long long steppedInFrame = -1;  // a sequence steps at most once a frame

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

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
    // Game times this close count as the same moment: waits are given in single precision, and
    // 0.2f is a hair over twelve frames at 60 a second.
    static constexpr double kSameMoment = 1e-6;

    // Due in this frame: its wait has passed and it has not stepped in this frame yet.
    bool due(double now, long long frame) const {
        const auto& promise = handle_.promise();
        return promise.steppedInFrame != frame && promise.wakeAt <= now + kSameMoment;
    }

    // Runs the first step now.
    void start(const double* clock, long long frame) {
        auto& promise = handle_.promise();
        promise.clock = clock;
        promise.dueAt = *clock;
        promise.steppedInFrame = frame;
        handle_.resume();
    }
    // The next step, in a frame of `frameDuration` seconds at or after its due time.
    void step(long long frame, double frameDuration) {
        auto& promise = handle_.promise();
        double now = *promise.clock;
        bool onTime = now - promise.wakeAt <= frameDuration + kSameMoment;
        promise.dueAt = promise.fromFrame || !onTime ? now : promise.wakeAt;
        promise.steppedInFrame = frame;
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

// `co_await waitSeconds(s)`: resume in the first frame at or after s seconds from when this step
// was due.
struct WaitSeconds {
    double seconds;
    bool fromFrame = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept {
        auto& promise = handle.promise();
        promise.wakeAt = promise.dueAt + seconds;
        promise.fromFrame = fromFrame;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double seconds) {
    return {seconds};
}
// `co_await nextFrame()`: resume in the next frame; a wait after it counts from that frame.
inline WaitSeconds nextFrame() {
    return {0, true};
}

}  // namespace rs
