// The one form in which names and keywords are compared without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The text with the ASCII letters A-Z lowered and every other byte kept, so the form never depends
// on a locale: account and character names are unique in it (the database keeps it as their key),
// and the world files' keywords are read in it.
inline std::string FoldCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace orv
