// The shared accounts in PostgreSQL: libpq's asynchronous calls, each waited for with poll() until
// the call's deadline, so a stalled database costs a caller at most its time-out.
#include "server/storage/postgres_accounts.h"

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>

namespace orv::server {
namespace {

using Clock = std::chrono::steady_clock;

// Each step brings the shared schema from version k to k + 1; steps are only ever appended.
constexpr std::array<const char*, 1> kMigrations = {
    R"sql(
CREATE TABLE accounts (
    id            BIGSERIAL PRIMARY KEY,
    name          TEXT NOT NULL,
    name_key      TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    access        INTEGER NOT NULL DEFAULT 0 CHECK (access BETWEEN 0 AND 4),
    created       BIGINT NOT NULL,
    made_on       TEXT NOT NULL
);
CREATE TABLE holdings (
    account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    world      TEXT NOT NULL,
    PRIMARY KEY (account_id, world)
);
CREATE TABLE bans (
    id        BIGSERIAL PRIMARY KEY,
    kind      TEXT NOT NULL CHECK (kind IN ('account', 'address')),
    value     TEXT NOT NULL,
    banned_by TEXT NOT NULL,
    created   BIGINT NOT NULL,
    UNIQUE (kind, value)
);
)sql",
};

// Any number, the same in every world: migrations of worlds starting together take turns.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(4127001)";

// Seconds since the epoch, as stored in the BIGINT `created` columns.
long long Now() { return static_cast<long long>(std::time(nullptr)); }
// Gives the two spellings the `bans.kind` CHECK accepts; Bans() maps them back.
const char* KindName(BanKind kind) { return kind == BanKind::Account ? "account" : "address"; }

// Parsed libpq connection options, freed with PQconninfoFree. `list` is null when the text does
// not parse, and `error` then holds libpq's reason.
struct Options {
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> list{nullptr, PQconninfoFree};
    std::string error;
};

Options Parse(const std::string& connection)
{
    Options o;
    char* error = nullptr;
    // PQconninfoParse gives the full option array, ending at a null keyword, or null when the text
    // is unreadable.
    o.list.reset(PQconninfoParse(connection.c_str(), &error));
    if (error) {
        o.error = error;
        // libpq's message may quote the text; it never holds more than the string given.
        PQfreemem(error);
    }
    return o;
}

// Returns only the first line of the file, with trailing CR, LF and spaces cut off. A file that
// cannot be opened throws StorageError, not AccountsUnavailable, so Ready does not start its
// one-second pause for it.
std::string ReadPasswordFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw StorageError("the accounts password file " + path + " cannot be read");
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

std::string CheckConnection(const std::string& connection)
{
    const Options o = Parse(connection);
    if (!o.list) return "the accounts setting is not a connection string libpq reads";
    // Reads up to the null keyword that ends libpq's array. An empty password value does not count
    // as a password.
    for (const PQconninfoOption* p = o.list.get(); p->keyword; ++p)
        if (std::string_view(p->keyword) == "password" && p->val && *p->val)
            return "the accounts connection string holds a password: put it in a file named by "
                   "accounts_password_file (or PGPASSFILE), or in PGPASSWORD, not in the setting";
    // Empty means usable.
    return {};
}

std::string DescribeConnection(const std::string& connection)
{
    const Options o = Parse(connection);
    if (!o.list) return "postgresql (unreadable settings)";
    std::string host = "local socket", port, db, user;
    for (const PQconninfoOption* p = o.list.get(); p->keyword; ++p) {
        if (!p->val || !*p->val) continue;
        const std::string_view k = p->keyword;
        if (k == "host" || k == "hostaddr") host = p->val;
        else if (k == "port") port = p->val;
        else if (k == "dbname") db = p->val;
        else if (k == "user") user = p->val;
    }
    return "postgresql " + (user.empty() ? "" : user + "@") + host + (port.empty() ? "" : ":" + port) +
           (db.empty() ? "" : "/" + db);
}

// One libpq connection whose every wait ends at a deadline.
class PostgresAccounts::Connection {
public:
    using Params = std::vector<std::string>;
    // Owns one PGresult, cleared with PQclear. Values come back in text format, so Int parses the
    // text with stoll.
    struct Result {
        std::unique_ptr<PGresult, void (*)(PGresult*)> r{nullptr, PQclear};
        int Rows() const { return PQntuples(r.get()); }
        std::string Text(int row, int column) const { return PQgetvalue(r.get(), row, column); }
        long long Int(int row, int column) const { return std::stoll(Text(row, column)); }
    };

    // Connects without blocking, waiting at most until `deadline`. Any failure or time-out throws
    // AccountsUnavailable, and the half-made PGconn is not handed out.
    Connection(const PostgresSettings& settings, Clock::time_point deadline) : deadline_(deadline)
    {
        std::string password;
        if (!settings.passwordFile.empty()) password = ReadPasswordFile(settings.passwordFile);
        // With expand_dbname set to 1, the whole connection string goes in as "dbname" and libpq
        // expands it. The password from the file, when one is named, is added as its own key after
        // it. `password` must live until PQconnectStartParams returns, because `values` points
        // into it.
        std::vector<const char*> keys = {"dbname", "application_name"};
        std::vector<const char*> values = {settings.connection.c_str(), "orvane-server"};
        if (!settings.passwordFile.empty()) {
            keys.push_back("password");
            values.push_back(password.c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_ = PQconnectStartParams(keys.data(), values.data(), 1);
        if (!conn_) throw AccountsUnavailable("out of memory for a connection");
        if (PQstatus(conn_) == CONNECTION_BAD) Fail("cannot connect");
        // libpq's polling procedure starts by waiting for the socket to be writable. After that,
        // PQconnectPoll says whether to wait for reading or writing next.
        PostgresPollingStatusType status = PGRES_POLLING_WRITING;
        while (status != PGRES_POLLING_OK) {
            if (status == PGRES_POLLING_FAILED) Fail("cannot connect");
            Wait(status == PGRES_POLLING_READING ? POLLIN : POLLOUT, "connecting");
            status = PQconnectPoll(conn_);
        }
        // Non-blocking mode lets PQflush return before all data is out, so Exec can wait for each
        // chunk under the deadline.
        if (PQsetnonblocking(conn_, 1) != 0) Fail("cannot connect");
        // The server's notices (a table that exists already) are not the log's business.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~Connection() { PQfinish(conn_); }

    void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }

    // Runs one statement with text parameters ($1, $2, ...).
    Result Exec(const char* sql, const Params& params = {})
    {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        // Without parameters, the simple protocol: the program's own fixed text, which may hold
        // several statements (a migration step).
        const int sent = values.empty() ? PQsendQuery(conn_, sql)
                                        : PQsendQueryParams(conn_, sql, static_cast<int>(values.size()), nullptr,
                                              values.data(), nullptr, nullptr, 0);
        if (!sent) Fail("cannot send");
        // PQflush returns 1 while data is still queued and -1 on failure.
        for (;;) {
            const int flushed = PQflush(conn_);
            if (flushed == 0) break;
            if (flushed < 0) Fail("cannot send");
            Wait(POLLOUT, "sending");
        }
        // With several statements, `last` ends up holding the final result if all succeeded, or
        // the first failing one. For example, with results OK, error, OK, the error is kept and
        // the later OK is cleared.
        Result last;
        for (;;) {
            // PQisBusy is true while PQgetResult would block. Each wait reads whatever has
            // arrived, and the loop goes again.
            while (PQisBusy(conn_)) {
                Wait(POLLIN, "waiting for an answer");
                if (!PQconsumeInput(conn_)) Fail("lost the connection");
            }
            PGresult* r = PQgetResult(conn_);
            if (!r) break;
            // The first error is the one to keep.
            if (!last.r || PQresultStatus(last.r.get()) == PGRES_COMMAND_OK || PQresultStatus(last.r.get()) == PGRES_TUPLES_OK)
                last.r.reset(r);
            else
                PQclear(r);
        }
        // Results may have ended because the connection dropped; that is reported as unreachable,
        // not as a refused statement.
        if (PQstatus(conn_) != CONNECTION_OK) Fail("lost the connection");
        const ExecStatusType status = last.r ? PQresultStatus(last.r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string message = last.r ? PQresultErrorMessage(last.r.get()) : "no answer";
            while (!message.empty() && message.back() == '\n') message.pop_back();
            throw StorageError("the accounts database refused a statement: " + message);
        }
        return last;
    }

    // Besides being connected, the session must be idle. If a call threw between BEGIN and COMMIT,
    // this is false, so Ready drops that connection rather than reuse it half inside a
    // transaction. PostgreSQL rolls back the open transaction when the connection closes.
    bool Good() const { return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE; }

private:
    // Adds libpq's last error, with trailing newlines and spaces cut off, to `what`.
    [[noreturn]] void Fail(const std::string& what)
    {
        std::string message = PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw AccountsUnavailable("the accounts database: " + what + (message.empty() ? "" : ": " + message));
    }
    // Waits for `events` on the socket until the deadline. Time left is counted in whole
    // milliseconds, so 0.7 ms left counts as 0 and throws at once. On EINTR it simply returns, and
    // every caller loops back and waits again.
    void Wait(short events, const char* what)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) throw AccountsUnavailable(std::string("the accounts database did not answer in time (") + what + ")");
        pollfd p{PQsocket(conn_), events, 0};
        if (p.fd < 0) Fail(what);
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n == 0) throw AccountsUnavailable(std::string("the accounts database did not answer in time (") + what + ")");
        if (n < 0 && errno != EINTR) Fail(what);
    }

    PGconn* conn_ = nullptr;
    Clock::time_point deadline_;
};

// One version per migration step, so adding a step raises it.
int PostgresAccounts::SchemaVersion() { return static_cast<int>(kMigrations.size()); }

PostgresAccounts::PostgresAccounts(PostgresSettings settings) : settings_(std::move(settings))
{
    // A connection string holding a password, or one libpq cannot read, is refused before any
    // connection is tried.
    if (const std::string problem = CheckConnection(settings_.connection); !problem.empty()) throw StorageError(problem);
    Ready();
}

PostgresAccounts::~PostgresAccounts() = default;

// The connection, made again when it was lost, with the schema checked and brought up to date on
// each new one; the deadline of this call set. After a failed attempt, calls fail at once for a
// second, so a database that is down does not make every waiting login wait in turn.
PostgresAccounts::Connection& PostgresAccounts::Ready()
{
    // Every call gets the full `timeout` (3000 ms by default) from the moment it starts, including
    // on a reused connection.
    const auto now = Clock::now();
    const auto deadline = now + settings_.timeout;
    if (connection_ && connection_->Good()) {
        connection_->SetDeadline(deadline);
        return *connection_;
    }
    // A bad or non-idle connection is dropped here. Its destructor calls PQfinish.
    connection_.reset();
    if (now < retryAfter_) throw AccountsUnavailable("the accounts database could not be reached a moment ago");
    // The schema check runs in one transaction under an advisory lock, which PostgreSQL releases
    // at COMMIT or ROLLBACK. Until COMMIT, `made` is not stored in `connection_`, so any throw
    // discards it.
    try {
        auto made = std::make_unique<Connection>(settings_, deadline);
        made->Exec("BEGIN");
        made->Exec(kMigrationLock);
        made->Exec("CREATE TABLE IF NOT EXISTS orvane_schema (version INTEGER NOT NULL)");
        auto v = made->Exec("SELECT version FROM orvane_schema");
        // No row means a new database, version 0. For example, at version 0 with SchemaVersion 1,
        // step 0 runs and then a row with 1 is inserted. Version 1 runs nothing and leaves the row
        // as it is.
        const int version = v.Rows() ? static_cast<int>(v.Int(0, 0)) : 0;
        // The newly made connection is discarded on this throw. Since the error is a StorageError,
        // `retryAfter_` is not set, and the next call will connect and check again.
        if (version > SchemaVersion()) {
            made->Exec("ROLLBACK");
            throw StorageError("the accounts database has schema version " + std::to_string(version) +
                               ", written by a newer server; this server knows versions up to " +
                               std::to_string(SchemaVersion()) + ". It was left unchanged: run the newer server");
        }
        for (int k = version; k < SchemaVersion(); ++k) made->Exec(kMigrations[static_cast<std::size_t>(k)]);
        if (version == 0) made->Exec("INSERT INTO orvane_schema (version) VALUES ($1)", {std::to_string(SchemaVersion())});
        else if (version < SchemaVersion())
            made->Exec("UPDATE orvane_schema SET version = $1", {std::to_string(SchemaVersion())});
        made->Exec("COMMIT");
        connection_ = std::move(made);
        return *connection_;
    } catch (const AccountsUnavailable&) {
        retryAfter_ = Clock::now() + std::chrono::seconds(1);
        throw;
    }
}

namespace {

// Reads row 0, with columns in the order id, name, password_hash, access used by both Find
// queries. name_key is UNIQUE and id is the primary key, so at most one row comes back.
Account ReadAccount(const auto& r)
{
    return Account{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), static_cast<int>(r.Int(0, 3))};
}

}  // namespace

std::optional<Account> PostgresAccounts::FindAccount(std::string_view name)
{
    // The lookup uses the folded key, so names differing only by FoldCase find the same account.
    auto r = Ready().Exec("SELECT id, name, password_hash, access FROM accounts WHERE name_key = $1", {FoldCase(name)});
    if (!r.Rows()) return std::nullopt;
    return ReadAccount(r);
}

std::optional<Account> PostgresAccounts::FindAccountById(long long accountId)
{
    auto r = Ready().Exec("SELECT id, name, password_hash, access FROM accounts WHERE id = $1", {std::to_string(accountId)});
    if (!r.Rows()) return std::nullopt;
    return ReadAccount(r);
}

AddResult PostgresAccounts::AddAccount(std::string_view name, std::string_view passwordHash)
{
    // ON CONFLICT ... RETURNING gives no row when the folded name already exists, even when two
    // worlds add it at once. That is why zero rows means NameTaken.
    auto r = Ready().Exec(
        "INSERT INTO accounts (name, name_key, password_hash, access, created, made_on) VALUES ($1, $2, $3, 0, $4, '') "
        "ON CONFLICT (name_key) DO NOTHING RETURNING id",
        {std::string(name), FoldCase(name), std::string(passwordHash), std::to_string(Now())});
    return r.Rows() ? AddResult::Added : AddResult::NameTaken;
}

// Same insert as AddAccount, but it keeps the account's hash and access level and records `world`
// in made_on. The id it returns is the new one given by this database.
std::optional<long long> PostgresAccounts::CopyAccount(const Account& account, std::string_view world)
{
    auto r = Ready().Exec(
        "INSERT INTO accounts (name, name_key, password_hash, access, created, made_on) VALUES ($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT (name_key) DO NOTHING RETURNING id",
        {account.name, FoldCase(account.name), account.passwordHash, std::to_string(account.access),
            std::to_string(Now()), std::string(world)});
    if (!r.Rows()) return std::nullopt;
    return r.Int(0, 0);
}

AccountDeleted PostgresAccounts::DeleteAccount(long long accountId, std::string_view world)
{
    Connection& c = Ready();
    const std::string id = std::to_string(accountId);
    // The account's row is locked first: a world adding a character meanwhile waits, and then
    // finds the account gone; so no world keeps characters of a deleted account.
    c.Exec("BEGIN");
    // The account row is locked FOR UPDATE inside the transaction. Zero rows means no such
    // account.
    if (!c.Exec("SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {id}).Rows()) {
        c.Exec("ROLLBACK");
        return AccountDeleted::NoAccount;
    }
    // Any holding by a world other than `world` prevents the deletion. This world's own holding
    // does not.
    if (c.Exec("SELECT 1 FROM holdings WHERE account_id = $1 AND world <> $2", {id, std::string(world)}).Rows()) {
        c.Exec("ROLLBACK");
        return AccountDeleted::HeldElsewhere;
    }
    // Deleting the account also deletes its holdings rows, through ON DELETE CASCADE.
    c.Exec("DELETE FROM accounts WHERE id = $1", {id});
    c.Exec("COMMIT");
    return AccountDeleted::Deleted;
}

// RETURNING id makes the row count show whether the name existed. A level outside 0..4 is rejected
// by the table's CHECK and throws StorageError.
bool PostgresAccounts::SetAccess(std::string_view accountName, int level)
{
    auto r = Ready().Exec("UPDATE accounts SET access = $1 WHERE name_key = $2 RETURNING id",
        {std::to_string(level), FoldCase(accountName)});
    return r.Rows() > 0;
}

void PostgresAccounts::SetPasswordHash(long long accountId, std::string_view passwordHash)
{
    // An id with no row changes nothing, and nothing signals it.
    Ready().Exec("UPDATE accounts SET password_hash = $1 WHERE id = $2", {std::string(passwordHash), std::to_string(accountId)});
}

// Both directions are idempotent. Setting an existing holding does nothing, thanks to ON CONFLICT,
// and clearing a missing one deletes nothing.
void PostgresAccounts::HoldsCharacters(long long accountId, std::string_view world, bool holds)
{
    if (holds)
        Ready().Exec("INSERT INTO holdings (account_id, world) VALUES ($1, $2) ON CONFLICT DO NOTHING",
            {std::to_string(accountId), std::string(world)});
    else
        Ready().Exec("DELETE FROM holdings WHERE account_id = $1 AND world = $2", {std::to_string(accountId), std::string(world)});
}

bool PostgresAccounts::IsBanned(BanKind kind, std::string_view value)
{
    const std::string key = kind == BanKind::Address ? AddressKey(value) : std::string(value);
    return Ready().Exec("SELECT 1 FROM bans WHERE kind = $1 AND value = $2", {KindName(kind), key}).Rows() > 0;
}

void PostgresAccounts::AddBan(const Ban& ban)
{
    // A ban whose kind and value already exist is left as it is, with its original banned_by and
    // time.
    Ready().Exec("INSERT INTO bans (kind, value, banned_by, created) VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
        {KindName(ban.kind), ban.kind == BanKind::Address ? AddressKey(ban.value) : ban.value, ban.by,
            std::to_string(Now())});
}

std::vector<Ban> PostgresAccounts::Bans()
{
    // Ordered by id, so bans come out in the order they were added. The statement has no
    // parameters, so it uses the simple protocol.
    auto r = Ready().Exec("SELECT kind, value, banned_by FROM bans ORDER BY id");
    std::vector<Ban> out;
    for (int i = 0; i < r.Rows(); ++i)
        out.push_back({r.Text(i, 0) == "account" ? BanKind::Account : BanKind::Address, r.Text(i, 1), r.Text(i, 2)});
    return out;
}

void PostgresAccounts::ClearBans() { Ready().Exec("DELETE FROM bans"); }

// One argument is tried both as an account name, folded, and as an address key. The RETURNING rows
// count the bans lifted, which can be two when both kinds match.
int PostgresAccounts::RemoveBan(std::string_view accountOrAddress)
{
    auto r = Ready().Exec(
        "DELETE FROM bans WHERE (kind = 'account' AND value = $1) OR (kind = 'address' AND value = $2) RETURNING id",
        {FoldCase(accountOrAddress), AddressKey(accountOrAddress)});
    return r.Rows();
}

}  // namespace orv::server
