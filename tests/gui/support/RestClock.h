#pragma once
// The face's rest (face/DrawnPictures.h) on a clock that moves only when the test moves it,
// from the system's time at its making, so no test waits for a rest.

#include "face/DrawnPictures.h"

#include <QtGlobal>

#include <chrono>

namespace TarvoTest {

class ControlledRestClock {
public:
    ControlledRestClock()
        : now_(std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count()) {
        Tarvo::setRestClock([this] { return now_; });
    }
    ~ControlledRestClock() { Tarvo::setRestClock(nullptr); }
    ControlledRestClock(const ControlledRestClock&) = delete;
    ControlledRestClock& operator=(const ControlledRestClock&) = delete;

    void advance(qint64 ms) { now_ += ms; }
    // The face left at its size for a whole rest, and the rest timer's work done.
    bool rest() {
        advance(Tarvo::kRestMs);
        return Tarvo::restDrawnPictures();
    }

private:
    qint64 now_;
};

} // namespace TarvoTest
