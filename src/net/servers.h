// The servers the player chose and trusts: the current choice, the recent ones, and per server
// its pinned key and the choices about encryption, kept with the player's settings.
#pragma once

#include <QSettings>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

inline constexpr std::uint16_t DefaultServerPort = 4000;
inline constexpr std::size_t MaxRecentServers = 10;

struct ServerAddress {
    std::string host = "127.0.0.1";  // as the player typed it, lower-cased, without brackets
    std::uint16_t port = DefaultServerPort;
    bool operator==(const ServerAddress&) const = default;
};

// "host:port" for the screen; an IPv6 address in brackets ("[::1]:4000").
std::string ServerLabel(const ServerAddress& address);

// A host name or address the client may connect to: letters, digits, '-', '.', or an IPv6
// address (hex digits, ':' and '.'); 1 to 253 characters. Anything else (spaces, '/', '@', ...)
// is refused, so a typed or linked text never names a path or a user.
bool IsValidHost(const std::string& host);
// "host", "host:port", "[v6]" or "[v6]:port", surrounding spaces ignored; no value when the
// host is not valid or the port is not 1..65535. A bare IPv6 address (two ':' or more) is taken
// whole, with the default port.
std::optional<ServerAddress> ParseServerAddress(const std::string& text);
// "orvane://HOST[:PORT]" (the scheme in any letter case, one trailing '/' allowed); no value for
// anything else: another scheme, a path, a query, a user, spaces, an empty host.
std::optional<ServerAddress> ParseJoinLink(const std::string& link);
// 127.0.0.0/8, ::1 and "localhost": the machine itself, where encryption is not needed.
bool IsLoopbackHost(const std::string& host);

// What the player decided about one server.
struct ServerTrust {
    ServerAddress address;
    bool tls = false;           // encryption asked for even on loopback
    std::string pinnedKey;      // the trusted key's fingerprint (64 lowercase hex digits), or empty
    bool plainAllowed = false;  // "connect without encryption?" was answered Yes
};

struct ServerBook {
    ServerAddress current;                // the choice the menus use
    std::vector<ServerAddress> recent;    // most recent first, at most MaxRecentServers
    std::vector<ServerTrust> trust;

    // The trust record of address (made, empty, when missing).
    ServerTrust& TrustOf(const ServerAddress& address);
    const ServerTrust* FindTrust(const ServerAddress& address) const;
    // Puts address first in the recent list, dropping an older copy and the oldest beyond 10.
    void Remember(const ServerAddress& address);
    void Forget(const ServerAddress& address);
};

// Reads the book; a missing or unreadable entry is left out (the default choice then stays).
ServerBook ReadServerBook(QSettings& store);
void WriteServerBook(QSettings& store, const ServerBook& book);

// The book in use for this run: read at start-up, written back by SaveServerBook.
ServerBook& Servers();
// Writes Servers() to the user's store (nothing under KeepSettingsInMemoryForTests).
void SaveServerBook();

}  // namespace orv
