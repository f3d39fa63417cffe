// Argon2id hashing and its worker threads.
#include "server/net/passwords.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

#include <sched.h>
#include <sodium.h>
#include <unistd.h>

namespace orv::server {
namespace {

// Wipes a password from memory once it is no longer needed.
void Wipe(std::string& secret)
{
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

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

}  // namespace

bool InitPasswords() { return sodium_init() >= 0; }

std::optional<std::string> HashPassword(const std::string& password, HashCost cost)
{
    const unsigned long long ops =
        cost == HashCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const std::size_t mem = cost == HashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(const std::string& hash, const std::string& password)
{
    // crypto_pwhash_str_verify reads a terminated string of at most STRBYTES.
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

PasswordWorker::PasswordWorker(QObject* receiver, HashCost cost) : receiver_(receiver), cost_(cost)
{
    // Each hash holds 64 MiB while it runs: as many at once as there are cores, the rest wait.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

PasswordWorker::~PasswordWorker() { pool_.waitForDone(); }

void PasswordWorker::Hash(std::string password, std::function<void(std::optional<std::string>)> done)
{
    // The receiver owns this worker, whose destructor waits for the threads: it outlives them.
    QObject* receiver = receiver_;
    const HashCost cost = cost_;
    pool_.start([receiver, cost, password = std::move(password), done = std::move(done)]() mutable {
        YieldToTheGame();
        auto hash = HashPassword(password, cost);
        Wipe(password);
        // Posted to the receiver's thread: the answer runs there, between two events.
        QMetaObject::invokeMethod(receiver, [done = std::move(done), hash = std::move(hash)] { done(hash); },
            Qt::QueuedConnection);
    });
}

void PasswordWorker::Verify(std::string hash, std::string password, std::function<void(bool)> done)
{
    QObject* receiver = receiver_;
    pool_.start([receiver, hash = std::move(hash), password = std::move(password), done = std::move(done)]() mutable {
        YieldToTheGame();
        const bool matches = VerifyPassword(hash, password);
        Wipe(password);
        QMetaObject::invokeMethod(receiver, [done = std::move(done), matches] { done(matches); },
            Qt::QueuedConnection);
    });
}

}  // namespace orv::server
