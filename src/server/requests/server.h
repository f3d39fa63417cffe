// The game server: the connections, the world in play, the storage and the password checks put
// together; every complete request goes through the request table.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "server/net/connections.h"
#include "server/net/limits.h"
#include "server/net/log.h"
#include "server/net/passwords.h"
#include "server/requests/account_calls.h"
#include "server/requests/stats.h"
#include "server/rules/character.h"
#include "server/rules/definitions.h"
#include "server/session/session.h"
#include "server/storage/storage.h"
#include "server/storage/writer.h"
#include "server/world/game_world.h"

namespace orv::server {

struct ServerOptions {
    HashCost hashCost = HashCost::Interactive;
    ServerLimits limits;
    unsigned seed = 0;  // of the world's dice; 0: from the clock
    bool tick = true;   // the world's 500 ms tick (off only in tests that need the maps to stay still)
    // Where the accounts are: opened on the account worker. Empty: the world's own SQLite file.
    std::function<std::unique_ptr<AccountStore>()> openAccounts;
    std::chrono::milliseconds accountsTimeout{3000};  // bounds every account call
    std::string worldName = "Orvane";  // tells the worlds of one community apart
    TlsSettings tls;    // the ways in (default: plain text only)
    // The world's writer, when the storage given is one: replies announcing a stored change wait
    // for its commits. None: every change is stored on the game's thread before it is told.
    WorldWriter* writer = nullptr;
    // Requests that store something (addchar, delchar, ...) taken from all sessions per 500 ms.
    int storingPerTick = 100;
};

class Server : public QObject, private RequestSink {
public:
    Server(Storage& storage, World world, const ServerOptions& options);
    ~Server() override;

    // Starts listening; false (with the reason in error) when the address cannot be bound.
    bool Listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 Port() const { return connections_.Port(); }

    // What the request handlers work with.
    Storage& storage() { return storage_; }
    GameWorld& world() { return world_; }
    PasswordWorker& passwords() { return passwords_; }
    // The accounts, names, hashes, access levels and bans: only ever through the worker.
    AccountCalls& accounts() { return *accounts_; }
    const std::string& worldName() const { return worldName_; }
    // Login attempts per account name and source address, and per source address.
    LoginThrottle& accountThrottle() { return accountThrottle_; }
    LoginThrottle& addressThrottle() { return addressThrottle_; }
    // New accounts per source address.
    RecentTable<RateBucket>& newAccounts() { return newAccounts_; }
    // The rate of password work per source address, and of successful logins per account.
    RateBucket& AddressLogins(const std::string& source);
    RateBucket& AccountLogins(const std::string& name);
    const ServerLimits& limits() const { return connections_.Limits(); }
    // The logged-in sessions from that source, and those in the game.
    int SessionsFrom(const std::string& source) { return sessions_.LoggedInFrom(source); }
    int PlayersFrom(const std::string& source) { return sessions_.InGameFrom(source); }
    // The world's steady clock: the rates and time-outs never jump with the wall clock.
    Millis Now() const { return world_.Now(); }

    Session* Find(std::uint64_t id) { return sessions_.Find(id); }
    // Accounts with a session (logged in on some connection), and that session.
    bool InSession(long long accountId) const { return sessions_.InSession(accountId); }
    Session* SessionOf(long long accountId) { return sessions_.SessionOf(accountId); }
    void StartSession(Session& c, const Account& account) { sessions_.Start(c, account); }
    // Leaves the game and the account (the connection stays, back on the menus).
    void EndSession(Session& c) { sessions_.End(c); }
    // Closes the session's connection after what was sent to it has gone out; takes effect after this event.
    void Close(Session& c, const std::string& reason) { sessions_.Close(c, reason); }
    // Reads and handles what the connection has buffered, within its limits.
    void Pump(std::uint64_t id) { sessions_.Pump(id); }
    // Takes on a connected socket as a new connection (owning it) and answers its id; 0 when it
    // was refused (too many connections). The listener's way in, and in-process tests' too.
    std::uint64_t Adopt(QTcpSocket* socket) { return connections_.Adopt(socket); }

    // A clean stop: no new connections; every player is told (a chat line in the game, an alert
    // on the menus) and closed; password checks not yet started are dropped. `stopped` runs once
    // their last bytes are out, or after a few seconds. Every change was committed when it was
    // made, so nothing a player was told is lost.
    void Shutdown(std::function<void()> stopped);
    bool Stopping() const { return stopping_; }

    // The world's writer (none: storing on the game's thread).
    WorldWriter* writer() { return writer_; }
    // Storing failed: the players are told, nothing more is taken, and `failed` runs (it should
    // stop the server with a non-zero status); without one the server shuts down by itself.
    void OnStorageFailure(std::function<void()> failed) { onStorageFailure_ = std::move(failed); }
    bool StorageFailed() const { return storageFailed_ || (writer_ && writer_->Failed()); }
    // The budget of a request that is about to store something (a character added or deleted):
    // a token of the session's (Connection::changes) and a slot of the server's for this 500 ms,
    // so that no stranger can fill the writer's queue. False when spent: the caller refuses with
    // the "busy" answer.
    bool MayStore(Session& c);

    // For monitoring.
    ServerStats& stats() { return stats_; }
    const Connections& connections() const { return connections_; }
    // Connections on the menus (logged in or not), and those waiting for a password check.
    int OnMenus() { return sessions_.OnMenus(); }
    int CheckingPasswords() { return sessions_.Waiting(); }

private:
    std::unique_ptr<Occupant> Opened(Connection& c) override { return std::make_unique<Session>(c); }
    std::string NoticeText(Notice notice) override;
    void Request(Connection& c, std::string_view message) override;
    void Closing(Connection& c) override { EndSession(Session::Of(c)); }
    // Disconnects the players who left the offer of a map unanswered too long.
    void CheckMapAnswers();
    // The writer's news on the game's thread: finished jobs, commits, a failure.
    void Collected();
    void Failed(const std::string& cause);

    Storage& storage_;
    GameWorld world_;
    Connections connections_;
    PasswordWorker passwords_;
    LoginThrottle accountThrottle_;
    LoginThrottle addressThrottle_;
    RecentTable<RateBucket> newAccounts_;
    std::string worldName_;
    std::unique_ptr<AccountCalls> accounts_;
    RecentTable<RateBucket> logins_;  // keyed "address SOURCE" and "account NAMEKEY"
    Sessions sessions_;
    QTimer tick_;   // the world's 500 ms tick: NPCs, regeneration, doors
    QTimer watch_;  // the time-out of map offers, ticking also when the world stands still
    ServerStats stats_;
    bool stopping_ = false;
    WorldWriter* writer_ = nullptr;
    std::function<void()> onStorageFailure_;
    bool storageFailed_ = false;
    int storingPerTick_ = 100;
    int storingTaken_ = 0;
    Millis storingSince_ = 0;
};

}  // namespace orv::server
