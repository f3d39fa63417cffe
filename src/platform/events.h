// Handing the thread to the event queue from inside running code.
#pragma once

#include <cstdint>

namespace orv {

// Lets every pending event run once, then returns.
void DoEvents();
// Sleeps in the event queue, running events as they come, until the tick count reaches
// deadline. The tick count wraps: a deadline up to 2^31 - 1 ms ahead is waited for, one
// that lies behind (the count is past it) returns at once.
void WaitUntil(std::int32_t deadline);

}  // namespace orv
