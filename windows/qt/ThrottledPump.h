#pragma once
// The throttle of QtEventPump (EventPump.h), apart from Qt and from the real clock so that
// its timing can be tested with a clock of the test's own.
#include <chrono>
#include <functional>

namespace windows::qt {

using PumpClock = std::chrono::steady_clock;

// A pump that calls pump on its first call and afterwards only when at least interval has
// passed (by now) since the call that last ran it; every other call only reads the clock.
// Copies of the pump share the time of the last round.
std::function<void()> ThrottledPump(PumpClock::duration interval, std::function<void()> pump,
                                    std::function<PumpClock::time_point()> now = PumpClock::now);

}  // namespace windows::qt
