/*
 * Runs account-store work on one worker thread, in the order submitted, and hands each result back
 * to the receiver's Qt thread. Submit queues a job with a shared `abandoned` flag and a `finish`
 * callback, and starts a single-shot timer on the receiver that also calls `finish`. Whichever
 * arrives first, the worker's posted result or the time-out, answers the call; the other is
 * ignored. Run opens the store lazily and drops it after a storage or unexpected failure. The
 * destructor drops queued jobs and joins the worker.
 */
#include "server/requests/account_calls.h"

#include <QTimer>

#include "server/net/log.h"

namespace orv::server {

AccountCalls::AccountCalls(QObject* receiver, std::function<std::unique_ptr<AccountStore>()> open,
    std::chrono::milliseconds timeout, int maxWaiting)
    : receiver_(receiver), open_(std::move(open)), timeout_(timeout), maxWaiting_(maxWaiting)
{
    // Started in the body, after every member is initialised, because Run immediately uses
    // `mutex_`, `wake_` and `jobs_`.
    thread_ = std::thread([this] { Run(); });
}

AccountCalls::~AccountCalls()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs still queued are discarded, so their `done` callbacks never run.
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

int AccountCalls::Waiting() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size());
}

bool AccountCalls::Submit(std::function<void(AccountStore&)> work, std::function<void(bool)> done)
{
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    // Answered once: by the worker's result or by the time-out, whichever comes first. Both run on
    // the receiver's thread, so the flag needs no lock.
    auto settled = std::make_shared<bool>(false);
    auto finish = [this, done = std::move(done), settled, abandoned](bool ok, const std::string& why) {
        if (*settled) return;
        *settled = true;
        abandoned->store(true);
        if (!ok) {
            ++failures_;
            Log("accounts: " + why);
        }
        done(ok);
    };
    {
        std::lock_guard lock(mutex_);
        // Refused without queuing or arming the timer, so `done` is never called. Example: with
        // `maxWaiting_` 256 and 256 jobs queued, the 257th returns false.
        if (stopping_ || static_cast<int>(jobs_.size()) >= maxWaiting_) return false;
        jobs_.push_back({std::move(work), finish, abandoned});
    }
    wake_.notify_one();
    // The timer holds its own copy of `finish`, which keeps the `settled` flag alive until both
    // the worker's answer and the time-out have run.
    QTimer::singleShot(timeout_, receiver_, [finish] { finish(false, "a call took longer than its time-out"); });
    return true;
}

void AccountCalls::Run()
{
    std::unique_ptr<AccountStore> store;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before taking a job, so a stop leaves the remaining queue unrun.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Answered already as too slow: not run at all.
        if (job.abandoned->load()) continue;
        bool ok = true;
        std::string why;
        try {
            // A failed open throws before `store` is set, so the next job tries `open_` again.
            if (!store) store = open_();
            job.work(*store);
        } catch (const AccountsUnavailable& e) {
            ok = false;
            why = e.what();
        } catch (const StorageError& e) {
            ok = false;
            why = e.what();
            // A failed SQLite or PostgreSQL store is opened afresh at the next call.
            store.reset();
        } catch (const std::exception& e) {
            ok = false;
            why = e.what();
            store.reset();
        }
        // Posted even if the time-out already answered; `finish` sees `settled` and ignores this
        // second answer.
        QMetaObject::invokeMethod(
            receiver_, [done = std::move(job.done), ok, why] { done(ok, why); }, Qt::QueuedConnection);
    }
}

}  // namespace orv::server
