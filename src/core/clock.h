// The millisecond tick count that every timer of the game compares against.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

// Milliseconds since an arbitrary start, as a signed 32-bit value (it wraps like the system counter).
std::int32_t GetTickCount();

// Tests replace the clock; an empty function restores the system clock.
void SetTickSource(std::function<std::int32_t()> source);

// True when now is more than delay milliseconds past since, compared without overflow.
inline bool TicksPassed(std::int32_t now, std::int32_t since, std::int32_t delay)
{
    return static_cast<std::int64_t>(now) > static_cast<std::int64_t>(since) + delay;
}

}  // namespace orv
