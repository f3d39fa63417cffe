// The SQLite wrapper.
#include "server/storage/sqlite.h"

#include <sqlite3.h>

namespace orv::server {

// Passes the length, so `sql` need not end in a NUL. A preparation error throws SqlError with the
// SQL text.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    Check(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr), sql);
}

// Finalizing a null statement, as left behind by a move, does nothing.
Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

// SQLITE_ROW and SQLITE_DONE are the normal results of a step, so they are not errors here.
void Statement::Check(int code, std::string_view what) const
{
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
    throw SqlError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

Statement& Statement::Bind(int index, long long value)
{
    Check(sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view or span may end as soon as Bind
    // returns.
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::span<const unsigned char> blob)
{
    Check(sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

bool Statement::Step()
{
    const int code = sqlite3_step(stmt_);
    // A failing step reports the statement's own SQL text.
    Check(code, sqlite3_sql(stmt_));
    return code == SQLITE_ROW;
}

// sqlite3_reset keeps the bindings, so the same values can be run again. Reset clears them.
void Statement::Run()
{
    while (Step()) {
    }
    sqlite3_reset(stmt_);
}

void Statement::Reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

long long Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const
{
    // A NULL column gives an empty string. The length is read after the text, as SQLite requires,
    // so embedded NULs are kept.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::vector<unsigned char> Statement::Blob(int column) const
{
    // NULL and zero-length blobs both give an empty vector.
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
    return bytes ? std::vector<unsigned char>(bytes, bytes + sqlite3_column_bytes(stmt_, column))
                 : std::vector<unsigned char>();
}

Database::Database(const std::string& path, bool readOnly, bool create)
{
    // `create` has no effect when opening read-only.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open may still leave a handle carrying the message. It is closed here, and
        // closing a null handle does nothing.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        throw SqlError(path + ": " + message);
    }
    // Another process holding the file briefly (a backup) makes a write wait instead of failing.
    sqlite3_busy_timeout(db_, 5000);
}

Database::~Database()
{
    // Cached statements are finalized before the connection closes.
    cached_.clear();
    sqlite3_close_v2(db_);
}

Statement& Database::Cached(const std::string& sql)
{
    // The first use inserts an empty pointer and prepares the statement. Later uses reset it and
    // clear the previous caller's bindings. The map's nodes do not move, so the returned reference
    // stays valid.
    auto& statement = cached_[sql];
    if (!statement) {
        statement = std::make_unique<Statement>(db_, sql);
    } else {
        statement->Reset();
    }
    return *statement;
}

void Database::Exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqlError(message);
    }
}

long long Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::Changes() const { return sqlite3_changes(db_); }

// Only the transaction made at depth 0 issues BEGIN IMMEDIATE, which takes the write lock at once,
// not at the first write.
Transaction::Transaction(Database& db) : db_(db), outer_(db.depth_ == 0)
{
    if (outer_) db_.Cached("BEGIN IMMEDIATE").Run();
    ++db_.depth_;
}

Transaction::~Transaction()
{
    --db_.depth_;
    // An inner one left uncommitted leaves the decision to the outermost (an error on its way up
    // rolls that one back).
    if (done_ || !outer_) return;
    try {
        db_.Exec("ROLLBACK");
    } catch (const SqlError&) {
        // The transaction is already gone (SQLite rolls back by itself after some errors).
    }
}

// An inner Commit only marks the inner transaction done. An outer one whose COMMIT throws stays
// not done, so its destructor rolls back. Otherwise the observer is given the seconds elapsed
// since construction.
void Transaction::Commit()
{
    if (!outer_) {
        done_ = true;
        return;
    }
    db_.Cached("COMMIT").Run();
    done_ = true;
    db_.Committed(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
}

}  // namespace orv::server
