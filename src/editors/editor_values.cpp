// Number labels and travelling texts of the definition editors.
#include "editors/editor_values.h"

#include "protocol/wire.h"

namespace orv {

std::string NumberLabel(long long value)
{
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string WithoutBlanks(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') kept += c;
    return kept;
}

std::optional<std::string> UnusableCharacter(std::string_view what, std::string_view text)
{
    // Either byte would end a field or the message inside the text and shift every field after it.
    if (text.find(FieldSeparator) != std::string_view::npos)
        return "The " + std::string(what) + " may not contain a null character.";
    if (text.find(MessageTerminator) != std::string_view::npos)
        return "The " + std::string(what) + " may not contain the character \"" + MessageTerminator + "\".";
    return std::nullopt;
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
