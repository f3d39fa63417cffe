// Start-up, the menu actions with their status texts, and the end of the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv {

// Menu actions performed by MenuState.
enum MenuAction : int {
    MenuNewAccount = 0,
    MenuDelAccount = 1,
    MenuLogin = 2,
    MenuGetClasses = 4,
    MenuAddChar = 5,
    MenuDelChar = 6,
    MenuUseChar = 7,
};

struct CommandLine {
    std::string host;          // empty: 127.0.0.1
    unsigned short port = 4000;
    bool debug = false;        // "-debug": echo received message names
    bool help = false;
    bool version = false;
    std::string error;         // not empty: the command line could not be read
};

// orvane [HOST] [-debug] [--port N] [--help] [--version]
CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();

// The address at the end of the server-down message (ORVANE_WEBSITE overrides it).
std::string WebSite();

// Start-up: maps folder, flags, player slots, status window, TcpInit, main menu.
void Main(const CommandLine& commandLine);

void SetStatus(std::string_view text);
void MenuState(int action);

// Releases what must be released and ends the program at once (under a test's
// replacement it returns, and callers simply go on).
void GameDestroy();
// Registers a release step run by GameDestroy (the drawing objects, music).
void AtGameDestroy(std::function<void()> release);
// Tests replace the end of the program with a recorder.
void SetExitForTests(std::function<void()> exit);

}  // namespace orv
