// A thin wrapper over libsqlite3: one connection, statements with bound parameters only, and
// transactions that roll back unless committed. Every failure throws SqlError.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "server/storage/storage_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orv::server {

class SqlError : public StorageError {
public:
    using StorageError::StorageError;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Parameters are numbered from 1, in the order of the '?' in the statement.
    Statement& Bind(int index, long long value);
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::span<const unsigned char> blob);
    // Binds the values to parameters 1, 2, ... in order.
    template <class... Values>
    Statement& BindAll(const Values&... values)
    {
        int index = 0;
        (BindOne(++index, values), ...);
        return *this;
    }

    // Steps once: true when a row is there to read.
    bool Step();
    // Steps to the end (for statements that return no rows), then resets for the next run.
    void Run();
    // Back to before the first step, parameters cleared.
    void Reset();

    long long Int(int column) const;
    std::string Text(int column) const;
    std::vector<unsigned char> Blob(int column) const;

private:
    template <class T>
    void BindOne(int index, const T& value)
    {
        if constexpr (std::is_integral_v<T>)
            Bind(index, static_cast<long long>(value));
        else
            Bind(index, std::string_view(value));
    }
    void Check(int code, std::string_view what) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // Opens the file, creating it when missing unless `create` is false; read-only: never creates
    // or changes it.
    explicit Database(const std::string& path, bool readOnly = false, bool create = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL text of the program's own (schema, pragmas); never text from outside.
    void Exec(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
    // The statement prepared on first use and kept, reset, for the connection's life: for the
    // statements run on every step of every player, whose parsing would cost more than their work.
    Statement& Cached(const std::string& sql);
    long long LastInsertId() const;
    int Changes() const;
    // Told the seconds each commit took, from its transaction's start (for monitoring).
    void SetCommitObserver(std::function<void(double seconds)> observer) { onCommit_ = std::move(observer); }
    void Committed(double seconds) const
    {
        if (onCommit_) onCommit_(seconds);
    }
    // Inside a transaction: a Transaction made now joins it (the outermost one commits).
    bool InTransaction() const { return depth_ > 0; }

private:
    friend class Transaction;
    std::function<void(double)> onCommit_;
    int depth_ = 0;  // Transactions open on this connection
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>> cached_;  // finalized before the connection closes
};

// BEGIN IMMEDIATE at construction; the changes are kept only by Commit. Made inside another
// transaction of the connection it joins that one: only the outermost commits or rolls back, so
// the writer can group many stored changes into one commit.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    bool outer_;
    bool done_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace orv::server
