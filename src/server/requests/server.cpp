// The game server's parts put together: sessions, the world's tick, the way to the request table.
#include "server/requests/server.h"

#include <chrono>

#include "server/requests/requests.h"

namespace orv::server {

// Members are built in their declared order, so world_ already exists when the clock lambda is
// given to connections_. A seed of 0 takes the steady clock's count, cut down to unsigned.
Server::Server(Storage& storage, World world, const ServerOptions& options)
    : storage_(storage),
      world_(storage, std::move(world),
          options.seed ? options.seed : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())),
      connections_(*this, options.limits, [this] { return world_.Now(); }),
      passwords_(this, options.hashCost)
{
    // Each tick runs inside connections_.Batch. A storage error is logged and swallowed, so the
    // timer keeps firing.
    connect(&tick_, &QTimer::timeout, this, [this] {
        connections_.Batch([this] {
            try {
                world_.Tick();
            } catch (const StorageError& error) {
                Log(std::string("storage failed during the world's tick: ") + error.what());
            }
        });
    });
    // The tick fires every 500 ms, and only when options.tick is set.
    if (options.tick) tick_.start(500);
}

Server::~Server() = default;

bool Server::Listen(const QHostAddress& address, quint16 port, std::string& error)
{
    return connections_.Listen(address, port, error);
}

// Each complete message a connection delivers goes to the request table through Dispatch.
void Server::Request(Connection& c, std::string_view message) { Dispatch(*this, c, message); }

void Server::StartSession(Connection& c, const Account& account)
{
    c.account = account;
    c.state = SessionState::LoggedIn;
    sessions_.insert(account.id);
}

void Server::EndSession(Connection& c)
{
    // The player leaves the world while the account is still set, and playerIndex returns to 0.
    // After that the account id is dropped from sessions_ and the state goes back to Connected.
    if (c.state == SessionState::InGame) {
        const Player* p = world_.At(c.playerIndex);
        if (p) Log("connection " + std::to_string(c.id) + ": " + p->character.name + " left the game");
        world_.Leave(c.playerIndex);
        c.playerIndex = 0;
    }
    if (c.account) {
        Log("connection " + std::to_string(c.id) + ": account " + c.account->name + " logged out");
        sessions_.erase(c.account->id);
    }
    c.account.reset();
    c.state = SessionState::Connected;
}

}  // namespace orv::server
