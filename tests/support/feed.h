// Feeding composed messages through the real dispatcher.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/dispatch.h"
#include "protocol/wire.h"

namespace orv::test {

// The message as the receive path hands it on: the name and every field, each followed by
// the field separator (the terminator already cut off).
inline std::string Compose(const std::vector<std::string>& pieces)
{
    std::string message;
    for (const std::string& piece : pieces) message += piece + FieldSeparator;
    return message;
}

// The pieces joined by '|', for failure messages.
inline std::string Shown(const std::vector<std::string>& pieces)
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i > 0 ? "|" : "") + pieces[i];
    return out;
}

inline void Feed(const std::vector<std::string>& pieces) { HandleData(Compose(pieces)); }

}  // namespace orv::test
