// Where the accounts of a community live: names, password hashes, access levels and bans. The
// world's own data (characters, maps, definitions, audit) stays in Storage. One world keeps them in
// its own SQLite file; several worlds share them in PostgreSQL. The game's thread never calls an
// AccountStore: AccountCalls runs each call on a worker within a time-out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/rules/character.h"
#include "server/storage/storage.h"

namespace orv::server {

// The shared database cannot be reached now (down, stalled, or the call took too long): the
// player is asked to try again later; the game goes on.
class AccountsUnavailable : public StorageError {
public:
    using StorageError::StorageError;
};

enum class AccountDeleted { Deleted, NoAccount, HeldElsewhere };

class AccountStore {
public:
    virtual ~AccountStore() = default;

    // Names are compared by FoldCase.
    virtual std::optional<Account> FindAccount(std::string_view name) = 0;
    virtual std::optional<Account> FindAccountById(long long accountId) = 0;
    virtual AddResult AddAccount(std::string_view name, std::string_view passwordHash) = 0;
    // Deletes the account unless a world other than `world` holds characters of it.
    virtual AccountDeleted DeleteAccount(long long accountId, std::string_view world) = 0;
    virtual bool SetAccess(std::string_view accountName, int level) = 0;
    // Replaces the account's password hash (a stronger one for the same password).
    virtual void SetPasswordHash(long long accountId, std::string_view passwordHash) = 0;
    // Whether `world` holds characters of the account: set before a world adds one, cleared when
    // its last one there is deleted, so that no account is deleted under another world's characters.
    virtual void HoldsCharacters(long long accountId, std::string_view world, bool holds) = 0;

    // Bans, read at every check, so a change by another world or process counts at once.
    virtual bool IsBanned(BanKind kind, std::string_view value) = 0;
    virtual void AddBan(const Ban& ban) = 0;
    virtual std::vector<Ban> Bans() = 0;
    virtual void ClearBans() = 0;
    // Lifts the ban of that account (by FoldCase) or address; how many were lifted.
    virtual int RemoveBan(std::string_view accountOrAddress) = 0;
};

}  // namespace orv::server
