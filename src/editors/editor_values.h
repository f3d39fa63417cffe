// What the four definition editors share: number labels, scroll ranges, typed numbers and texts.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/number.h"
#include "protocol/value.h"

namespace orv {

// A number as every editor label shows it: a blank before a value of 0 or more, a minus
// sign before a negative one (" 7", "-3").
std::string NumberLabel(long long value);

// A scroll bar's range and the value it holds when the window is built.
struct ScrollRange {
    int min;
    int max;
    int start;

    bool Holds(long long value) const { return value >= min && value <= max; }
    // The value a freshly built bar shows after loading: the loaded value when it lies in
    // the range, otherwise the starting value (the load step fails and is skipped).
    int Loaded(std::optional<long long> value) const
    {
        return value && Holds(*value) ? static_cast<int>(*value) : start;
    }
};

// A list position loaded from a record: no selection when the value is not a position of
// a list of count entries.
inline std::optional<int> ListPosition(long long value, int count)
{
    if (value < 0 || value >= count) return std::nullopt;
    return static_cast<int>(value);
}

// A number typed into an editor's text box, read as received fields are read, stored into
// field only when it fits the field's kind (otherwise the field keeps its value).
template <std::integral T>
void StoreTypedNumber(T& field, std::string_view typed)
{
    Store(field, ReadNumberAs<T>(typed));
}

// A typed text as it may travel: the field separator and the message terminator cannot be
// part of a field (they would cut the request short and start another), so each becomes '?'.
std::string TravellingText(std::string_view typed);

}  // namespace orv
