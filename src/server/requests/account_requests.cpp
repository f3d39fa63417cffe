// New accounts, deleted accounts and logins. Passwords are checked off the game's thread; the
// connection's further requests wait for the answer.
#include <string>

#include "protocol/constants.h"
#include "protocol/wire.h"
#include "server/requests/handlers.h"
#include "server/requests/requests.h"
#include "server/rules/character_rules.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

constexpr const char* WrongLogin = "Wrong account name or password.";

void Refuse(Connection& c, std::string_view request, const std::string& text)
{
    Log("connection " + std::to_string(c.id) + ": refused " + std::string(request) + ": " + text);
    c.Send(AlertMsg(text));
}

// Failed password checks slow down both the account and the address they came from.
bool Throttled(Server& s, Connection& c, std::string_view request, const std::string& key)
{
    const Millis now = s.Now();
    const Millis wait = std::max(s.accountThrottle().WaitFor(key, now), s.addressThrottle().WaitFor(c.address, now));
    if (wait <= 0) return false;
    if (request == "login") ++s.stats().logins["throttled"];
    const Millis seconds = (wait + 999) / 1000;
    Refuse(c, request, "Too many failed attempts. Please wait " + std::to_string(seconds) +
                           (seconds == 1 ? " second" : " seconds") + " and try again.");
    return true;
}

void Failed(Server& s, Connection& c, std::string_view request, const std::string& key)
{
    s.accountThrottle().Failure(key, s.Now());
    s.addressThrottle().Failure(c.address, s.Now());
    if (request == "login") ++s.stats().logins["wrong"];
    Refuse(c, request, WrongLogin);
}

// Runs `answer` on the connection once the password check is done, if the connection is still
// there; then its waiting requests go on.
template <class Answer>
auto OnConnection(Server& s, Connection& c, std::string_view request, Answer answer)
{
    c.busy = true;
    return [&s, id = c.id, request, answer](auto result) {
        Connection* c = s.Find(id);
        if (!c || c->closing) return;
        c->busy = false;
        Guarded(s, *c, request, [&] { answer(*c, result); });
        s.Pump(id);
    };
}

}  // namespace

void HandleNewAccount(Server& s, Connection& c, const Fields& f)
{
    const auto name = f.Text(1);
    const auto password = f.Text(2);
    if (!name || !password) return Refuse(c, "newaccount", "Please enter an account name and a password.");
    const std::string trimmed(TrimSpaces(*name));
    if (const auto refusal = CheckAccountName(trimmed)) return Refuse(c, "newaccount", *refusal);
    if (const auto refusal = CheckPassword(*password)) return Refuse(c, "newaccount", *refusal);
    if (s.storage().FindAccount(trimmed)) return Refuse(c, "newaccount", "Sorry, that account name is already taken.");

    s.passwords().Hash(std::string(*password),
        OnConnection(s, c, "newaccount", [&s, trimmed](Connection& c, const std::optional<std::string>& hash) {
            if (!hash) return Refuse(c, "newaccount", "The server could not create your account. Please try again.");
            if (s.storage().AddAccount(trimmed, *hash) == AddResult::NameTaken)
                return Refuse(c, "newaccount", "Sorry, that account name is already taken.");
            Log("connection " + std::to_string(c.id) + ": account " + trimmed + " created");
            c.Send(AlertMsg("Your account has been created!"));
        }));
}

void HandleDelAccount(Server& s, Connection& c, const Fields& f)
{
    const auto name = f.Text(1);
    const auto password = f.Text(2);
    if (!name || !password) return Refuse(c, "delaccount", WrongLogin);
    const std::string trimmed(TrimSpaces(*name));
    const std::string key = NameKey(trimmed);
    if (Throttled(s, c, "delaccount", key)) return;
    const auto account = s.storage().FindAccount(trimmed);
    if (!account) return Failed(s, c, "delaccount", key);

    s.passwords().Verify(account->passwordHash, std::string(*password),
        OnConnection(s, c, "delaccount", [&s, trimmed, key](Connection& c, bool matches) {
            if (!matches) return Failed(s, c, "delaccount", key);
            s.accountThrottle().Success(key);
            const auto current = s.storage().FindAccount(trimmed);
            if (!current) return Refuse(c, "delaccount", WrongLogin);
            const bool ownSession = c.account && c.account->id == current->id;
            if (s.InSession(current->id) && !ownSession)
                return Refuse(c, "delaccount", "That account is in use. Log out of it first.");
            if (ownSession) s.EndSession(c);
            s.storage().DeleteAccount(current->id);
            Log("connection " + std::to_string(c.id) + ": account " + current->name + " deleted");
            c.Send(AlertMsg("Your account has been deleted."));
        }));
}

void HandleLogin(Server& s, Connection& c, const Fields& f)
{
    const auto major = f.Num<long long>(3), minor = f.Num<long long>(4), revision = f.Num<long long>(5);
    if (major != VersionMajor || minor != VersionMinor || revision != VersionRevision) {
        const auto part = [](const std::optional<long long>& n) { return n ? std::to_string(*n) : std::string("?"); };
        return Refuse(c, "login", "Your game is version " + part(major) + "." + part(minor) + "." + part(revision) +
                                      ", but this server needs version " + std::to_string(VersionMajor) + "." +
                                      std::to_string(VersionMinor) + "." + std::to_string(VersionRevision) +
                                      ". Please get the new version of the game.");
    }
    const auto name = f.Text(1);
    const auto password = f.Text(2);
    if (!name || !password) return Refuse(c, "login", WrongLogin);
    // A new login on a logged-in connection (the client went back to its main menu) ends the old one.
    s.EndSession(c);
    const std::string trimmed(TrimSpaces(*name));
    const std::string key = NameKey(trimmed);
    if (Throttled(s, c, "login", key)) return;
    const auto account = s.storage().FindAccount(trimmed);
    if (!account) return Failed(s, c, "login", key);

    s.passwords().Verify(account->passwordHash, std::string(*password),
        OnConnection(s, c, "login", [&s, trimmed, key](Connection& c, bool matches) {
            if (!matches) return Failed(s, c, "login", key);
            s.accountThrottle().Success(key);
            const auto current = s.storage().FindAccount(trimmed);
            const auto refuse = [&](const std::string& text) {
                ++s.stats().logins["refused"];
                Refuse(c, "login", text);
            };
            if (!current) return refuse(WrongLogin);
            if (s.storage().IsBanned(BanKind::Account, key) || s.storage().IsBanned(BanKind::Address, c.address))
                return refuse("You are banned from this server.");
            if (s.InSession(current->id)) return refuse("This account is already logged in.");
            ++s.stats().logins["ok"];
            s.StartSession(c, *current);
            Log("connection " + std::to_string(c.id) + ": account " + current->name + " logged in");
            c.Send(AllChars(s.storage().Characters(current->id), s.world().Definitions()));
        }));
}

}  // namespace orv::server
