// What the request handlers work with of the server: its storage, the world in play, the password
// and account workers, the throttles of strangers and the sessions. The server (app/server.h) puts
// them together and hands itself to the handlers as this.
#pragma once

#include <cstdint>
#include <string>

#include "server/net/limits.h"
#include "server/net/log.h"
#include "server/net/passwords.h"
#include "server/requests/account_calls.h"
#include "server/requests/stats.h"
#include "server/rules/character.h"
#include "server/session/session.h"
#include "server/storage/storage.h"
#include "server/storage/writer.h"
#include "server/world/game_world.h"

namespace orv::server {

class Services {
public:
    virtual Storage& storage() = 0;
    virtual GameWorld& world() = 0;
    virtual PasswordWorker& passwords() = 0;
    // The accounts, names, hashes, access levels and bans: only ever through the worker.
    virtual AccountCalls& accounts() = 0;
    virtual const std::string& worldName() const = 0;
    // Login attempts per account name and source address, and per source address.
    virtual LoginThrottle& accountThrottle() = 0;
    virtual LoginThrottle& addressThrottle() = 0;
    // New accounts per source address.
    virtual RecentTable<RateBucket>& newAccounts() = 0;
    // The rate of password work per source address, and of successful logins per account.
    virtual RateBucket& AddressLogins(const std::string& source) = 0;
    virtual RateBucket& AccountLogins(const std::string& name) = 0;
    virtual const ServerLimits& limits() const = 0;
    // The world's steady clock: the rates and time-outs never jump with the wall clock.
    virtual Millis Now() const = 0;
    virtual ServerStats& stats() = 0;
    virtual Sessions& sessions() = 0;
    // The world's writer (none: storing on the game's thread), and whether storing failed.
    virtual WorldWriter* writer() = 0;
    virtual bool StorageFailed() const = 0;
    // The budget of a request that is about to store something (a character added or deleted):
    // a token of the session's (Connection::changes) and a slot of the server's for this 500 ms,
    // so that no stranger can fill the writer's queue. False when spent: the caller refuses with
    // the "busy" answer.
    virtual bool MayStore(Session& c) = 0;

    // The sessions, as the handlers reach them.
    Session* Find(std::uint64_t id) { return sessions().Find(id); }
    bool InSession(long long accountId) { return sessions().InSession(accountId); }
    Session* SessionOf(long long accountId) { return sessions().SessionOf(accountId); }
    void StartSession(Session& c, const Account& account) { sessions().Start(c, account); }
    // Leaves the game and the account (the connection stays, back on the menus).
    void EndSession(Session& c) { sessions().End(c); }
    // The logged-in sessions from that source, and those in the game.
    int SessionsFrom(const std::string& source) { return sessions().LoggedInFrom(source); }
    int PlayersFrom(const std::string& source) { return sessions().InGameFrom(source); }
    // Closes the session's connection after what was sent to it has gone out; takes effect after this event.
    void Close(Session& c, const std::string& reason) { sessions().Close(c, reason); }
    // Reads and handles what the connection has buffered, within its limits.
    void Pump(std::uint64_t id) { sessions().Pump(id); }

protected:
    ~Services() = default;
};

}  // namespace orv::server
