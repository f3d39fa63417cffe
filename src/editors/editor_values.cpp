// Number labels and travelling texts of the definition editors.
#include "editors/editor_values.h"

#include "protocol/wire.h"

namespace orv {

std::string NumberLabel(long long value)
{
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string TravellingText(std::string_view typed)
{
    std::string text(typed);
    for (char& c : text) {
        if (c == FieldSeparator || c == MessageTerminator) c = '?';
    }
    return text;
}

}  // namespace orv
