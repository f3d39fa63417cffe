// Sessions: what a connection is to the game. The connection (net) carries the bytes within their
// limits; its session holds the account logged in, the player in the game and the state that
// decides which requests it may send, and is where the world's messages to the player go.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/net/connections.h"
#include "server/rules/character.h"
#include "server/world/game_world.h"
#include "server/world/peer.h"

namespace orv::server {

// What a session may ask for: the menu requests, the character screens, or the game.
enum class SessionState { Connected, LoggedIn, InGame };

// The game's side of one connection; made when the connection opens and gone with it.
class Session final : public Peer, public Occupant {
public:
    explicit Session(Connection& connection);
    // The session of a connection (each has one from the moment it opened).
    static Session& Of(Connection& c) { return static_cast<Session&>(*c.occupant); }
    static const Session& Of(const Connection& c) { return static_cast<const Session&>(*c.occupant); }

    // To the connection, within its limits.
    void Send(const std::string& message) override { connection.Send(message); }
    // The connection is closing: nothing more is handled for it.
    bool Closing() const { return connection.closing; }

    bool LoggedIn() const override { return state != SessionState::Connected; }
    Millis LoggedInAt() const override { return loggedInAt; }
    bool InGame() const override { return state == SessionState::InGame; }
    bool Waiting() const override { return busy; }

    Connection& connection;
    const std::uint64_t id;      // the connection's
    const std::string& address;  // the client's address, and as the limits count it (SourceKey)
    const std::string& source;
    SessionState state = SessionState::Connected;
    std::optional<Account> account;  // while logged in
    Millis loggedInAt = 0;           // for the character screens' time-out
    int playerIndex = 0;             // while in the game
    bool busy = false;               // a password check or an account call is under way: its requests wait
};

// The sessions of the open connections, and which one each logged-in account has.
class Sessions {
public:
    Sessions(Connections& connections, GameWorld& world);

    Session* Find(std::uint64_t id);
    // Accounts with a session (logged in on some connection), and that session.
    bool InSession(long long accountId) const { return byAccount_.contains(accountId); }
    Session* SessionOf(long long accountId);
    void Start(Session& c, const Account& account);
    // Leaves the game and the account (the connection stays, back on the menus).
    void End(Session& c);
    // Closes the session's connection after what was sent to it has gone out; takes effect after this event.
    void Close(Session& c, const std::string& reason) { connections_.Close(c.connection, reason); }
    // Reads and handles what the connection has buffered, within its limits.
    void Pump(std::uint64_t id) { connections_.Pump(id); }

    // The sessions from that source (SourceKey) that are logged in, and those in the game.
    int LoggedInFrom(const std::string& source);
    int InGameFrom(const std::string& source);
    // Sessions on the menus (logged in or not), and those waiting for work under way.
    int OnMenus();
    int Waiting();
    void ForEach(const std::function<void(Session&)>& each);

private:
    Connections& connections_;
    GameWorld& world_;
    std::map<long long, std::uint64_t> byAccount_;  // account id: its connection
};

}  // namespace orv::server
