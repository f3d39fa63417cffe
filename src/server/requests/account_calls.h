// The account store's calls, off the game's thread: one worker thread owns the store (its own
// SQLite connection, or the PostgreSQL one) and runs the calls in order; each answer comes back
// through the receiver's event queue. A call not answered within the time-out is answered as
// failed on the game's thread at once (the worker skips it if it has not started it yet), so a
// stalled database never holds up the game.
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/storage/account_store.h"

namespace orv::server {

class AccountCalls {
public:
    // `open` runs on the worker (again after a failure to open, at the next call).
    AccountCalls(QObject* receiver, std::function<std::unique_ptr<AccountStore>()> open,
        std::chrono::milliseconds timeout, int maxWaiting = 256);
    ~AccountCalls();  // drops the waiting calls and waits for the one under way

    // Runs `work` on the worker; `done` runs later on the receiver's thread with its value, or
    // with none when the store failed, could not be reached or took longer than the time-out (the
    // reason is logged). False, and nothing runs, when too many calls wait.
    template <class R>
    bool Call(std::function<R(AccountStore&)> work, std::function<void(std::optional<R>)> done)
    {
        auto value = std::make_shared<std::optional<R>>();
        return Submit([work = std::move(work), value](AccountStore& store) { *value = work(store); },
            [done = std::move(done), value](bool ok) { done(ok ? std::move(*value) : std::nullopt); });
    }

    int Waiting() const;
    // Calls that failed because the store could not be reached or was too slow, since the start.
    long long Failures() const { return failures_; }

private:
    struct Job {
        std::function<void(AccountStore&)> work;
        std::function<void(bool ok, const std::string& why)> done;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };
    bool Submit(std::function<void(AccountStore&)> work, std::function<void(bool ok)> done);
    void Run();

    QObject* receiver_;
    std::function<std::unique_ptr<AccountStore>()> open_;
    std::chrono::milliseconds timeout_;
    int maxWaiting_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    long long failures_ = 0;  // on the receiver's thread
    std::thread thread_;
};

}  // namespace orv::server
