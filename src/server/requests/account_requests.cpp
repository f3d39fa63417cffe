// New accounts, deleted accounts and logins. Passwords are checked off the game's thread within
// the hashing limits; the connection's further requests wait for the answer. Names and passwords
// that no account can have are refused before anything is counted or hashed; an unknown name is
// checked like a known one, so the answer's time does not tell whether the account exists.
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
constexpr const char* Busy = "The server is busy. Please try again in a moment.";

// Counts a login's result for the metrics.
void Counted(Services& s, std::string_view request, const char* result)
{
    if (request == "login") ++s.stats().logins[result];
}

// Attempts on an account are counted per address as well: strangers' failures never slow down
// the owner at another address.
std::string AttemptKey(const std::string& name, const Session& c) { return FoldCase(name) + " from " + c.source; }

// Attempts slow down per account and address, and per address.
bool Throttled(Services& s, Session& c, std::string_view request, const std::string& key)
{
    const Millis now = s.Now();
    const Millis wait = std::max(s.accountThrottle().WaitFor(key, now), s.addressThrottle().WaitFor(c.source, now));
    if (wait <= 0) return false;
    const Millis seconds = (wait + 999) / 1000;
    Counted(s, request, "throttled");
    Refuse(c, request, "Too many failed attempts. Please wait " + std::to_string(seconds) +
                           (seconds == 1 ? " second" : " seconds") + " and try again.");
    return true;
}

// Password work from one address, and successful logins to one account, within their rates: each
// costs a full hash, so neither a flood of right passwords nor of wrong ones holds the cores.
bool TooManyLogins(Services& s, Session& c, std::string_view request, const std::string& name)
{
    const Millis now = s.Now();
    const Millis wait = std::max(s.AddressLogins(c.source).WaitFor(now), s.AccountLogins(name).WaitFor(now));
    if (wait <= 0) return false;
    const Millis seconds = (wait + 999) / 1000;
    Counted(s, request, "throttled");
    Refuse(c, request, "Too many logins. Please wait " + std::to_string(seconds) +
                           (seconds == 1 ? " second" : " seconds") + " and try again.");
    return true;
}

bool TooManySessions(Services& s, Session& c, std::string_view request)
{
    if (s.SessionsFrom(c.source) < s.limits().maxSessionsPerAddress) return false;
    Counted(s, request, "refused");
    Refuse(c, request, "Too many players are logged in from your address. Please try again later.");
    return true;
}

// Hands a job to the password workers through `submit(wanted, done, pushedOut)`. Its answer runs on the
// connection once the work is done, if the connection is still there; then its waiting requests
// go on. A job whose connection closes before it runs is dropped. False, with the player told,
// when the hashing is full.
template <class Submit, class Answer>
bool StartHashing(Services& s, Session& c, std::string_view request, Submit submit, Answer answer)
{
    const std::uint64_t id = c.id;
    auto wanted = [&s, id] {
        const Session* c = s.Find(id);
        return c && !c->Closing();
    };
    auto done = [&s, id, request, answer](auto result) {
        Session* c = s.Find(id);
        if (!c || c->Closing()) return;
        c->busy = false;
        Guarded(s, *c, request, [&] { answer(*c, result); });
        s.Pump(id);
    };
    // Pushed out of the queue of password work by a newcomer from a less busy address.
    auto pushedOut = [&s, id, request] {
        Session* c = s.Find(id);
        if (!c || c->Closing()) return;
        c->busy = false;
        Counted(s, request, "busy");
        Refuse(*c, request, Busy);
        s.Pump(id);
    };
    if (!submit(std::move(wanted), std::move(done), std::move(pushedOut))) {
        Counted(s, request, "busy");
        Refuse(c, request, Busy);
        return false;
    }
    c.busy = true;
    return true;
}

// The account as it is now (after its password was checked), and whether it or the address is
// banned: read together in one account call.
struct Current {
    std::optional<Account> account;
    bool banned = false;
};

// Checks the password of the account (or of nobody), counted as an attempt from the moment it
// starts. The answer runs only when the password matched and the account is still the one checked
// (not another one made under its name meanwhile); a weaker stored hash is replaced first.
template <class Answer>
void CheckAccountPassword(Services& s, Session& c, std::string_view request, const std::string& key,
    const std::optional<Account>& account, std::string_view password, Answer answer)
{
    const std::optional<std::string> hash = account ? std::optional(account->passwordHash) : std::nullopt;
    const long long accountId = account ? account->id : 0;
    const std::string checkedKey = account ? FoldCase(account->name) : std::string();
    const bool started = StartHashing(s, c, request,
        [&](auto wanted, auto done, auto pushedOut) {
            return s.passwords().Verify(
                c.source, hash, std::string(password), std::move(wanted), std::move(done), std::move(pushedOut));
        },
        [&s, request, key, accountId, checkedKey, answer](Session& c, const Checked& checked) {
            if (!checked.matches) {
                Counted(s, request, "wrong");
                return Refuse(c, request, WrongLogin);
            }
            s.accountThrottle().Success(key);
            s.addressThrottle().Refund(c.source);
            const std::string address = c.address;
            AccountCall<Current>(
                s, c, request,
                [accountId, checkedKey, upgraded = checked.upgraded, address](AccountStore& store) {
                    Current now{store.FindAccountById(accountId)};
                    // Renamed meanwhile: the name given is no longer this account's.
                    if (now.account && FoldCase(now.account->name) != checkedKey) now.account.reset();
                    if (!now.account) return now;
                    if (upgraded) store.SetPasswordHash(accountId, *upgraded);
                    now.banned = store.IsBanned(BanKind::Account, FoldCase(now.account->name)) ||
                                 store.IsBanned(BanKind::Address, address);
                    return now;
                },
                [&s, request, answer](Session& c, const Current& now) {
                    if (!now.account) {
                        Counted(s, request, "wrong");
                        return Refuse(c, request, WrongLogin);
                    }
                    answer(c, *now.account, now.banned);
                },
                [&s, request, key](Session& c) {
                    s.accountThrottle().Success(key);
                    s.addressThrottle().Refund(c.source);
                    Counted(s, request, "unavailable");
                    Refuse(c, request, AccountsTryLater);
                });
        });
    (void)started;
}

// An attempt counts from the moment it is taken on, before its account is even looked up, so
// that guesses sent at once are slowed down as they arrive.
void CountAttempt(Services& s, const Session& c, const std::string& key)
{
    s.AddressLogins(c.source).Take(s.Now());
    s.accountThrottle().Attempt(key, s.Now());
    s.addressThrottle().Attempt(c.source, s.Now());
}

// Looks the account up by name on the worker, then goes on with it (none: no such account).
// An attempt the accounts could not answer is no guess: it is not held against the account.
template <class Answer>
void FindThen(Services& s, Session& c, std::string_view request, const std::string& name, Answer answer,
    const std::string& key = {})
{
    AccountCall<std::optional<Account>>(
        s, c, request, [name](AccountStore& store) { return store.FindAccount(name); }, answer,
        [&s, request, key](Session& c) {
            if (!key.empty()) {
                s.accountThrottle().Success(key);
                s.addressThrottle().Refund(c.source);
            }
            Counted(s, request, "unavailable");
            Refuse(c, request, AccountsTryLater);
        });
}

}  // namespace

void HandleNewAccount(Services& s, Session& c, const Fields& f)
{
    const auto name = f.Text(1);
    const auto password = f.Text(2);
    if (!name || !password) return Refuse(c, "newaccount", "Please enter an account name and a password.");
    const std::string trimmed(TrimSpaces(*name));
    if (const auto refusal = CheckAccountName(trimmed)) return Refuse(c, "newaccount", *refusal);
    if (const auto refusal = CheckPassword(*password)) return Refuse(c, "newaccount", *refusal);
    // The allowance first, and a taken name spends it like a new account: past it every name
    // gets the same answer, and names cannot be tried faster than accounts can be made.
    const ServerLimits& limits = s.limits();
    if (s.newAccounts().Touch(c.source, RateBucket(limits.newAccountBurst, limits.newAccountsPerHour / 3600)).WaitFor(s.Now()) > 0)
        return Refuse(c, "newaccount", "Too many new accounts from your address. Please try again later.");

    FindThen(s, c, "newaccount", trimmed, [&s, trimmed, password = std::string(*password)](Session& c, const std::optional<Account>& taken) {
        const ServerLimits& limits = s.limits();
        RateBucket& made = s.newAccounts().Touch(c.source, RateBucket(limits.newAccountBurst, limits.newAccountsPerHour / 3600));
        if (made.WaitFor(s.Now()) > 0)
            return Refuse(c, "newaccount", "Too many new accounts from your address. Please try again later.");
        if (taken) {
            made.Take(s.Now());
            return Refuse(c, "newaccount", "Sorry, that account name is already taken.");
        }
        const bool started = StartHashing(s, c, "newaccount",
            [&](auto wanted, auto done, auto pushedOut) {
                return s.passwords().Hash(c.source, password, std::move(wanted), std::move(done), std::move(pushedOut));
            },
            [&s, trimmed](Session& c, const std::optional<std::string>& hash) {
                if (!hash) return Refuse(c, "newaccount", "The server could not create your account. Please try again.");
                AccountCall<AddResult>(
                    s, c, "newaccount",
                    [trimmed, hash = *hash](AccountStore& store) { return store.AddAccount(trimmed, hash); },
                    [trimmed](Session& c, AddResult added) {
                        if (added == AddResult::NameTaken)
                            return Refuse(c, "newaccount", "Sorry, that account name is already taken.");
                        Log("connection " + std::to_string(c.id) + ": account " + trimmed + " created");
                        c.Send(AlertMsg("Your account has been created!"));
                    });
            });
        if (started) made.Take(s.Now());
    });
}

void HandleDelAccount(Services& s, Session& c, const Fields& f)
{
    const auto name = f.Text(1);
    const auto password = f.Text(2);
    if (!name || !password) return Refuse(c, "delaccount", WrongLogin);
    const std::string trimmed(TrimSpaces(*name));
    if (CheckAccountName(trimmed) || CheckPassword(*password)) return Refuse(c, "delaccount", WrongLogin);
    const std::string key = AttemptKey(trimmed, c);
    if (Throttled(s, c, "delaccount", key) || TooManyLogins(s, c, "delaccount", trimmed)) return;
    CountAttempt(s, c, key);

    FindThen(s, c, "delaccount", trimmed, [&s, key, password = std::string(*password)](Session& c, const std::optional<Account>& found) {
        CheckAccountPassword(s, c, "delaccount", key, found, password, [&s](Session& c, const Account& account, bool) {
            const auto inUse = [&s](const Session& c, long long id) {
                return s.InSession(id) && !(c.account && c.account->id == id);
            };
            if (inUse(c, account.id)) return Refuse(c, "delaccount", "That account is in use. Log out of it first.");
            AccountCall<AccountDeleted>(
                s, c, "delaccount",
                [id = account.id, world = s.worldName()](AccountStore& store) { return store.DeleteAccount(id, world); },
                [&s, account](Session& c, AccountDeleted result) {
                    if (result == AccountDeleted::NoAccount) return Refuse(c, "delaccount", WrongLogin);
                    if (result == AccountDeleted::HeldElsewhere)
                        return Refuse(c, "delaccount",
                            "This account still has characters on another world. Delete them there first.");
                    // A login on another connection may have come in meanwhile: it ends too.
                    if (Session* other = s.SessionOf(account.id); other && other != &c) {
                        other->Send(AlertMsg("Your account has been deleted."));
                        s.Close(*other, "its account was deleted");
                        s.EndSession(*other);
                    }
                    if (c.account && c.account->id == account.id) s.EndSession(c);
                    // This world's characters of the account go with it.
                    s.storage().DeleteAccount(account.id);
                    Log("connection " + std::to_string(c.id) + ": account " + account.name + " deleted");
                    c.Send(AlertMsg("Your account has been deleted."));
                });
        });
    }, key);
}

void HandleLogin(Services& s, Session& c, const Fields& f)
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
    if (CheckAccountName(trimmed) || CheckPassword(*password)) return Refuse(c, "login", WrongLogin);
    const std::string key = AttemptKey(trimmed, c);
    if (Throttled(s, c, "login", key) || TooManyLogins(s, c, "login", trimmed) || TooManySessions(s, c, "login"))
        return;
    CountAttempt(s, c, key);

    FindThen(s, c, "login", trimmed, [&s, key, password = std::string(*password)](Session& c, const std::optional<Account>& found) {
        CheckAccountPassword(s, c, "login", key, found, password, [&s](Session& c, const Account& account, bool banned) {
            const auto refuse = [&](const std::string& text) {
                Counted(s, "login", "refused");
                Refuse(c, "login", text);
            };
            if (banned) return refuse("You are banned from this server.");
            if (s.InSession(account.id)) return refuse("This account is already logged in.");
            if (TooManySessions(s, c, "login")) return;
            // The world's row of the account, which its characters here refer to.
            s.storage().KeepAccount(account.id, account.name);
            Counted(s, "login", "ok");
            s.AccountLogins(account.name).Take(s.Now());
            s.StartSession(c, account);
            Log("connection " + std::to_string(c.id) + ": account " + account.name + " logged in");
            c.Send(AllChars(s.storage().Characters(account.id), s.world().Definitions()));
        });
    }, key);
}

}  // namespace orv::server
