// The game server, the composition root: the connections, the sessions, the world in play, the
// storage, the password and account workers and the throttles put together; every complete
// request goes through the request table, which reaches them through Services.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/net/connections.h"
#include "server/net/limits.h"
#include "server/net/log.h"
#include "server/net/passwords.h"
#include "server/requests/account_calls.h"
#include "server/requests/services.h"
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

class Server : public QObject, public Services, private RequestSink {
public:
    Server(Storage& storage, World world, const ServerOptions& options);
    ~Server() override;

    // Starts listening; false (with the reason in error) when the address cannot be bound.
    bool Listen(const QHostAddress& address, quint16 port, std::string& error);
    quint16 Port() const { return connections_.Port(); }

    // What the request handlers work with.
    Storage& storage() override { return storage_; }
    GameWorld& world() override { return world_; }
    PasswordWorker& passwords() override { return passwords_; }
    AccountCalls& accounts() override { return *accounts_; }
    const std::string& worldName() const override { return worldName_; }
    LoginThrottle& accountThrottle() override { return accountThrottle_; }
    LoginThrottle& addressThrottle() override { return addressThrottle_; }
    RecentTable<RateBucket>& newAccounts() override { return newAccounts_; }
    RateBucket& AddressLogins(const std::string& source) override;
    RateBucket& AccountLogins(const std::string& name) override;
    const ServerLimits& limits() const override { return connections_.Limits(); }
    Millis Now() const override { return world_.Now(); }
    ServerStats& stats() override { return stats_; }
    Sessions& sessions() override { return sessions_; }

    // Takes on a connected socket as a new connection (owning it) and answers its id; 0 when it
    // was refused (too many connections). The listener's way in, and in-process tests' too.
    std::uint64_t Adopt(QTcpSocket* socket) { return connections_.Adopt(socket); }

    // A clean stop: no new connections; every player is told (a chat line in the game, an alert
    // on the menus) and closed; password checks not yet started are dropped. `stopped` runs once
    // their last bytes are out, or after a few seconds. Every change was committed when it was
    // made, so nothing a player was told is lost.
    void Shutdown(std::function<void()> stopped);
    bool Stopping() const { return stopping_; }

    WorldWriter* writer() override { return writer_; }
    // Storing failed: the players are told, nothing more is taken, and `failed` runs (it should
    // stop the server with a non-zero status); without one the server shuts down by itself.
    void OnStorageFailure(std::function<void()> failed) { onStorageFailure_ = std::move(failed); }
    bool StorageFailed() const override { return storageFailed_ || (writer_ && writer_->Failed()); }
    bool MayStore(Session& c) override;

    // For monitoring.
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
