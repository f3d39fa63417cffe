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

// The text without its blanks (spaces, tabs and line breaks), wherever they stand.
std::string WithoutBlanks(std::string_view text);

// A number of the definition editors, received in "edititem" and its siblings or typed into
// a box: blanks are skipped wherever they stand ("1 000" reads 1000, "- 5" reads -5), then
// the text is read as every received number is (ReadNumberAs). No value when it does not fit T.
template <std::integral T>
std::optional<T> ReadEditorNumber(std::string_view text)
{
    return ReadNumberAs<T>(WithoutBlanks(text));
}

// A number typed into an editor's text box, read by ReadEditorNumber, stored into field only
// when it fits the field's kind (otherwise the field keeps its value).
template <std::integral T>
void StoreTypedNumber(T& field, std::string_view typed)
{
    Store(field, ReadEditorNumber<T>(typed));
}

// A typed text as it may travel: the field separator and the message terminator cannot be
// part of a field (they would cut the request short and start another), so each becomes '?'.
// The editors refuse such texts first (UnusableCharacter); this is the last guard.
std::string TravellingText(std::string_view typed);

// The message telling the administrator that `what` ("name", "say text" ...) holds a
// character that cannot travel inside a field (byte 0 or 237), naming that character; no
// value when the text can be used.
std::optional<std::string> UnusableCharacter(std::string_view what, std::string_view text);

}  // namespace orv
