#pragma once
// The event pump behind platform::ProcessPendingEvents. The word list builder calls it after
// every token; handling the window's events that often would cost more than the reading, so
// the pump lets at least a few milliseconds pass between two rounds. That is still far
// quicker than a person notices, so the window stays just as responsive.
#include <functional>

namespace windows::qt {

// QCoreApplication::processEvents, at most once every 5 milliseconds (ThrottledPump.h).
std::function<void()> QtEventPump();

}  // namespace windows::qt
