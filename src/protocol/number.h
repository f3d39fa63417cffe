// The lenient number reader used for every numeric field received or typed.
#pragma once

#include <concepts>
#include <optional>
#include <string_view>

#include "protocol/value.h"

namespace orv {

// Reads a decimal number from the start of text: leading blanks skipped, an optional
// sign, digits, an optional fraction. Text that does not begin with a number reads 0.
double ReadNumber(std::string_view text);

// ReadNumber rounded to the nearest whole number, an exact half to the even neighbour.
// No value when the result does not fit 64 bits.
std::optional<long long> ReadWholeNumber(std::string_view text);

// ReadWholeNumber stored into the kind T: no value when it does not fit T.
template <std::integral T>
std::optional<T> ReadNumberAs(std::string_view text)
{
    const auto whole = ReadWholeNumber(text);
    if (!whole || !Fits<T>(*whole)) return std::nullopt;
    return static_cast<T>(*whole);
}

}  // namespace orv
