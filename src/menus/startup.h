// Start-up: the maps folder, the state, the connection's settings and the main menu.
#pragma once

#include "menus/command_line.h"

namespace orv {

// Start-up: maps folder, flags, player slots, status window, TcpInit, main menu.
void Main(const CommandLine& commandLine);

}  // namespace orv
