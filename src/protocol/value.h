// Storing numbers into record fields of a fixed kind.
#pragma once

#include <concepts>
#include <limits>
#include <optional>

namespace orv {

template <std::integral T>
constexpr bool Fits(long long value)
{
    return value >= static_cast<long long>(std::numeric_limits<T>::min())
        && value <= static_cast<long long>(std::numeric_limits<T>::max());
}

// Stores value into field when it fits the field's kind; otherwise the field keeps
// its value. Answers whether it stored.
template <std::integral T>
constexpr bool Store(T& field, long long value)
{
    if (!Fits<T>(value)) return false;
    field = static_cast<T>(value);
    return true;
}

// The same for a value that may be absent (a missing or unreadable field).
template <std::integral T, std::integral V>
constexpr bool Store(T& field, std::optional<V> value)
{
    return value && Store(field, static_cast<long long>(*value));
}

}  // namespace orv
