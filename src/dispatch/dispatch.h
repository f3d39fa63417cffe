// Dispatch of received messages by name.
#pragma once

#include <span>
#include <string_view>

#include "dispatch/handlers.h"

namespace orv {

struct MessageEntry {
    std::string_view name;  // lower case
    Handler handler;
};

// Every message name the client understands, in the order the dispatcher tests them.
std::span<const MessageEntry> MessageTable();

// Splits one message (terminator removed), echoes its name when debugging, and runs the
// handler of its name compared without regard to case. Unknown names are ignored.
void HandleData(std::string_view message);

}  // namespace orv
