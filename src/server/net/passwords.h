// Password hashes (Argon2id through libsodium) computed off the game's thread, within bounds per
// source and in total, the sources taking turns.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/net/limits.h"

namespace orv::server {

// The cost of a new hash. Interactive: libsodium's interactive limits (about a tenth of a second
// and 64 MiB here). Minimal: the lowest limits libsodium allows, for tests only.
enum class HashCost { Interactive, Minimal };

// Initialises libsodium; false when it cannot (the server must then not start).
bool InitPasswords();

// Runs on any thread. No value when hashing failed (out of memory).
std::optional<std::string> HashPassword(const std::string& password, HashCost cost);
bool VerifyPassword(const std::string& hash, const std::string& password);
// Whether the hash was made with weaker settings than `cost` gives (or is not one this server
// reads the settings of): it is then made again at the next login.
bool WeakerThan(const std::string& hash, HashCost cost);

// How much hashing strangers can cause. A job waits until one of `threads` is free (each running
// hash holds 64 MiB at the interactive cost); the jobs waiting or running are at most `maxJobs`,
// and `maxJobsPerSource` of one source. The next job to run is the one of the waiting source that
// has had the least hashing lately, so a newcomer goes before those that keep the threads busy;
// when all `maxJobs` are taken, a newcomer's job pushes out a waiting job of the source holding
// the most.
struct HashLimits {
    int threads = 2;
    int maxJobs = 128;
    int maxJobsPerSource = 4;
};

// The answer of a password check.
struct Checked {
    bool matches = false;
    // When the stored hash was weaker than the server's settings: the password hashed anew.
    std::optional<std::string> upgraded;
};

// Hashes and verifies on worker threads; each answer runs later on the thread of `receiver` (the
// game's thread), through its event queue. The receiver owns the worker; jobs are taken on and
// answered on the receiver's thread.
class PasswordWorker {
public:
    PasswordWorker(QObject* receiver, HashCost cost, const HashLimits& limits);
    ~PasswordWorker();  // drops the waiting jobs and waits for the running ones

    // Each takes a job on for the source and answers true, or answers false and does nothing when
    // the source holds as many jobs as the limits allow, or all jobs are taken and no other source
    // holds more than it. `wanted` is asked just before the job would run: when it says no (its
    // client has gone), the job is dropped unrun and `done` is never called. `pushedOut` is called
    // instead of `done` when a newcomer's job takes the place of this one before it ran.
    bool Hash(const std::string& source, std::string password, std::function<bool()> wanted,
        std::function<void(std::optional<std::string> hash)> done, std::function<void()> pushedOut = {});
    // Without a hash (no such account) the password is checked against a stand-in, so that the
    // answer takes as long as for an account that exists, and does not match.
    bool Verify(const std::string& source, std::optional<std::string> hash, std::string password,
        std::function<bool()> wanted, std::function<void(Checked)> done, std::function<void()> pushedOut = {});

    // Jobs waiting or running, in all and of one source.
    int Jobs() const { return jobs_; }
    int JobsOf(const std::string& source) const;
    // At a stop: the jobs not yet started are dropped (their answers never come); those under way
    // finish.
    void DropQueued();

private:
    struct Job {
        std::function<bool()> wanted;
        // Runs on a worker thread; answers what then runs on the receiver's thread.
        std::function<std::function<void()>()> work;
        std::function<void()> pushedOut;
        std::uint64_t order = 0;  // when it was taken on
    };
    bool Take(const std::string& source, Job job);
    // Makes room for a job of `source` when every job is taken: drops the newest waiting job of the
    // source holding the most, when that is more than `source` holds. False when there is none.
    bool PushOut(const std::string& source);
    // Starts waiting jobs while a thread is free, the source that hashed least lately first.
    void Dispatch();
    void Release(const std::string& source);
    // The hashing a source has had lately: one for each job started, halving every `HalfLife`.
    double Recent(const std::string& source, std::int64_t now) const;
    static std::int64_t NowMs();

    QObject* receiver_;
    HashCost cost_;
    HashLimits limits_;
    std::string standIn_;  // the hash an unknown account's password is checked against
    std::map<std::string, std::deque<Job>> waiting_;
    std::map<std::string, int> perSource_;
    struct Usage {
        double amount = 0;
        std::int64_t at = 0;
    };
    static constexpr std::int64_t HalfLife = 10'000;
    // What each source has hashed lately, for the sources with jobs and those seen last (bounded:
    // a forgotten source only counts as new).
    RecentTable<Usage> usage_{4096};
    std::uint64_t taken_ = 0;
    int jobs_ = 0;
    int running_ = 0;
    QThreadPool pool_;
};

}  // namespace orv::server
