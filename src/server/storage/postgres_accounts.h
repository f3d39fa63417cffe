// The accounts of several worlds in one PostgreSQL database (libpq). Every call is bounded: the
// connection, each statement and its answer must come within the time given, or the connection is
// dropped and the call fails with AccountsUnavailable; the next call connects again by itself.
// One instance is used by one thread at a time.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "server/storage/account_store.h"

namespace orv::server {

struct PostgresSettings {
    // A libpq connection string (postgresql://user@host:port/db or key=value ...). It must not
    // hold a password: that comes from `passwordFile`, or libpq's own PGPASSFILE / PGPASSWORD.
    std::string connection;
    std::string passwordFile;  // empty: none
    std::chrono::milliseconds timeout{3000};
};

// The connection string as it may be logged: host, port, database and user, never a password.
std::string DescribeConnection(const std::string& connection);
// Why the connection string cannot be used (it holds a password, or does not parse); empty when fine.
std::string CheckConnection(const std::string& connection);

class PostgresAccounts : public AccountStore {
public:
    // Connects, and brings the shared schema up to date (refusing a newer one, left unchanged).
    // Throws AccountsUnavailable when the database cannot be reached, StorageError when its schema
    // is newer than this program's or the settings are wrong.
    explicit PostgresAccounts(PostgresSettings settings);
    ~PostgresAccounts() override;

    static int SchemaVersion();

    std::optional<Account> FindAccount(std::string_view name) override;
    std::optional<Account> FindAccountById(long long accountId) override;
    AddResult AddAccount(std::string_view name, std::string_view passwordHash) override;
    AccountDeleted DeleteAccount(long long accountId, std::string_view world) override;
    bool SetAccess(std::string_view accountName, int level) override;
    void SetPasswordHash(long long accountId, std::string_view passwordHash) override;
    void HoldsCharacters(long long accountId, std::string_view world, bool holds) override;
    bool IsBanned(BanKind kind, std::string_view value) override;
    void AddBan(const Ban& ban) override;
    std::vector<Ban> Bans() override;
    void ClearBans() override;
    int RemoveBan(std::string_view accountOrAddress) override;

    // For --move-accounts: adds the account as it is (hash, access); no value when the name is taken.
    std::optional<long long> CopyAccount(const Account& account, std::string_view world);

private:
    class Connection;
    Connection& Ready();
    std::unique_ptr<Connection> connection_;
    PostgresSettings settings_;
    std::chrono::steady_clock::time_point retryAfter_{};
};

}  // namespace orv::server
