// Handing the thread to the event queue from inside running code.
#pragma once

#include <cstdint>

namespace orv {

// Lets every pending event run once, then returns.
void DoEvents();
// Sleeps in the event queue, running events as they come, until the tick count reaches deadline.
void WaitUntil(std::int32_t deadline);

}  // namespace orv
