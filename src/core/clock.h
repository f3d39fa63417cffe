// The millisecond tick count that every timer of the game compares against.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

// Milliseconds since an arbitrary start, as a signed 32-bit value (it wraps like the system counter).
std::int32_t GetTickCount();

// Tests replace the clock; an empty function restores the system clock.
void SetTickSource(std::function<std::int32_t()> source);

// Milliseconds from since to now. The difference is taken modulo 2^32, so it stays right
// when the counter wraps or turns negative (after 24.8 days of uptime), where a plain
// signed comparison would hold a timer for weeks.
inline std::uint32_t TicksSince(std::int32_t now, std::int32_t since)
{
    return static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(since);
}

// True when more than delay milliseconds have passed since since.
inline bool TicksPassed(std::int32_t now, std::int32_t since, std::int32_t delay)
{
    return TicksSince(now, since) > static_cast<std::uint32_t>(delay);
}

}  // namespace orv
