// The menu actions with their status texts, and the closing of the connection.
#pragma once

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

// The address at the end of the server-down message (ORVANE_WEBSITE overrides it).
std::string WebSite();

void SetStatus(std::string_view text);
// Shows the status window, connects if needed and sends the action's request; when no
// connection could be made, back to the main menu with the server-down message.
void MenuState(int action);
// Closes the socket and hides whichever menu window is visible.
void TcpDestroy();

// Back to the main menu with "The connection to the server was lost." (the server's last
// notice quoted when there is one); the login window keeps the account name and opens with
// the focus on the password.
void ShowConnectionLost(const std::string& notice);
// The socket's report of a lost connection: told where the player waits on the connection
// (the status window, the character windows); the game reports its own at its next pass.
void ConnectionLostOnMenus();

}  // namespace orv
