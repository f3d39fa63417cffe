// Start-up: the maps folder, the state, the connection's settings and the main menu.
#pragma once

#include "menus/command_line.h"
#include "net/servers.h"

namespace orv {

// Start-up: maps folder, flags, player slots, status window, TcpInit, main menu.
// The server: the command line's for this run, else the remembered choice (Servers()); a
// malformed join link gets a message box naming it.
void Main(const CommandLine& commandLine);

// The server the menus reach this run: a host on the command line wins (with its port, 4000
// unless given), "--port" alone changes only the port, else the remembered choice.
ServerAddress ServerForThisRun(const CommandLine& commandLine, const ServerAddress& remembered);

}  // namespace orv
