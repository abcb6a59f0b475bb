#include "windows/qt/EventPump.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <optional>
#include <utility>

#include "windows/qt/ThrottledPump.h"

namespace windows::qt {
namespace {
// The least time between two rounds of QtEventPump.
constexpr PumpClock::duration kPumpInterval = std::chrono::milliseconds(5);
}  // namespace

std::function<void()> ThrottledPump(PumpClock::duration interval, std::function<void()> pump,
                                    std::function<PumpClock::time_point()> now) {
  // Shared, so that copies of the pump keep one time of the last round.
  auto lastRound = std::make_shared<std::optional<PumpClock::time_point>>();
  return [interval, pump = std::move(pump), now = std::move(now), lastRound] {
    const PumpClock::time_point t = now();
    if (*lastRound && t - **lastRound < interval) return;
    *lastRound = t;
    pump();
  };
}

std::function<void()> QtEventPump() {
  // Only the window's thread has events to handle: a run on a worker thread pumps nothing.
  return ThrottledPump(kPumpInterval, [] {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) QCoreApplication::processEvents();
  });
}

}  // namespace windows::qt
