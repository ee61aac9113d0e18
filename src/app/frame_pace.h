// When a window that rests between frames may start its next one.
#pragma once

namespace rs {

// Frames are due one display refresh apart, counted from the first due time rather than from
// each frame's start: a rest that oversleeps by a fraction of a millisecond (as every sleep does)
// then does not push every later frame back, and the window shows the display's rate (60 a
// second, not 59.3). A frame that comes later than half a refresh starts the count anew, so a
// stall is not made up for by a burst of frames nobody sees.
class FramePace {
public:
    explicit FramePace(double period) : period_(period) {}

    // The frame starting at `start` (seconds) should not end before the time returned.
    double due(double start) {
        if (period_ <= 0) return start;
        if (!started_ || start - next_ > period_ / 2) next_ = start;
        started_ = true;
        next_ += period_;
        return next_;
    }

private:
    double period_;
    double next_ = 0;
    bool started_ = false;
};

}  // namespace rs
