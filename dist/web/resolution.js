// How many pixels the canvas has for each page pixel, following what the device keeps up with:
// frames that keep missing their time lower it a step, frames with time to spare over several
// seconds raise it again, back to the device's own (a phone's graphics keep up at full
// resolution). A step down that brings the frames no sooner is taken back: pixels were not what
// held them. A plain script: the page (index.html) feeds it the frames it sees, the browser test
// frames of its own.
"use strict";
var RailstopResolution = (function () {
    const kFrame = 1000 / 60;      // the time a frame has
    const kMissed = 1.5 * kFrame;  // a frame this long after the one before missed its time
    const kStall = 250;            // a gap this long is a pause (hidden, loading), not a pace
    const kWindow = 500;           // frames are judged in windows of this many milliseconds
    const kFewest = 5;             // a window of fewer frames says nothing
    const kLate = 0.2;             // a window with this share of late frames is slow
    const kOnTime = 0.03;          // and one with at most this share is calm
    const kSlowWindows = 2;        // slow windows in a row lower a step
    const kCalmWindows = 10;       // calm windows in a row raise one
    const kLongestWait = 8 * kCalmWindows;
    const kSooner = 0.95;          // a step down must bring the frames this much sooner
    const kFewerLate = 0.67;       // or leave this share of the late frames at most
    const kKeepLowest = 30000;     // for this long after a step that did not help, none below it
    const kLongestKeep = 8 * kKeepLowest;  // each further one that did not help doubles it to this
    const kLowest = 1;             // fewer pixels than page pixels would blur the text

    // The ratios, from the device's own down to one pixel a page pixel in halves.
    function steps(device) {
        const list = [Math.max(kLowest, device)];
        for (let r = device - 0.5; r > kLowest + 0.25; r -= 0.5) list.push(r);
        if (device > kLowest) list.push(kLowest);
        return list;
    }

    class Follower {
        // `device`: the device's pixel ratio; `start`: the ratio to start at (the one the last
        // visit settled at; the device's own when not given or not one of the steps).
        constructor(device, start = device) {
            this.device = device;
            this.steps = steps(device);
            this.step = Math.max(0, this.steps.findIndex((r) => Math.abs(r - start) < 0.01));
            this.calmNeeded = kCalmWindows;
            this.lowest = this.steps.length - 1;
            this.lowestUntil = 0;
            this.keepLowest = kKeepLowest;
            this.change = null;  // the last step taken and how the frames went before it
            this.slow = this.calm = 0;
            this.restart(0);
        }

        ratio() {
            return this.steps[this.step];
        }

        // Frames after a pause do not count with those before it.
        restart(now) {
            this.windowStart = now;
            this.frames = this.late = this.spent = 0;
        }

        // A frame shown `gap` ms after the one before, at `now` ms; true when the ratio changed.
        frame(gap, now) {
            if (gap > kStall) {
                this.restart(now);
                return false;
            }
            this.frames++;
            this.spent += gap;
            if (gap > kMissed) this.late++;
            if (now - this.windowStart < kWindow) return false;
            const before = this.step;
            if (this.frames >= kFewest) this.judge(this.late / this.frames, this.spent / this.frames, now);
            this.restart(now);
            return this.step !== before;
        }

        judge(share, mean, now) {
            if (now > this.lowestUntil) this.lowest = this.steps.length - 1;
            const change = this.change;
            if (change && !change.settled) {
                change.settled = true;  // the window of the change had the resize in it
                return;
            }
            if (change) {
                this.change = null;
                const helped = mean <= change.mean * kSooner || share <= change.share * kFewerLate;
                if (change.from < this.step && !helped) {
                    this.step = change.from;
                    this.lowest = change.from;
                    // A display that shows 30 frames a second at most looks late at any
                    // resolution: it is tried lower less and less often, not every half minute.
                    this.lowestUntil = now + this.keepLowest;
                    this.keepLowest = Math.min(this.keepLowest * 2, kLongestKeep);
                } else if (change.from > this.step && share > kLate) {
                    // Raised too soon: back, and a longer wait before the next try.
                    this.step = change.from;
                    this.calmNeeded = Math.min(this.calmNeeded * 2, kLongestWait);
                }
                return;
            }
            this.slow = share > kLate ? this.slow + 1 : 0;
            this.calm = share <= kOnTime ? this.calm + 1 : 0;
            if (this.slow >= kSlowWindows && this.step < this.lowest) {
                this.take(this.step + 1, share, mean);
            } else if (this.calm >= this.calmNeeded && this.step > 0) {
                this.take(this.step - 1, share, mean);
            }
        }

        take(step, share, mean) {
            this.change = {from: this.step, share, mean, settled: false};
            this.step = step;
            this.slow = this.calm = 0;
        }
    }

    return {Follower, steps};
})();
