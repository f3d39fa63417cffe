// The game server: listens, keeps one connection per client with its session, feeds each complete
// request to the dispatcher, and keeps one client from slowing the others.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include "protocol/wire.h"
#include "server/character.h"
#include "server/game_world.h"
#include "server/limits.h"
#include "server/passwords.h"
#include "server/storage.h"

namespace orv::server {

// What a connection may ask for: the menu requests, the character screens, or the game.
enum class SessionState { Connected, LoggedIn, InGame };

struct ServerLimits {
    std::size_t maxRequestBytes = 64 * 1024;     // a request longer than this closes its connection
    std::size_t maxUnsentBytes = 4 * 1024 * 1024;  // a client that reads less than this falls behind: dropped
    double messagesPerSecond = 50;               // flood control: the steady rate ...
    double messageBurst = 100;                   // ... and the burst
    int maxConnections = 256;
    int maxConnectionsPerAddress = 16;
    // A connection that has not logged in this long after it opened, or that has held part of a
    // request this long, is closed: idle or trickling sockets cannot hold the slots forever.
    Millis loginTimeout = 60'000;
    Millis requestTimeout = 60'000;
};

class Server;

class Connection : public Peer {
public:
    Connection(Server& server, std::uint64_t id, QTcpSocket* socket, const ServerLimits& limits);

    // Queues the message; a client that lets more than maxUnsent bytes pile up is dropped.
    void Send(const std::string& message) override;
    // Hands what Send held to the kernel (or to Qt's buffer).
    void Flush();

    Server& server;
    const std::uint64_t id;
    QTcpSocket* const socket;
    const std::string address;
    MessageFramer framer;
    RateBucket bucket;
    SessionState state = SessionState::Connected;
    std::optional<Account> account;  // while logged in
    int playerIndex = 0;             // while in the game
    bool busy = false;               // a password is being checked: its requests wait
    bool resumeScheduled = false;    // flood control will read on later
    bool closing = false;
    bool overflowed = false;
    std::string unflushed;  // sent during the current event, not yet handed on
    std::size_t maxUnsent;
    Millis openedAt = 0;      // for the login time-out
    Millis partialSince = -1; // since when part of a request waits in the framer (-1: none)
};

struct ServerOptions {
    HashCost hashCost = HashCost::Interactive;
    ServerLimits limits;
    unsigned seed = 0;  // of the world's dice; 0: from the clock
    bool tick = true;   // the world's 500 ms tick (off only in tests that need the maps to stay still)
};

class Server : public QObject {
public:
    Server(Storage& storage, World world, const ServerOptions& options);
    ~Server() override;

    // Starts listening; false (with the reason in error) when the address cannot be bound.
    bool Listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 Port() const { return listener_.serverPort(); }

    // What the request handlers work with.
    Storage& storage() { return storage_; }
    GameWorld& world() { return world_; }
    PasswordWorker& passwords() { return passwords_; }
    LoginThrottle& accountThrottle() { return accountThrottle_; }
    LoginThrottle& addressThrottle() { return addressThrottle_; }
    Millis Now() const;

    Connection* Find(std::uint64_t id);
    // Accounts with a session (logged in on some connection).
    bool InSession(long long accountId) const { return sessions_.contains(accountId); }
    void StartSession(Connection& c, const Account& account);
    // Leaves the game and the account (the connection stays, back on the menus).
    void EndSession(Connection& c);
    // Closes the connection after what was sent to it has gone out; takes effect after this event.
    void Close(Connection& c, const std::string& reason);
    // Reads and handles what the connection has buffered, within its limits.
    void Pump(std::uint64_t id);
    // Flushes the connection once the current request, tick or event is over.
    void FlushLater(std::uint64_t id);
    // Takes on a connected socket as a new connection (owning it) and answers its id; 0 when it
    // was refused (too many connections). The listener's way in, and in-process tests' too.
    std::uint64_t Adopt(QTcpSocket* socket);

private:
    void Accept();
    // Closes the connections that overstayed their login or request time-out.
    void Sweep();
    void Finish(std::uint64_t id);
    void ReadRequests(std::uint64_t id);
    void FlushAll();
    // The open connections from that address, or from anywhere.
    int ConnectionsFrom(const std::optional<std::string>& address) const;

    Storage& storage_;
    ServerOptions options_;
    GameWorld world_;
    QTcpServer listener_;
    PasswordWorker passwords_;
    LoginThrottle accountThrottle_{3};
    LoginThrottle addressThrottle_{10};
    std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::set<long long> sessions_;
    std::uint64_t nextId_ = 1;
    std::vector<std::uint64_t> toFlush_;  // connections with messages held until the event is over
    int handling_ = 0;                    // requests or ticks under way (they flush at their end)
    QTimer tick_;  // the world's 500 ms tick: NPCs, regeneration, doors
    QTimer sweep_; // the time-outs of connections
};

// One line to the server's log (stderr), with the time.
void Log(const std::string& line);
// Sends the log's lines elsewhere (nullptr: back to stderr); for in-process tests and fuzzing.
using LogSink = void (*)(const std::string& line);
void SetLogSink(LogSink sink);

}  // namespace orv::server
