// Lenient decimal reading, independent of the locale.
#include "protocol/number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orv {

double ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;

    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

std::optional<long long> ReadWholeNumber(std::string_view text)
{
    const double value = ReadNumber(text);
    // Beyond +-2^62 nothing the game stores can fit; keeps the conversion defined.
    constexpr double limit = 4611686018427387904.0;
    if (!(value > -limit && value < limit)) return std::nullopt;
    return static_cast<long long>(std::nearbyint(value));  // the default rounding mode is half to even
}

}  // namespace orv
