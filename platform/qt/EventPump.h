#pragma once
// The event pump behind platform::ProcessPendingEvents. The word list builder calls it after
// every token; handling the window's events that often would cost more than the reading, so
// the pump lets at least a few milliseconds pass between two rounds. That is still far
// quicker than a person notices, so the window stays just as responsive.
#include <chrono>
#include <functional>

namespace platform::qt {

using PumpClock = std::chrono::steady_clock;

// The least time between two rounds of QtEventPump.
inline constexpr PumpClock::duration kPumpInterval = std::chrono::milliseconds(5);

// A pump that calls pump on its first call and afterwards only when at least interval has
// passed (by now) since the call that last ran it; every other call only reads the clock.
std::function<void()> ThrottledPump(PumpClock::duration interval, std::function<void()> pump,
                                    std::function<PumpClock::time_point()> now = PumpClock::now);

// QCoreApplication::processEvents, throttled to kPumpInterval.
std::function<void()> QtEventPump();

}  // namespace platform::qt
