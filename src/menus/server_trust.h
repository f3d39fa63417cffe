// Connecting to the chosen server with the player's trust: encryption where it is needed, the
// key pinned on first contact, a changed key or a downgrade refused, plain text only when allowed.
#pragma once

#include <string>

#include "net/servers.h"

namespace orv {

enum class ConnectResult {
    Connected,  // open, trusted: requests may be sent
    Down,       // no connection (the caller shows the server-down message)
    Declined,   // the player said No, or a refusal was shown: nothing was sent, nothing more to say
};

// "--tls": encryption to every server this run, loopback included.
void SetTlsForEveryServer(bool on);
// Whether a connection to address is encrypted: every host but loopback, loopback when
// "--tls" or the server window asks for it, and always a server whose key is pinned.
bool WantsTls(const ServerAddress& address);

// The server the socket is set to.
ServerAddress SocketServer();

// True at once when connected. Otherwise connects to the socket's server and settles trust,
// asking the player where a person must decide (message boxes titled "Orvane Online"). No
// request leaves before the server is trusted. A trusted server is put first among the recent.
ConnectResult ConnectTrusted();

// The texts of the boxes (for the tests and the manual to agree with).
std::string TrustQuestionText(const ServerAddress& address, const std::string& fingerprint);
std::string ChangedKeyText(const ServerAddress& address, const std::string& pinned, const std::string& presented);
std::string PlainRefusedText(const ServerAddress& address, const std::string& pinned);
std::string PlainQuestionText(const ServerAddress& address);

}  // namespace orv
