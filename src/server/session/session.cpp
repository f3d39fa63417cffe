// Sessions: starting and ending them, and counting them.
#include "server/session/session.h"

#include "server/net/log.h"

namespace orv::server {

Session::Session(Connection& connection)
    : connection(connection), id(connection.id), address(connection.address), source(connection.source)
{
}

Sessions::Sessions(Connections& connections, GameWorld& world) : connections_(connections), world_(world) {}

Session* Sessions::Find(std::uint64_t id)
{
    Connection* c = connections_.Find(id);
    // An unknown id gives nullptr; otherwise Session::Of gives the session of that connection.
    return c ? &Session::Of(*c) : nullptr;
}

Session* Sessions::SessionOf(long long accountId)
{
    const auto found = byAccount_.find(accountId);
    // byAccount_ can keep an id whose connection is gone, and Find then answers nullptr.
    return found == byAccount_.end() ? nullptr : Find(found->second);
}

void Sessions::Start(Session& c, const Account& account)
{
    c.account = account;
    c.state = SessionState::LoggedIn;
    c.loggedInAt = world_.Now();
    // A later login of the same account overwrites the entry, which then points to the newer
    // connection.
    byAccount_[account.id] = c.id;
}

void Sessions::End(Session& c)
{
    // The player leaves the world before the account is dropped, and playerIndex goes back to 0.
    if (c.state == SessionState::InGame) {
        const Player* p = world_.At(c.playerIndex);
        if (p) Log("connection " + std::to_string(c.id) + ": " + p->character.name + " left the game");
        world_.Leave(c.playerIndex);
        c.playerIndex = 0;
    }
    if (c.account) {
        Log("connection " + std::to_string(c.id) + ": account " + c.account->name + " logged out");
        // The entry is erased only while it still points to this connection, so ending an older
        // session does not unlink a newer login of the same account.
        if (const auto found = byAccount_.find(c.account->id); found != byAccount_.end() && found->second == c.id)
            byAccount_.erase(found);
    }
    c.account.reset();
    c.state = SessionState::Connected;
}

int Sessions::LoggedInFrom(const std::string& source)
{
    int count = 0;
    // Closing connections are not counted here or in InGameFrom, whereas Waiting counts busy ones
    // even while they close.
    ForEach([&](Session& c) { count += c.source == source && !c.Closing() && c.LoggedIn(); });
    return count;
}

int Sessions::InGameFrom(const std::string& source)
{
    int count = 0;
    ForEach([&](Session& c) { count += c.source == source && !c.Closing() && c.InGame(); });
    return count;
}

int Sessions::OnMenus()
{
    int count = 0;
    // Connected and logged-in sessions count alike, from every source.
    ForEach([&](Session& c) { count += !c.Closing() && !c.InGame(); });
    return count;
}

int Sessions::Waiting()
{
    int count = 0;
    ForEach([&](Session& c) { count += c.busy; });
    return count;
}

void Sessions::ForEach(const std::function<void(Session&)>& each)
{
    connections_.ForEach([&](Connection& c) { each(Session::Of(c)); });
}

}  // namespace orv::server
