// Argon2id hashing, and the bounded, fair queue of its worker threads.
#include "server/net/passwords.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <sched.h>
#include <sodium.h>
#include <unistd.h>

namespace orv::server {
namespace {

// A password, wiped from memory when the last job holding it is done with it (or dropped).
struct Secret {
    explicit Secret(std::string text) : text(std::move(text)) {}
    ~Secret()
    {
        if (!text.empty()) sodium_memzero(text.data(), text.size());
    }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    std::string text;
};

// A hash takes a whole core for a good part of a second. The worker threads are scheduled as batch
// work (Linux, per thread): the game's thread, waking for a request, goes first, so a burst of
// logins does not hold up everyone's steps; the hashes keep their full share of the cores (a lower
// nice value made logins ten times slower while other programs kept the machine busy).
void YieldToTheGame()
{
    thread_local bool batch = false;
    if (batch) return;
    batch = true;
    const sched_param none{};
    ::sched_setscheduler(::gettid(), SCHED_BATCH, &none);
}

unsigned long long OpsLimit(HashCost cost)
{
    return cost == HashCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
}

std::size_t MemLimit(HashCost cost)
{
    return cost == HashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
}

}  // namespace

bool InitPasswords() { return sodium_init() >= 0; }

std::optional<std::string> HashPassword(const std::string& password, HashCost cost)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), OpsLimit(cost), MemLimit(cost),
            crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(const std::string& hash, const std::string& password)
{
    // crypto_pwhash_str_verify reads a terminated string of at most STRBYTES.
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool WeakerThan(const std::string& hash, HashCost cost)
{
    if (hash.size() >= crypto_pwhash_STRBYTES) return true;
    if (crypto_pwhash_str_needs_rehash(hash.c_str(), OpsLimit(cost), MemLimit(cost)) == 0) return false;
    // Other settings than the server's: made again only when they are weaker (a stronger hash,
    // from an operator's earlier choice or a test server's database, is kept).
    unsigned long long memoryKiB = 0, passes = 0, lanes = 0;
    if (std::sscanf(hash.c_str(), "$argon2id$v=19$m=%llu,t=%llu,p=%llu$", &memoryKiB, &passes, &lanes) != 3) return true;
    return memoryKiB * 1024 < MemLimit(cost) || passes < OpsLimit(cost);
}

PasswordWorker::PasswordWorker(QObject* receiver, HashCost cost, const HashLimits& limits)
    : receiver_(receiver), cost_(cost), limits_(limits)
{
    limits_.threads = std::max(1, limits_.threads);
    pool_.setMaxThreadCount(limits_.threads);
    // A password nobody can know, hashed once at the server's settings.
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    standIn_ = HashPassword(std::string(reinterpret_cast<const char*>(random), sizeof random), cost_).value_or("");
    sodium_memzero(random, sizeof random);
}

PasswordWorker::~PasswordWorker()
{
    // A stop waits for the hashes running now, never for the ones waiting.
    waiting_.clear();
    pool_.waitForDone();
}

void PasswordWorker::DropQueued()
{
    for (auto& [source, queue] : waiting_)
        for (std::size_t k = 0; k < queue.size(); ++k) Release(source);
    waiting_.clear();
}

int PasswordWorker::JobsOf(const std::string& source) const
{
    const auto found = perSource_.find(source);
    return found == perSource_.end() ? 0 : found->second;
}

bool PasswordWorker::Hash(const std::string& source, std::string password, std::function<bool()> wanted,
    std::function<void(std::optional<std::string>)> done, std::function<void()> pushedOut)
{
    auto secret = std::make_shared<Secret>(std::move(password));
    const HashCost cost = cost_;
    return Take(source, Job{std::move(wanted), [secret, cost, done = std::move(done)]() -> std::function<void()> {
        auto hash = HashPassword(secret->text, cost);
        return [done, hash = std::move(hash)] { done(hash); };
    }, std::move(pushedOut)});
}

bool PasswordWorker::Verify(const std::string& source, std::optional<std::string> hash, std::string password,
    std::function<bool()> wanted, std::function<void(Checked)> done, std::function<void()> pushedOut)
{
    auto secret = std::make_shared<Secret>(std::move(password));
    const HashCost cost = cost_;
    const std::string standIn = standIn_;
    return Take(source, Job{std::move(wanted),
        [secret, cost, standIn, hash = std::move(hash), done = std::move(done)]() -> std::function<void()> {
            Checked checked;
            if (!hash) {
                VerifyPassword(standIn, secret->text);  // as long as a real check, and never a match
            } else if (VerifyPassword(*hash, secret->text)) {
                checked.matches = true;
                if (WeakerThan(*hash, cost)) checked.upgraded = HashPassword(secret->text, cost);
            }
            return [done, checked] { done(checked); };
        }, std::move(pushedOut)});
}

bool PasswordWorker::Take(const std::string& source, Job job)
{
    const int mine = JobsOf(source);
    if (mine >= limits_.maxJobsPerSource) return false;
    if (jobs_ >= limits_.maxJobs && !PushOut(source)) return false;
    ++perSource_[source];
    ++jobs_;
    job.order = ++taken_;
    waiting_[source].push_back(std::move(job));
    Dispatch();
    return true;
}

bool PasswordWorker::PushOut(const std::string& source)
{
    // The source holding the most jobs that still has one waiting gives one up, when it holds
    // more than the newcomer: a flood from a few addresses cannot keep another address's first
    // login out.
    const std::string* most = nullptr;
    int held = JobsOf(source) + 1;
    for (const auto& [other, queue] : waiting_) {
        const int count = JobsOf(other);
        if (other != source && !queue.empty() && count > held) {
            most = &other;
            held = count;
        }
    }
    if (!most) return false;
    const std::string victim = *most;
    auto queue = waiting_.find(victim);
    Job dropped = std::move(queue->second.back());
    queue->second.pop_back();
    if (queue->second.empty()) waiting_.erase(queue);
    Release(victim);
    // Told after the current event: the caller is in the middle of another connection's request.
    if (dropped.pushedOut) QMetaObject::invokeMethod(receiver_, std::move(dropped.pushedOut), Qt::QueuedConnection);
    return true;
}

void PasswordWorker::Release(const std::string& source)
{
    --jobs_;
    const auto found = perSource_.find(source);
    if (found != perSource_.end() && --found->second <= 0) perSource_.erase(found);
}

std::int64_t PasswordWorker::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double PasswordWorker::Recent(const std::string& source, std::int64_t now) const
{
    const Usage* used = usage_.Find(source);
    if (!used) return 0;
    return used->amount * std::exp2(-static_cast<double>(now - used->at) / static_cast<double>(HalfLife));
}

void PasswordWorker::Dispatch()
{
    const std::int64_t now = NowMs();
    while (running_ < limits_.threads && !waiting_.empty()) {
        // The waiting source that hashed least lately goes first; among equals, the earliest job.
        auto next = waiting_.end();
        double least = 0;
        for (auto each = waiting_.begin(); each != waiting_.end(); ++each) {
            const double recent = Recent(each->first, now);
            if (next == waiting_.end() || recent < least ||
                (recent == least && each->second.front().order < next->second.front().order)) {
                next = each;
                least = recent;
            }
        }
        const std::string source = next->first;
        Job job = std::move(next->second.front());
        next->second.pop_front();
        if (next->second.empty()) waiting_.erase(next);
        if (!job.wanted()) {
            Release(source);
            continue;
        }
        usage_.Touch(source, Usage{}) = Usage{least + 1, now};
        ++running_;
        // The receiver owns this worker, whose destructor waits for the threads: it outlives them,
        // and an answer posted to a receiver that is gone is dropped.
        pool_.start([this, source, work = std::move(job.work)] {
            YieldToTheGame();
            auto answer = work();
            QMetaObject::invokeMethod(receiver_, [this, source, answer = std::move(answer)] {
                --running_;
                Release(source);
                answer();
                Dispatch();
            }, Qt::QueuedConnection);
        });
    }
}

}  // namespace orv::server
